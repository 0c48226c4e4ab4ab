#include "district.h"

#include <algorithm>
#include <string>

namespace tavrelon::design {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A loop rather than find_first_not_of, which looks each character up in
// the set with memchr: a batch trims several fields a row.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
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
    return Failure{"地区“" + std::string(name) + "”不是可选的地区；可选：" +
                   AcceptedDistrictNames() + "。"};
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
