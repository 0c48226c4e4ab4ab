// Arbitrary bytes as what a user types on the command line: a number, a
// LIST of numbers and ranges, a district name; and in a window's fields: the
// periods ticked and typed, the durations from, to and step. Each either
// gives a value with the promised properties or one message that names the
// argument or field.
#include "district.h"
#include "fuzz_check.h"
#include "number_list.h"
#include "numeric_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// The fixed periods a window offers, ticked or not by the bits of a byte.
constexpr std::array FixedPeriods = {1.0, 2.0, 3.0, 5.0, 10.0, 20.0, 50.0, 100.0};

void CheckChosenPeriods(std::uint8_t ticks, std::string_view typed)
{
    std::vector<double> ticked;
    for (std::size_t k = 0; k < FixedPeriods.size(); ++k)
        if (ticks & (1u << k))
            ticked.push_back(FixedPeriods[k]);
    const auto chosen = ChosenPeriods(ticked, typed);
    if (!chosen) {
        FUZZ_CHECK(chosen.field() == Field::Periods);
        FUZZ_CHECK(StartsWith(chosen.message(), "其他重现期：") ||
                   (ticked.empty() && chosen.message() == "重现期 P：请至少选择一个重现期。"));
        return;
    }
    // From the shortest, each once, every ticked one kept; with nothing
    // typed, the ticked ones alone.
    const std::vector<double> &periods = *chosen;
    FUZZ_CHECK(!periods.empty());
    FUZZ_CHECK(std::adjacent_find(periods.begin(), periods.end(), std::greater_equal<>()) ==
               periods.end());
    for (double period : ticked)
        FUZZ_CHECK(std::binary_search(periods.begin(), periods.end(), period));
    for (double period : periods)
        FUZZ_CHECK(period > 0 && std::isfinite(period));
    FUZZ_CHECK(periods.size() <= ticked.size() + MaxListValues);
    const auto typedAlone = ParseNumberList(typed, "其他重现期");
    if (!typedAlone)
        FUZZ_CHECK(periods == ticked);
}

// From, to and step as three lines of the input.
void CheckTypedDurations(std::string_view text)
{
    std::array<std::string_view, 3> fields;
    for (std::string_view &field : fields) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        field = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    const auto durations = TypedDurationRange(fields[0], fields[1], fields[2]);
    if (!durations) {
        // The field blamed is named in its own words, first.
        const Field field = durations.field();
        FUZZ_CHECK(field == Field::DurationFrom || field == Field::DurationTo ||
                   field == Field::DurationStep || field == Field::Duration);
        FUZZ_CHECK(StartsWith(durations.message(), std::string(FieldLabel(field)) + "："));
        return;
    }
    // Accepted: from the first value, upwards, within the range, at most
    // MaxListValues of them.
    const double from = *ParseStrictNumber(fields[0], "");
    const double to = *ParseStrictNumber(fields[1], "");
    const std::vector<double> &values = *durations;
    FUZZ_CHECK(!values.empty() && values.size() <= MaxListValues);
    FUZZ_CHECK(tavrelon::fuzz::SameDouble(values.front(), from));
    FUZZ_CHECK(std::is_sorted(values.begin(), values.end()));
    for (double value : values)
        FUZZ_CHECK(value > 0 && std::isfinite(value));
    FUZZ_CHECK(values.back() <= to + (to - from) * 1e-6);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    CheckStrictNumber(text);
    CheckList(text);
    CheckDistrict(text);
    CheckTypedDurations(text);
    if (size > 0)
        CheckChosenPeriods(data[0], text.substr(1));
    return 0;
}
