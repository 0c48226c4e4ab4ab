#pragma once

#include "choices.h"
#include "outcome.h"

#include <array>
#include <optional>
#include <string_view>

// The eleven districts by name, and where each sits in the calculators'
// district lists.
namespace tavrelon::design {

struct District {
    std::string_view name;      // "越秀区"
    std::string_view shortName; // "越秀"
    std::string_view pinyin;    // "yuexiu"
    Position general;           // position in ElevenDistricts
    Position chosen;            // position in EightDistricts; -1 for the general-only three
};

inline constexpr std::array<District, 11> Districts = {{
    {"越秀区", "越秀", "yuexiu", 0, 0},
    {"荔湾区", "荔湾", "liwan", 1, 1},
    {"海珠区", "海珠", "haizhu", 2, 2},
    {"天河区", "天河", "tianhe", 3, 3},
    {"白云区", "白云", "baiyun", 4, 4},
    {"南沙区", "南沙", "nansha", 5, 5},
    {"花都区", "花都", "huadu", 6, 6},
    {"番禺区", "番禺", "panyu", 7, -1},
    {"黄埔区", "黄埔", "huangpu", 8, -1},
    {"增城区", "增城", "zengcheng", 9, -1},
    {"从化区", "从化", "conghua", 10, 7},
}};

// Whether the district has the single-period and interval formulas and the
// published tables (the eight of the chosen-input calculators).
constexpr bool HasPublishedTables(const District &district)
{
    return district.chosen >= 0;
}

// "越秀区", "越秀" or "yuexiu" in any case, blanks around ignored.
Outcome<const District *> FindDistrict(std::string_view name);

// "越秀区（yuexiu）、荔湾区（liwan）……": for messages that list the choices.
std::string AcceptedDistrictNames();

} // namespace tavrelon::design
