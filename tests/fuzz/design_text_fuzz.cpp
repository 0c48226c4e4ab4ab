// Arbitrary bytes as what a user types on the command line: a number, a
// LIST of numbers and ranges, a district name. Each either gives a value
// with the promised properties or one message that names the argument.
#include "district.h"
#include "fuzz_check.h"
#include "number_list.h"
#include "numeric_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace tavrelon::design;

bool StartsWith(const std::string &text, std::string_view prefix)
{
    return text.rfind(prefix, 0) == 0;
}

void CheckStrictNumber(std::string_view text)
{
    const auto parsed = ParseStrictNumber(text, "重现期 P");
    if (!parsed) {
        FUZZ_CHECK(StartsWith(parsed.message(), "重现期 P："));
        return;
    }
    // Accepted: nothing but one number, which the engine reads the same way.
    FUZZ_CHECK(!std::isnan(*parsed));
    const std::string_view number =
        text.substr(std::min(text.size(), text.find_first_not_of(" \t\r\n")));
    FUZZ_CHECK(tavrelon::fuzz::SameDouble(*parsed, tavrelon::ParseNumber(number)));
    FUZZ_CHECK(text.find_first_of("eEx/,") == std::string_view::npos);
}

void CheckList(std::string_view text)
{
    const auto parsed = ParseNumberList(text, "--durations");
    if (!parsed) {
        FUZZ_CHECK(StartsWith(parsed.message(), "--durations："));
        return;
    }
    FUZZ_CHECK(!parsed->empty());
    FUZZ_CHECK(parsed->size() <= MaxListValues);
    for (double value : *parsed)
        FUZZ_CHECK(value > 0 && std::isfinite(value));
}

void CheckDistrict(std::string_view text)
{
    const auto found = FindDistrict(text);
    if (!found) {
        // The whole list, or the one name a slip most likely meant.
        const std::string &message = found.message();
        bool suggested = false;
        for (const District &district : Districts)
            suggested =
                suggested || message.ends_with("；是否指 " + std::string(district.name) + "（" +
                                               std::string(district.pinyin) + "）？");
        FUZZ_CHECK(suggested || message.find(AcceptedDistrictNames()) != std::string::npos);
        return;
    }
    // Found by one of its own names, nothing else around but blanks.
    const District &district = **found;
    std::string name(text);
    name.erase(0, name.find_first_not_of(" \t\r\n"));
    name.erase(name.find_last_not_of(" \t\r\n") + 1);
    for (char &c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    FUZZ_CHECK(name == district.name || name == district.shortName || name == district.pinyin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    CheckStrictNumber(text);
    CheckList(text);
    CheckDistrict(text);
    return 0;
}
