#include "district.h"

#include "blanks.h"

#include <algorithm>
#include <string>

namespace tavrelon::design {
namespace {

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
