#pragma once

#include "outcome.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Input bytes to UTF-8 text, a piece at a time: UTF-8 with or without a byte
// order mark, or GB18030 (what Excel on a Chinese Windows writes as "CSV"),
// converted by this build's Gb18030Converter (gb18030.h). Nothing is
// guessed byte by byte.
namespace tavrelon::batch {

enum class Encoding { Undecided, Utf8, Gb18030 };

class Gb18030Converter;

// "UTF-8", "GB18030"; "ASCII" while undecided (every byte so far was ASCII,
// which both read alike).
std::string_view EncodingName(Encoding encoding);

// What the decoder replaced with U+FFFD ("\xEF\xBF\xBD") in its output.
enum class ByteFault : unsigned char {
    Undecodable, // bytes that are not a character of the input's encoding
    Nul,         // a NUL byte, which no spreadsheet cell holds
};

struct DecodedFault {
    std::size_t offset; // where the U+FFFD starts in the output of that call
    ByteFault kind;
};

// How many bytes after the first non-ASCII byte decide the encoding.
inline constexpr std::size_t EncodingWindow = 64 * 1024;

// The encoding is decided once, in a streaming way:
//   - a UTF-8 byte order mark at the start: UTF-8 (the mark is dropped);
//   - a UTF-16 byte order mark: the input is refused (Excel's "Unicode text");
//   - while every byte is ASCII the text passes through, since ASCII reads
//     the same in both encodings;
//   - at the first non-ASCII byte, the next EncodingWindow bytes (or the rest
//     of the input, if shorter) decide: valid UTF-8 throughout means UTF-8,
//     anything else GB18030. A few Chinese characters in GB18030 are almost
//     never valid UTF-8 together ("越" alone, D4 BD, is; "越秀" is not),
//     which is why one character is not enough.
// After that, bytes that are not valid in the decided encoding, and NUL
// bytes, become U+FFFD and are reported as faults, so the rows holding them
// can say so.
class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // Appends the UTF-8 text of the next bytes to out and the replacements it
    // made to faults (offsets into out). last: no bytes follow; everything
    // held back is decoded. Bytes may arrive in pieces of any size; the text
    // is the same however they are cut. A failure means the input is not
    // text this program reads (UTF-16); nothing more should be fed.
    design::Outcome<bool> decode(std::string_view bytes, bool last, std::string &out,
                                 std::vector<DecodedFault> &faults);

    Encoding encoding() const { return encoding_; }
    bool hadByteOrderMark() const { return bom_; }

private:
    // Decodes from the start of bytes; returns how many it used. The rest
    // (an unfinished character, or the window still being gathered) is held.
    std::size_t decodeSome(std::string_view bytes, bool last, std::string &out,
                           std::vector<DecodedFault> &faults);
    std::size_t decodeUtf8(std::string_view bytes, bool last, std::string &out,
                           std::vector<DecodedFault> &faults);
    std::size_t decodeGb18030(std::string_view bytes, bool last, std::string &out,
                              std::vector<DecodedFault> &faults);

    Encoding encoding_ = Encoding::Undecided;
    bool started_ = false; // the start of the input has been checked for a mark
    bool bom_ = false;
    std::string held_;
    std::unique_ptr<Gb18030Converter> converter_; // opened when GB18030 is decided
    std::string failure_;
};

// Whether text is valid UTF-8; an unfinished character at the very end
// counts as valid when cutAllowed (more bytes follow).
bool IsValidUtf8(std::string_view text, bool cutAllowed);

} // namespace tavrelon::batch
