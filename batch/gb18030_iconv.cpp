// GB18030 by glibc's iconv: the native build's converter.
#include "gb18030.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace tavrelon::batch {
namespace {

class IconvConverter final : public Gb18030Converter {
public:
    explicit IconvConverter(iconv_t converter) : converter_(converter) {}
    ~IconvConverter() override { iconv_close(converter_); }
    IconvConverter(const IconvConverter &) = delete;
    IconvConverter &operator=(const IconvConverter &) = delete;

    std::size_t convert(std::string_view bytes, bool flush, std::string &out,
                        std::vector<DecodedFault> &faults) override
    {
        std::array<char, 16 * 1024> buffer;
        std::size_t at = 0;
        while (at < bytes.size()) {
            char *in = const_cast<char *>(bytes.data() + at);
            std::size_t inLeft = bytes.size() - at;
            char *to = buffer.data();
            std::size_t toLeft = buffer.size();
            const std::size_t result = iconv(converter_, &in, &inLeft, &to, &toLeft);
            const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
            out.append(buffer.data(), buffer.size() - toLeft);
            at = static_cast<std::size_t>(in - bytes.data());
            if (error == 0 || error == E2BIG)
                continue;
            if (error == EINVAL && !flush)
                return at; // an unfinished character at the end of the piece
            // Not a character (EILSEQ), or one cut by a NUL or the end of
            // input: one byte replaced, the next read afresh.
            iconv(converter_, nullptr, nullptr, nullptr, nullptr);
            faults.push_back({out.size(), ByteFault::Undecodable});
            out += "\xEF\xBF\xBD";
            ++at;
        }
        return bytes.size();
    }

private:
    iconv_t converter_;
};

} // namespace

design::Outcome<std::unique_ptr<Gb18030Converter>> OpenGb18030Converter()
{
    const iconv_t converter = iconv_open("UTF-8", "GB18030");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return design::Failure{std::string("输入不是 UTF-8，按 GB18030 读取时无法打开转换器：") +
                               std::strerror(errno) + "。"};
    return std::unique_ptr<Gb18030Converter>(std::make_unique<IconvConverter>(converter));
}

} // namespace tavrelon::batch
