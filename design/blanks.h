#pragma once

#include <string_view>

// What the library's readers of typed text take as blanks around a value.
namespace tavrelon::design {

constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A loop rather than find_first_not_of, which looks each character up in
// the set with memchr: a batch trims several fields a row.
constexpr std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace tavrelon::design
