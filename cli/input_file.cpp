/*
 * Opens and reads a command's input, which is a named file or, for an empty path or "-", stdin,
 * and turns errno values into one sentence that names the input. FileSource::open must run before
 * read, since it sets fd_. The destructor closes fd_ only when it is above stderr's descriptor, so
 * stdin is never closed.
 */
#include "input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrelon::cli {
namespace {

// ENOENT and ENOTDIR both read as a missing input, and EACCES and EPERM as unreadable; any other
// error keeps strerror's text.
std::string WhyNotRead(const std::string &inputPath, int error)
{
    const std::string what = InputName(inputPath) + "：";
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return what + "不存在。";
    case EACCES:
    case EPERM:
        return what + "没有读取权限。";
    case EISDIR:
        return what + "这是一个文件夹。";
    default:
        return what + std::strerror(error) + "。";
    }
}

} // namespace

bool IsStdin(std::string_view inputPath)
{
    return inputPath.empty() || inputPath == "-";
}

std::string InputName(const std::string &inputPath)
{
    return IsStdin(inputPath) ? "标准输入" : "输入文件“" + inputPath + "”";
}

FileSource::~FileSource()
{
    if (fd_ > STDERR_FILENO)
        ::close(fd_);
}

design::Outcome<bool> FileSource::open()
{
    if (IsStdin(path_)) {
        fd_ = STDIN_FILENO;
        return true;
    }
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return design::Failure{WhyNotRead(path_, errno)};
    // open(2) with O_RDONLY succeeds on a directory, so a folder is caught here by fstat. fd_
    // stays set and the destructor closes it. If fstat itself fails, the file is accepted.
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode))
        return design::Failure{WhyNotRead(path_, EISDIR)};
    return true;
}

design::Outcome<std::size_t> FileSource::read(char *buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        // An interrupted read is retried. A return of 0 means end of input and goes back to the
        // caller as size 0.
        if (errno != EINTR)
            return design::Failure{WhyNotRead(path_, errno)};
    }
}

} // namespace tavrelon::cli
