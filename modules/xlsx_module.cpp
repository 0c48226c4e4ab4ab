// The XLSX writer, loaded by tavrelon-cli and tavrelon-charts only when a
// workbook is written.
#include "module_api.h"

#include "tavrelon_info.h"
#include "xlsx_writer.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// libxlsxwriter reports its own errors on stderr; the program says what went
// wrong in one sentence of its own, so the library's lines are held back.
class QuietStderr {
public:
    QuietStderr() : saved_(::dup(STDERR_FILENO))
    {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~QuietStderr()
    {
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

private:
    int saved_;
};

tavrelon::design::Outcome<bool> Write(const tavrelon::writers::Artifact &artifact,
                                      const std::string &path)
{
    const QuietStderr quiet;
    return tavrelon::writers::WriteXlsx(artifact, path);
}

const tavrelon::modules::XlsxModule Module{TAVRELON_VERSION_TEXT, &Write};

} // namespace

extern "C" __attribute__((visibility("default"))) const tavrelon::modules::XlsxModule *
tavrelon_xlsx_module()
{
    return &Module;
}
