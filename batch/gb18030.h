#pragma once

#include "decoder.h"
#include "outcome.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The one step of decoding that differs between builds: GB18030 bytes to
// UTF-8. Natively glibc's iconv does it (gb18030_iconv.cpp). In the browser
// the browser's own TextDecoder('gb18030') does it (web/gb18030_text_decoder.cpp):
// emscripten's libc (musl) iconv reads GB18030 wrongly (private-use mappings,
// invalid ranges accepted, 95 32 82 36 read as U+1104C, not U+20000). The
// rule that decides the encoding stays in Decoder, the same in both.
namespace tavrelon::batch {

class Gb18030Converter {
public:
    virtual ~Gb18030Converter() = default;
    // Appends the UTF-8 text of bytes to out, each piece of bytes that is not
    // a character as U+FFFD with an Undecodable fault (offset into out).
    // bytes hold no NUL (Decoder cuts at each). flush: nothing follows these
    // bytes (the end of the input, or a NUL), so an unfinished character is
    // a fault. Returns how many bytes it used; the rest, an unfinished
    // character, comes again at the front of the next call.
    virtual std::size_t convert(std::string_view bytes, bool flush, std::string &out,
                                std::vector<DecodedFault> &faults) = 0;
};

// This build's converter, or why none could be opened. Defined once per
// build: natively in gb18030_iconv.cpp, in the web module by web/.
design::Outcome<std::unique_ptr<Gb18030Converter>> OpenGb18030Converter();

} // namespace tavrelon::batch
