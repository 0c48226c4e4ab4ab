/*
 * Reads numbers typed as text into doubles and lists of doubles, refusing anything else with one
 * sentence that names the field, together with the Field it concerns. ParseStrictNumber is the
 * single-number reader the others build on. ParseNumberList splits text at commas and expands each
 * item as a value or a range. DurationRange and TypedDurationRange produce an evenly spaced list
 * of durations, and ChosenPeriods merges ticked and typed periods. Every range is sized by
 * RangeCount before anything is appended, so no list is built past MaxListValues.
 */
#include "number_list.h"

#include "blanks.h"

#include "numeric_text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tavrelon::design {
namespace {

// Every message in this file starts with the field's name followed by a full-width colon.
std::string Named(std::string_view field)
{
    return std::string(field) + "：";
}

// How many values from, from + step, ... reach to; the small allowance keeps
// the end of "0.1-1/0.1" despite binary steps.
double RangeCount(double from, double to, double step)
{
    // For 5-60/5, 55 / 5 is 11, so the range holds 12 values. When the quotient comes out a hair
    // under a whole number in binary, the 1e-9 lifts it back before flooring.
    return std::floor((to - from) / step + 1e-9) + 1;
}

// Each value is from + k·step, computed from its index, so rounding does not build up over a long
// range. count is a double, as RangeCount returns it.
void AppendRange(std::vector<double> &values, double from, double step, double count)
{
    for (double k = 0; k < count; ++k)
        values.push_back(from + k * step);
}

// Splits at ASCII or full-width commas.
std::vector<std::string_view> SplitItems(std::string_view text)
{
    std::vector<std::string_view> items;
    std::size_t start = 0;
    // The full-width comma is three bytes in UTF-8, hence the three-byte match and skip. The pass
    // at at == size closes the last item. Empty text therefore gives one empty item, and a
    // trailing comma gives an empty last item.
    for (std::size_t at = 0; at <= text.size();) {
        const bool end = at == text.size();
        const bool ascii = !end && text[at] == ',';
        const bool wide = !end && text.substr(at, 3) == "，";
        if (end || ascii || wide) {
            items.push_back(text.substr(start, at - start));
            at += wide ? 3 : 1;
            start = at;
        } else {
            ++at;
        }
    }
    return items;
}

// A strict number that must also be above 0 and finite; the negated comparison refuses NaN as
// well. The message quotes the whole list item and the trimmed part that failed, so in "5-0" it
// names 0 inside "5-0".
Outcome<double> ParsePositive(std::string_view text, std::string_view field, Field id,
                              std::string_view item)
{
    auto value = ParseStrictNumber(text, field, id);
    if (!value)
        return value;
    if (!(*value > 0) || !std::isfinite(*value))
        return Failure{Named(field) + "“" + std::string(item) + "”中的 " +
                           std::string(TrimBlanks(text)) + " 应大于 0。",
                       id};
    return value;
}

} // namespace

Outcome<double> ParseStrictNumber(std::string_view text, std::string_view field, Field id)
{
    const std::string_view number = TrimBlanks(text);
    const auto value = ParseWholeNumber(number);
    // The message quotes the text as typed, blanks included.
    if (!value)
        return Failure{Named(field) + "“" + std::string(text) + "”不是数字。", id};
    return *value;
}

