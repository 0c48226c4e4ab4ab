/*
 * Sends a command's result to stdout or to a file. A file is first written under a temporary name
 * in the target's folder, then flushed, closed and renamed into place, so the target ends up
 * either complete or untouched. ChooseFormat and CheckDestination decide and check the format
 * before any work. Deliver takes bytes, DeliverFile takes a producer that writes by path, and
 * DeliverProduct picks between them. StreamedOutput follows the same temporary-then-rename path
 * piece by piece, through open, write and commit in that order.
 */
#include "output.h"

#include "command.h"
#include "module_api.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace tavrelon::cli {
namespace {

std::string Quoted(std::string_view path)
{
    return "“" + std::string(path) + "”";
}

// ENOSPC, EDQUOT and EFBIG all read as a full disk. EFBIG is reported here, not as a kill, because
// main ignores SIGXFSZ.
std::string WhyNotWritten(std::string_view path, int error)
{
    const std::string what = "输出文件" + Quoted(path) + "：";
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return what + "所在的文件夹不存在。";
    case EACCES:
    case EPERM:
    case EROFS:
        return what + "没有写入权限。";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return what + "磁盘空间不足，未写入。";
    case EISDIR:
        return what + "这是一个文件夹。";
    default:
        return what + std::strerror(error) + "。";
    }
}

// write(2) may take fewer bytes than asked, so the rest is written again until none remain. On
// failure, errno is left as write set it for the caller to read.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A new file beside the target, removed again unless committed by rename.
class TemporaryFile {
public:
    // The temporary sits in the target's own folder so that rename stays on one file system. For
    // example, "out/t.xlsx" becomes "out/.t.xlsx.XXXXXX", and a bare "t.xlsx" uses ".".
    explicit TemporaryFile(const std::filesystem::path &beside)
    {
        const std::filesystem::path folder = beside.has_parent_path() ? beside.parent_path() : ".";
        path_ = (folder / ("." + beside.filename().string() + ".XXXXXX")).string();
        // mkstemp replaces the X's in path_ in place, so path_ afterwards names the file actually
        // created.
        fd_ = ::mkstemp(path_.data());
        error_ = fd_ < 0 ? errno : 0;
        created_ = fd_ >= 0;
        // umask can only be read by setting it, so it is restored at once. With mask 022, the file
        // ends up 0644.
        if (created_) {
            // mkstemp makes the file private; the result gets what any new file gets.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd_, 0666 & ~mask);
        }
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        // A file that was created and never renamed is removed, including after any failure
        // part-way through.
        if (created_ && !committed_)
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    bool opened() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    int error() const { return error_; }
    const std::string &path() const { return path_; }

    // Flushed to disk and closed: a write error shows here at the latest.
    bool finish()
    {
        // An fsync error takes precedence. A close error is recorded only when fsync succeeded, so
        // error_ keeps the first cause.
        const bool ok = ::fsync(fd_) == 0;
        error_ = ok ? 0 : errno;
        const bool closed = ::close(fd_) == 0;
        if (ok && !closed)
            error_ = errno;
        fd_ = -1;
        return ok && closed;
    }
    bool commit(const std::string &target)
    {
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            error_ = errno;
            return false;
        }
        committed_ = true;
        return true;
    }
    // Lets a caller record the errno of a write done outside this class, before reporting it.
    void fail(int error) { error_ = error; }

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
    bool created_ = false;
    bool committed_ = false;
};

int WriteToStdout(std::string_view bytes)
{
    if (!WriteAll(STDOUT_FILENO, bytes))
        return Fail(Failure, std::string("写入标准输出失败：") + std::strerror(errno) + "。");
    return Success;
}

} // namespace

bool IsStdout(std::string_view outputPath)
{
    return outputPath.empty() || outputPath == "-";
}

// If --format is given, it must name an offered format, and the extension is then ignored.
// Otherwise the extension decides: "-o r.csv" looks up "csv" without the dot. Output with no
// extension, or going to stdout, gets fallback.
design::Outcome<writers::Format> ChooseFormat(std::string_view formatOption,
                                              std::string_view outputPath,
                                              std::span<const writers::Format> offered,
                                              writers::Format fallback)
{
    std::string names;
    for (const writers::Format format : offered)
        names += (names.empty() ? "" : "、") + std::string(writers::InfoOf(format).name);
    const auto isOffered = [&](std::optional<writers::Format> f) {
        return f && std::find(offered.begin(), offered.end(), *f) != offered.end();
    };
    if (!formatOption.empty()) {
        if (const auto named = writers::FormatNamed(formatOption); isOffered(named))
            return *named;
        return design::Failure{"--format：不支持格式“" + std::string(formatOption) + "”；可用：" +
                               names + "。"};
    }
    if (!IsStdout(outputPath)) {
        const std::string extension = std::filesystem::path(outputPath).extension().string();
        if (!extension.empty()) {
            const auto byExtension = writers::FormatOfExtension(extension.substr(1));
            if (isOffered(byExtension))
                return *byExtension;
            // A file named for one format and holding another would be
            // opened by the wrong program.
            std::string extensions;
            for (const writers::Format format : offered)
                extensions += (extensions.empty() ? "." : "、.") +
                              std::string(writers::InfoOf(format).extension);
            return design::Failure{"-o：不能写出扩展名为“" + extension + "”的文件；可用：" +
                                   extensions + "，或用 --format 指定格式。"};
        }
    }
    return fallback;
}

