#pragma once

#include "batch.h"

#include <string>
#include <string_view>

// The input of a command that reads a file or stdin, named in messages as
// the user gave it.
namespace tavrelon::cli {

bool IsStdin(std::string_view inputPath);

// "标准输入" or "输入文件“路径”".
std::string InputName(const std::string &inputPath);

// The input file, or stdin, read with read(2): no buffering of our own
// beyond the reader's blocks.
class FileSource final : public batch::ByteSource {
public:
    explicit FileSource(std::string path) : path_(std::move(path)) {}
    ~FileSource() override;
    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;

    // Refuses a missing, unreadable or folder path with one sentence.
    design::Outcome<bool> open();
    int fd() const { return fd_; }

    design::Outcome<std::size_t> read(char *buffer, std::size_t size) override;

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace tavrelon::cli
