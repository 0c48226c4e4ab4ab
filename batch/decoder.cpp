/*
 * Turns input bytes into UTF-8 text, a piece at a time, keeping in held_ whatever a call cannot
 * decode yet. decode feeds decodeSome, which checks the start for a byte order mark once, passes
 * ASCII through while the encoding is undecided, settles it from a window of bytes, and hands the
 * rest to decodeUtf8 or decodeGb18030. Each of these returns how many bytes it used, and decode
 * holds the unused tail. Each replacement is recorded at its offset in out just before U+FFFD is
 * appended. Once failure_ is set, every later call fails.
 */
#include "decoder.h"

#include "gb18030.h"

#include <cstdint>
#include <cstring>

namespace tavrelon::batch {
namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Gb18030Mark = "\x84\x31\x95\x33";
constexpr std::string_view Utf16LittleMark = "\xFF\xFE";
constexpr std::string_view Utf16BigMark = "\xFE\xFF";

// Bytes of the UTF-8 character at text[at]: > 0 a valid character, 0 not
// one (the byte is to be replaced), -1 a valid beginning that the end of
// text cuts.
int Utf8Length(std::string_view text, std::size_t at)
{
    // Reads text[at + i] as unsigned; callers make at a valid index, and bytes after the first are
    // read only after the bounds check in the loop below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    if (first < 0x80)
        return 1;
    int following = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // The range allowed for the second byte depends on the first. Lead bytes 80–C1 and F5–FF fall
    // to the last branch and are not characters.
    if (first >= 0xC2 && first <= 0xDF) {
        following = 1;
    } else if (first == 0xE0) {
        following = 2;
        low = 0xA0; // no overlong forms
    } else if ((first >= 0xE1 && first <= 0xEC) || first == 0xEE || first == 0xEF) {
        following = 2;
    } else if (first == 0xED) {
        following = 2;
        high = 0x9F; // no surrogates
    } else if (first == 0xF0) {
        following = 3;
        low = 0x90;
    } else if (first >= 0xF1 && first <= 0xF3) {
        following = 3;
    } else if (first == 0xF4) {
        following = 3;
        high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The end-of-text check comes before each read. For E4 B8 at the end of text: i = 1 passes, i
    // = 2 finds no byte and gives -1. For E4 41, the bad second byte gives 0 first.
    for (int i = 1; i <= following; ++i) {
        if (at + static_cast<std::size_t>(i) >= text.size())
            return -1;
        const unsigned char next = byte(static_cast<std::size_t>(i));
        if (i == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF))
            return 0;
    }
    return following + 1;
}

// Eight bytes at once: all ASCII and none NUL.
bool PlainAsciiWord(const char *at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const bool ascii = (word & highs) == 0;
    // Subtracting one from every byte sets the high bit of any byte that was zero; masking with
    // ~word keeps only bytes whose own high bit was clear, so the result is nonzero exactly when
    // some byte is zero.
    const bool hasZero = ((word - ones) & ~word & highs) != 0;
    return ascii && !hasZero;
}

void Replace(std::string &out, std::vector<DecodedFault> &faults, ByteFault kind)
{
    // The offset is taken before the append, so it points at the first byte of the U+FFFD.
    faults.push_back({out.size(), kind});
    out += Replacement;
}

} // namespace

std::string_view EncodingName(Encoding encoding)
{
    // Undecided leaves the switch and gets "ASCII" below.
    switch (encoding) {
    case Encoding::Utf8:
        return "UTF-8";
    case Encoding::Gb18030:
        return "GB18030";
    case Encoding::Undecided:
        break;
    }
    return "ASCII";
}

bool IsValidUtf8(std::string_view text, bool cutAllowed)
{
    // Stops at the first byte that starts no character. Empty text is valid.
    for (std::size_t at = 0; at < text.size();) {
        const int length = Utf8Length(text, at);
        if (length == 0)
            return false;
        if (length < 0)
            return cutAllowed;
        at += static_cast<std::size_t>(length);
    }
    return true;
}

Decoder::Decoder() = default;

Decoder::~Decoder() = default;

design::Outcome<bool> Decoder::decode(std::string_view bytes, bool last, std::string &out,
                                      std::vector<DecodedFault> &faults)
{
    // A failure is sticky: the bytes are not looked at.
    if (!failure_.empty())
        return design::Failure{failure_};
    if (!held_.empty()) {
        if (encoding_ == Encoding::Undecided) {
            // Still gathering the start or the deciding window: at most
            // EncodingWindow bytes and one piece.
            held_.append(bytes);
            const std::size_t used = decodeSome(held_, last, out, faults);
            held_.erase(0, used);
            if (!failure_.empty())
                return design::Failure{failure_};
            return true;
        }
        // An unfinished character from the last piece: finish it a byte at
        // a time, then go on in place.
        while (!held_.empty() && !bytes.empty()) {
            held_ += bytes.front();
            bytes.remove_prefix(1);
            held_.erase(0, decodeSome(held_, false, out, faults));
        }
        // The bytes ran out before the held character finished. On the last piece it is decoded
        // with last set, so its bytes become U+FFFD.
        if (!held_.empty()) {
            if (last) {
                decodeSome(held_, true, out, faults);
                held_.clear();
            }
            return true;
        }
    }
    const std::size_t used = decodeSome(bytes, last, out, faults);
    // Holds the unused tail: fewer than four bytes before the mark check, the non-ASCII rest still
    // gathering its window, or a cut character.
    held_.assign(bytes.substr(used));
    if (!failure_.empty())
        return design::Failure{failure_};
    return true;
}