design::Outcome<bool> CheckDestination(std::string_view outputPath, writers::Format format)
{
    const writers::FormatInfo &info = writers::InfoOf(format);
    // Only binary formats going to stdout are checked, and only when stdout is a terminal; a pipe
    // or a file passes.
    if (info.binary && IsStdout(outputPath) && ::isatty(STDOUT_FILENO))
        return design::Failure{
            "-o：" + std::string(info.name) +
            " 是二进制格式，不能显示在终端上；请用 -o 指定文件，或重定向到文件。"};
    return true;
}

int Deliver(const std::string &outputPath, std::string_view bytes)
{
    if (IsStdout(outputPath))
        return WriteToStdout(bytes);
    TemporaryFile file(outputPath);
    if (!file.opened())
        return Fail(Failure, WhyNotWritten(outputPath, file.error()));
    if (!WriteAll(file.fd(), bytes)) {
        // errno is taken at once, while it still holds write's error.
        file.fail(errno);
        return Fail(Failure, WhyNotWritten(outputPath, file.error()));
    }
    // commit is reached only after finish succeeds, so an unflushed file is never renamed into
    // place.
    if (!file.finish() || !file.commit(outputPath))
        return Fail(Failure, WhyNotWritten(outputPath, file.error()));
    return Success;
}

// The producer writes by path, so even for stdout a real file is needed. For stdout it is named
// after a fixed stem in the temporary folder, made unique by mkstemp, never committed, and so
// removed when file goes out of scope.
int DeliverFile(const std::string &outputPath, const writers::FileProducer &produce)
{
    // To stdout the file is made in the temporary folder, then copied.
    const std::string target =
        IsStdout(outputPath)
            ? (std::filesystem::temp_directory_path() / "tavrelon-cli-output").string()
            : outputPath;
    TemporaryFile file(target);
    if (!file.opened())
        return Fail(Failure, WhyNotWritten(outputPath, file.error()));
    const auto produced = produce(file.path());
    if (!produced)
        return Fail(Failure, produced.message());
    if (!file.finish())
        return Fail(Failure, WhyNotWritten(outputPath, file.error()));
    if (!IsStdout(outputPath)) {
        if (!file.commit(outputPath))
            return Fail(Failure, WhyNotWritten(outputPath, file.error()));
        return Success;
    }
    // For stdout, the finished file is read back whole and written out in one piece.
    std::FILE *in = std::fopen(file.path().c_str(), "rb");
    if (!in)
        return Fail(Failure, std::string("读取临时文件失败：") + std::strerror(errno) + "。");
    std::string bytes;
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        bytes.append(buffer, n);
    std::fclose(in);
    return WriteToStdout(bytes);
}

// A failed product is reported before any file is made. A string product goes through Deliver, and
// anything else is taken to be a FileProducer.
int DeliverProduct(const std::string &outputPath, const design::Outcome<writers::Product> &product)
{
    if (!product)
        return Fail(Failure, product.message());
    if (const auto *bytes = std::get_if<std::string>(&*product))
        return Deliver(outputPath, *bytes);
    return DeliverFile(outputPath, std::get<writers::FileProducer>(*product));
}

// Lets the header forward-declare a nested type while TemporaryFile stays private to this file.
class StreamedOutput::Temporary : public TemporaryFile {
public:
    using TemporaryFile::TemporaryFile;
};

StreamedOutput::StreamedOutput(std::string outputPath) : path_(std::move(outputPath)) {}

StreamedOutput::~StreamedOutput() = default;

// For stdout, file_ stays null; write and commit test it to choose the descriptor and to skip the
// rename.
int StreamedOutput::open()
{
    if (IsStdout(path_))
        return Success;
    file_ = std::make_unique<Temporary>(path_);
    if (!file_->opened())
        return Fail(Failure, WhyNotWritten(path_, file_->error()));
    return Success;
}

// errno is saved at once, so failureMessage can still explain the failure after other calls.
bool StreamedOutput::write(std::string_view bytes)
{
    const bool written = WriteAll(file_ ? file_->fd() : STDOUT_FILENO, bytes);
    if (!written)
        error_ = errno;
    return written;
}

std::string StreamedOutput::failureMessage() const
{
    if (file_)
        return WhyNotWritten(path_, error_);
    return std::string("写入标准输出失败：") + std::strerror(error_) + "。";
}

// Output to stdout is written straight through write(2), so nothing is left to flush and this
// returns Success.
int StreamedOutput::commit()
{
    if (!file_)
        return Success;
    if (!file_->finish() || !file_->commit(path_))
        return Fail(Failure, WhyNotWritten(path_, file_->error()));
    return Success;
}

// The backends are fetched first, so a module that fails to load is reported before anything is
// produced or any file is made.
int WriteArtifact(const std::string &outputPath, const writers::Artifact &artifact,
                  writers::Format format, const writers::WriteOptions &options)
{
    const auto backends = modules::BackendsFor(format);
    if (!backends)
        return Fail(Failure, backends.message());
    return DeliverProduct(outputPath, writers::Produce(artifact, format, options, *backends));
}

} // namespace tavrelon::cli
