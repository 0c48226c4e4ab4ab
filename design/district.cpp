/*
 * Resolves a typed district name. After trimming blanks it looks for an exact match on the full or
 * short name, or on the pinyin in any ASCII case. Failing that, an edit-distance search over all
 * three forms of every district proposes the closest one within a tolerance. If none is close
 * enough, the message lists all the choices. Characters splits UTF-8 text into whole-character
 * slices, so distances count characters, not bytes.
 */
#include "district.h"

#include "blanks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tavrelon::design {
namespace {

// Declared ahead because the comparison lambda below calls it.
char AsciiLower(char c);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

char AsciiLower(char c)
{
    // Only A to Z change; every byte of a multi-byte UTF-8 sequence lies outside that range and
    // passes through untouched.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text's characters, a UTF-8 sequence each, ASCII letters lower case.
std::vector<std::string_view> Characters(std::string_view text, std::string &lowered)
{
    lowered.assign(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), AsciiLower);
    std::vector<std::string_view> characters;
    for (std::size_t at = 0; at < lowered.size();) {
        std::size_t length = 1;
        // Continuation bytes have the form 10xxxxxx, so a three-byte Chinese character becomes one
        // slice.
        while (at + length < lowered.size() && (lowered[at + length] & 0xC0) == 0x80)
            ++length;
        // The views point into lowered, which the caller owns and must keep alive while the slices
        // are in use.
        characters.push_back(std::string_view(lowered).substr(at, length));
        at += length;
    }
    return characters;
}

// Levenshtein distance in characters, ASCII case ignored.
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    std::string lowerA;
    std::string lowerB;
    const auto x = Characters(a, lowerA);
    const auto y = Characters(b, lowerB);
    // A single row of the dynamic table: after step i, row[j] is the distance between the first i
    // characters of a and the first j of b.
    std::vector<std::size_t> row(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            // Saved before row[j] is overwritten, so the next column's diagonal is this row's old
            // value.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] != y[j - 1])});
            diagonal = above;
        }
    }
    return row[y.size()];
}

// The district a slip of the keyboard most likely meant: within a third of
// the text's characters (at least one) of one of its names.
const District *NearestDistrict(std::string_view wanted)
{
    std::string lowered;
    // For example, "tianhr" has 6 characters and allows 2, and a two-character name allows 1.
    const std::size_t allowed = std::max<std::size_t>(1, Characters(wanted, lowered).size() / 3);
    const District *nearest = nullptr;
    // Starts just past the allowance so only distances within it are accepted; the strict < keeps
    // the first district found on ties.
    std::size_t best = allowed + 1;
    for (const District &district : Districts)
        for (const std::string_view form : {district.name, district.shortName, district.pinyin})
            if (const std::size_t d = EditDistance(wanted, form); d < best) {
                best = d;
                nearest = &district;
            }
    return nearest;
}

} // namespace

Outcome<const District *> FindDistrict(std::string_view name)
{
    const std::string_view wanted = TrimBlanks(name);
    for (const District &district : Districts) {
        if (wanted == district.name || wanted == district.shortName ||
            EqualsIgnoringAsciiCase(wanted, district.pinyin))
            return &district;
    }
    // The message quotes the name as typed, blanks included.
    if (const District *nearest = NearestDistrict(wanted))
        return Failure{"地区“" + std::string(name) + "”不是可选的地区；是否指 " +
                           std::string(nearest->name) + "（" + std::string(nearest->pinyin) +
                           "）？",
                       Field::District};
    return Failure{"地区“" + std::string(name) + "”不是可选的地区；可选：" +
                       AcceptedDistrictNames() + "。",
                   Field::District};
}

std::string AcceptedDistrictNames()
{
    std::string names;
    for (const District &district : Districts) {
        if (!names.empty())
            names += "、";
        names += std::string(district.name) + "（" + std::string(district.pinyin) + "）";
    }
    return names;
}

} // namespace tavrelon::design