std::size_t Decoder::decodeSome(std::string_view bytes, bool last, std::string &out,
                                std::vector<DecodedFault> &faults)
{
    std::size_t used = 0;
    if (!started_) {
        // Returning 0 makes decode hold everything until four bytes (the longest mark) are there,
        // or the input ends.
        if (bytes.size() < Gb18030Mark.size() && !last)
            return 0;
        started_ = true;
        if (bytes.starts_with(Utf8Mark)) {
            encoding_ = Encoding::Utf8;
            bom_ = true;
            used = Utf8Mark.size();
        } else if (bytes.starts_with(Gb18030Mark)) {
            encoding_ = Encoding::Gb18030;
            bom_ = true;
            used = Gb18030Mark.size();
        } else if (bytes.starts_with(Utf16LittleMark) || bytes.starts_with(Utf16BigMark)) {
            failure_ = "输入是 UTF-16 编码（Excel 的“Unicode 文本”）；请在 Excel 中另存为"
                       "“CSV UTF-8（逗号分隔）”或“CSV（逗号分隔）”。";
            // All bytes count as used, so nothing is held after the refusal.
            return bytes.size();
        }
    }
    if (encoding_ == Encoding::Undecided) {
        // ASCII reads alike in both encodings and passes through.
        std::size_t at = used;
        std::size_t run = at;
        while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) {
            if (bytes[at] == '\0') {
                out.append(bytes.substr(run, at - run));
                Replace(out, faults, ByteFault::Nul);
                run = at + 1;
            }
            ++at;
        }
        out.append(bytes.substr(run, at - run));
        // All ASCII so far: the encoding stays undecided.
        if (at == bytes.size())
            return at;
        const std::string_view rest = bytes.substr(at);
        if (rest.size() < EncodingWindow && !last)
            return at; // the window is not complete yet
        const std::string_view window = rest.substr(0, EncodingWindow);
        // A character cut at the window's end counts as valid only when more bytes follow. If this
        // is the last piece and the window is the whole rest, a cut character means the rest is
        // not UTF-8, and GB18030 is chosen.
        const bool cutAllowed = !(last && window.size() == rest.size());
        encoding_ = IsValidUtf8(window, cutAllowed) ? Encoding::Utf8 : Encoding::Gb18030;
        // Decoding in the chosen encoding starts at the first non-ASCII byte.
        used = at;
    }
    const std::string_view rest = bytes.substr(used);
    if (encoding_ == Encoding::Utf8)
        return used + decodeUtf8(rest, last, out, faults);
    return used + decodeGb18030(rest, last, out, faults);
}

std::size_t Decoder::decodeUtf8(std::string_view bytes, bool last, std::string &out,
                                std::vector<DecodedFault> &faults)
{
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    std::size_t run = 0; // start of the valid text not yet appended
    while (at < size) {
        if (at + 8 <= size && PlainAsciiWord(bytes.data() + at)) {
            at += 8;
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte != 0 && byte < 0x80) {
            ++at;
            continue;
        }
        if (byte == 0) {
            out.append(bytes.substr(run, at - run));
            Replace(out, faults, ByteFault::Nul);
            run = ++at;
            continue;
        }
        const int length = Utf8Length(bytes, at);
        if (length > 0) {
            at += static_cast<std::size_t>(length);
            continue;
        }
        out.append(bytes.substr(run, at - run));
        // A cut character on the last piece is replaced one byte at a time: E4 B8 at the end gives
        // two U+FFFD, because B8 alone starts no character.
        if (length < 0 && !last)
            return at; // the rest of the character comes with the next piece
        Replace(out, faults, ByteFault::Undecodable);
        run = ++at;
    }
    out.append(bytes.substr(run, at - run));
    return size;
}

std::size_t Decoder::decodeGb18030(std::string_view bytes, bool last, std::string &out,
                                   std::vector<DecodedFault> &faults)
{
    // The converter opens when GB18030 bytes first arrive; if it cannot open, that is a failure
    // and all bytes count as used.
    if (!converter_) {
        auto opened = OpenGb18030Converter();
        if (!opened) {
            failure_ = opened.message();
            return bytes.size();
        }
        converter_ = std::move(*opened);
    }
    std::size_t at = 0;
    while (at < bytes.size()) {
        // A NUL byte is never part of a GB18030 character: convert up to it,
        // and a character it cuts is a fault.
        const void *nul = std::memchr(bytes.data() + at, '\0', bytes.size() - at);
        const std::size_t end =
            nul ? static_cast<std::size_t>(static_cast<const char *>(nul) - bytes.data())
                : bytes.size();
        // flush tells the converter that no bytes follow this segment, which is true when a NUL
        // ends it or the input ends.
        const bool flush = end < bytes.size() || last;
        const std::size_t used =
            converter_->convert(bytes.substr(at, end - at), flush, out, faults);
        at += used;
        // Bytes the converter left unused are returned as unused, so decode holds them for the
        // next piece.
        if (at < end)
            return at; // an unfinished character at the end of the piece
        if (end < bytes.size()) {
            Replace(out, faults, ByteFault::Nul);
            at = end + 1;
        }
    }
    return bytes.size();
}

} // namespace tavrelon::batch