Outcome<std::vector<double>> ParseNumberList(std::string_view text, std::string_view field,
                                             Field id)
{
    // Blank text is refused with the expected form shown, rather than read as an empty list.
    if (TrimBlanks(text).empty())
        return Failure{
            Named(field) + "列表为空；应为以逗号分隔的数值或范围，如 5,10,15 或 5-60/5。", id};
    std::vector<double> values;
    for (std::string_view raw : SplitItems(text)) {
        const std::string_view item = TrimBlanks(raw);
        const std::string quoted = "“" + std::string(item) + "”";
        // An empty item comes from two commas in a row, or from a comma at either end.
        if (item.empty())
            return Failure{Named(field) + "列表“" + std::string(text) + "”中有空项。", id};
        // A range is "from-to" or "from-to/step"; a '-' at the start is a sign.
        const auto dash = item.find('-', 1);
        // Without a dash the item is one value, and a slash there would be a step with no range.
        if (dash == std::string_view::npos) {
            if (item.find('/') != std::string_view::npos)
                return Failure{Named(field) + quoted + "：步长只能用于范围，如 5-60/5。", id};
            const auto value = ParsePositive(item, field, id, item);
            if (!value)
                return value.failure();
            values.push_back(*value);
        } else {
            // For "5-60/5", fromText is "5", toText is "60" and the step text is "5". Without a
            // slash, toText is the whole rest.
            const std::string_view rest = item.substr(dash + 1);
            const auto slash = rest.find('/');
            const std::string_view fromText = item.substr(0, dash);
            const std::string_view toText = rest.substr(0, slash);
            // "5-" or "5-/2" leaves toText blank. It is refused before parsing, so the message
            // says the range is incomplete rather than that it is not a number.
            if (TrimBlanks(toText).empty())
                return Failure{Named(field) + "范围" + quoted + "不完整，应如 1-200 或 5-60/5。",
                               id};
            const auto from = ParsePositive(fromText, field, id, item);
            if (!from)
                return from.failure();
            const auto to = ParsePositive(toText, field, id, item);
            if (!to)
                return to.failure();
            // A range without a step counts by 1, so "1-200" gives 200 values.
            double step = 1;
            if (slash != std::string_view::npos) {
                const auto parsed = ParsePositive(rest.substr(slash + 1), field, id, item);
                if (!parsed)
                    return parsed.failure();
                step = *parsed;
            }
            if (*to < *from)
                return Failure{Named(field) + "范围" + quoted + "应从小到大。", id};
            // The count is checked against what the list already holds before appending, so a huge
            // range like 1-100000000 is refused without being built. On an empty list, 1-10000
            // fits exactly and 1-10001 is refused.
            const double count = RangeCount(*from, *to, step);
            if (count + static_cast<double>(values.size()) > static_cast<double>(MaxListValues))
                return Failure{Named(field) + "范围" + quoted + "的数值过多，一个列表最多 " +
                                   std::to_string(MaxListValues) + " 个。",
                               id};
            AppendRange(values, *from, step, count);
        }
        // Catches single values that push the list past the limit; ranges were checked above.
        if (values.size() > MaxListValues)
            return Failure{Named(field) + "列表的数值过多，一个列表最多 " +
                               std::to_string(MaxListValues) + " 个。",
                           id};
    }
    // Values stay in the order typed, duplicates included.
    return values;
}

Outcome<std::vector<double>> DurationRange(double from, double to, double step,
                                           FieldWording wording)
{
    // Messages name the field through wording, so each front end can use its own spelling, while
    // the Field still travels with the failure.
    const auto refuse = [wording](Field field, std::string_view reason) {
        return Failure{Named(wording(field)) + std::string(reason), field};
    };
    // These negated comparisons also refuse NaN.
    if (!(from > 0))
        return refuse(Field::DurationFrom, "应大于 0 分钟。");
    if (!(to >= from))
        return refuse(Field::DurationTo, "应不小于起点。");
    if (!(step > 0))
        return refuse(Field::DurationStep, "应大于 0 分钟。");
    const double count = RangeCount(from, to, step);
    // The negated form also refuses a NaN or infinite count, such as one from an infinite to.
    if (!(count <= static_cast<double>(MaxListValues)))
        return refuse(Field::Duration,
                      "最多 " + std::to_string(MaxListValues) + " 个，请加大步长或缩小范围。");
    std::vector<double> durations;
    AppendRange(durations, from, step, count);
    return durations;
}

Outcome<std::vector<double>> ChosenPeriods(std::span<const double> ticked, std::string_view typed)
{
    // Ticked values are taken as given; only the typed list is parsed and checked.
    std::vector<double> periods(ticked.begin(), ticked.end());
    if (!TrimBlanks(typed).empty()) {
        auto others = ParseNumberList(typed, "其他重现期", Field::Periods);
        if (!others)
            return others.failure();
        periods.insert(periods.end(), others->begin(), others->end());
    }
    if (periods.empty())
        return Failure{"重现期 P：请至少选择一个重现期。", Field::Periods};
    // Sorting followed by std::unique drops exact duplicates only, so a period that is both ticked
    // and typed appears once.
    std::sort(periods.begin(), periods.end());
    periods.erase(std::unique(periods.begin(), periods.end()), periods.end());
    return periods;
}

Outcome<std::vector<double>> TypedDurationRange(std::string_view from, std::string_view to,
                                                std::string_view step)
{
    // The fields are read in order and the first failure is returned, so an error in from hides
    // any error in to or step.
    const auto first = ParseStrictNumber(from, "历时起点", Field::DurationFrom);
    if (!first)
        return first.failure();
    const auto last = ParseStrictNumber(to, "历时终点", Field::DurationTo);
    if (!last)
        return last.failure();
    const auto spacing = ParseStrictNumber(step, "历时步长", Field::DurationStep);
    if (!spacing)
        return spacing.failure();
    return DurationRange(*first, *last, *spacing);
}

} // namespace tavrelon::design
