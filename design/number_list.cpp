#include "number_list.h"

#include "blanks.h"

#include "numeric_text.h"

#include <cmath>
#include <string>

namespace tavrelon::design {
namespace {

std::string Field(std::string_view field)
{
    return std::string(field) + "：";
}

// Splits at ASCII or full-width commas.
std::vector<std::string_view> SplitItems(std::string_view text)
{
    std::vector<std::string_view> items;
    std::size_t start = 0;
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

Outcome<double> ParsePositive(std::string_view text, std::string_view field, std::string_view item)
{
    auto value = ParseStrictNumber(text, field);
    if (!value)
        return value;
    if (!(*value > 0) || !std::isfinite(*value))
        return Failure{Field(field) + "“" + std::string(item) + "”中的 " +
                       std::string(TrimBlanks(text)) + " 应大于 0。"};
    return value;
}

} // namespace

Outcome<double> ParseStrictNumber(std::string_view text, std::string_view field)
{
    const std::string_view number = TrimBlanks(text);
    const auto value = ParseWholeNumber(number);
    if (!value)
        return Failure{Field(field) + "“" + std::string(text) + "”不是数字。"};
    return *value;
}

Outcome<std::vector<double>> ParseNumberList(std::string_view text, std::string_view field)
{
    if (TrimBlanks(text).empty())
        return Failure{Field(field) +
                       "列表为空；应为以逗号分隔的数值或范围，如 5,10,15 或 5-60/5。"};
    std::vector<double> values;
    for (std::string_view raw : SplitItems(text)) {
        const std::string_view item = TrimBlanks(raw);
        const std::string quoted = "“" + std::string(item) + "”";
        if (item.empty())
            return Failure{Field(field) + "列表“" + std::string(text) + "”中有空项。"};
        // A range is "from-to" or "from-to/step"; a '-' at the start is a sign.
        const auto dash = item.find('-', 1);
        if (dash == std::string_view::npos) {
            if (item.find('/') != std::string_view::npos)
                return Failure{Field(field) + quoted + "：步长只能用于范围，如 5-60/5。"};
            const auto value = ParsePositive(item, field, item);
            if (!value)
                return Failure{value.message()};
            values.push_back(*value);
        } else {
            const std::string_view rest = item.substr(dash + 1);
            const auto slash = rest.find('/');
            const std::string_view fromText = item.substr(0, dash);
            const std::string_view toText = rest.substr(0, slash);
            if (TrimBlanks(toText).empty())
                return Failure{Field(field) + "范围" + quoted + "不完整，应如 1-200 或 5-60/5。"};
            const auto from = ParsePositive(fromText, field, item);
            if (!from)
                return Failure{from.message()};
            const auto to = ParsePositive(toText, field, item);
            if (!to)
                return Failure{to.message()};
            double step = 1;
            if (slash != std::string_view::npos) {
                const auto parsed = ParsePositive(rest.substr(slash + 1), field, item);
                if (!parsed)
                    return Failure{parsed.message()};
                step = *parsed;
            }
            if (*to < *from)
                return Failure{Field(field) + "范围" + quoted + "应从小到大。"};
            // The small allowance keeps the end of "0.1-1/0.1" despite binary steps.
            const double count = std::floor((*to - *from) / step + 1e-9) + 1;
            if (count + static_cast<double>(values.size()) > static_cast<double>(MaxListValues))
                return Failure{Field(field) + "范围" + quoted + "的数值过多，一个列表最多 " +
                               std::to_string(MaxListValues) + " 个。"};
            for (double k = 0; k < count; ++k)
                values.push_back(*from + k * step);
        }
        if (values.size() > MaxListValues)
            return Failure{Field(field) + "列表的数值过多，一个列表最多 " +
                           std::to_string(MaxListValues) + " 个。"};
    }
    return values;
}

} // namespace tavrelon::design
