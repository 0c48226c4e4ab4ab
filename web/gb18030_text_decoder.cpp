// GB18030 by the browser's TextDecoder('gb18030'): the web module's
// Gb18030Converter (batch/gb18030.h). Emscripten's libc (musl) iconv cannot
// stand in: measured against glibc, 42,165 of 99,668 one-, two- and
// four-byte sequences came out differently (private-use mappings, invalid
// ranges accepted, 95 32 82 36 read as U+1104C, not U+20000), while the
// browser's decoder follows the WHATWG Encoding Standard. Node has the
// same decoder, so the module reads alike in the page, its worker and the
// tests.
#include "gb18030.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <string>

namespace {

// Decodes size bytes at input, whole (no state kept between calls), into
// UTF-8 at output (room for capacity bytes); returns how many it wrote.
EM_JS(int, tavrelon_gb18030_decode, (const char *input, int size, char *output, int capacity), {
    if (!Module.gb18030Decoder)
        Module.gb18030Decoder = new TextDecoder('gb18030');
    const text = Module.gb18030Decoder.decode(HEAPU8.subarray(input, input + size));
    return new TextEncoder().encodeInto(text, HEAPU8.subarray(output, output + capacity)).written;
});

} // namespace

namespace tavrelon::batch {
namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD

bool Within(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// How many of bytes the WHATWG decoder reads to the end of a character or
// of a fault, holding nothing: the rest is an unfinished character. Only
// the decoder's states are followed (first, second, third byte seen), not
// its table: a byte it gives back after a fault is read again, as it does.
// TextDecoder's own {stream: true} would keep that rest itself, but Node's
// (ICU) throws where a character cut between calls turns out a fault.
std::size_t WholePart(std::string_view bytes)
{
    std::size_t whole = 0;
    std::size_t at = 0;
    std::size_t seen = 0; // bytes of the character begun at whole
    while (at < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (seen == 0) {
            ++at;
            if (Within(byte, 0x81, 0xFE))
                seen = 1;
            else
                whole = at; // ASCII, 0x80 (€) or 0xFF (a fault)
        } else if (seen == 1) {
            if (Within(byte, 0x30, 0x39)) {
                seen = 2;
                ++at;
            } else {
                // Two bytes, a character or a fault; an ASCII byte given
                // back ends in the same place when read again.
                seen = 0;
                whole = ++at;
            }
        } else if (seen == 2 && Within(byte, 0x81, 0xFE)) {
            seen = 3;
            ++at;
        } else if (seen == 3 && Within(byte, 0x30, 0x39)) {
            seen = 0;
            whole = ++at;
        } else {
            // A four-byte start that goes wrong: the lead byte is the fault,
            // the bytes after it are read again.
            seen = 0;
            at = whole + 1;
            whole = at;
        }
    }
    return whole;
}

class TextDecoderConverter final : public Gb18030Converter {
public:
    std::size_t convert(std::string_view bytes, bool flush, std::string &out,
                        std::vector<DecodedFault> &faults) override
    {
        const std::size_t used = flush ? bytes.size() : WholePart(bytes);
        // Each byte gives at most three bytes of UTF-8: 0x80 is "€", a fault
        // U+FFFD; two bytes give at most three, four at most four.
        const std::size_t start = out.size();
        const std::size_t capacity = 3 * used;
        out.resize(start + capacity);
        const int written = tavrelon_gb18030_decode(bytes.data(), static_cast<int>(used),
                                                    out.data() + start, static_cast<int>(capacity));
        out.resize(start + static_cast<std::size_t>(written));
        // TextDecoder replaces what is not a character with U+FFFD and says
        // nothing more: each U+FFFD it gives is a fault. A U+FFFD truly
        // encoded in the input (84 31 A4 37) is reported too, where glibc's
        // iconv passes it as a character.
        for (std::size_t at = out.find(Replacement, start); at != std::string::npos;
             at = out.find(Replacement, at + Replacement.size()))
            faults.push_back({at, ByteFault::Undecodable});
        return used;
    }
};

} // namespace

design::Outcome<std::unique_ptr<Gb18030Converter>> OpenGb18030Converter()
{
    return std::unique_ptr<Gb18030Converter>(std::make_unique<TextDecoderConverter>());
}

} // namespace tavrelon::batch
