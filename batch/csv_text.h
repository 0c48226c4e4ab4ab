#pragma once

#include <string>
#include <string_view>

namespace tavrelon::batch {

// Appends one CSV field, quoted when it holds a comma, a quote or a line
// break: the rule of writers::CsvField, appending in place so a row costs
// no allocation of its own.
inline void AppendCsvField(std::string &out, std::string_view text)
{
    // No early exit, so the compiler can test many bytes at once.
    bool special = false;
    for (const char c : text)
        special |= (c == ',') | (c == '"') | (c == '\r') | (c == '\n');
    if (!special) {
        out += text;
        return;
    }
    out += '"';
    for (std::size_t at = 0;;) {
        const std::size_t quote = text.find('"', at);
        if (quote == std::string_view::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, quote + 1 - at);
        out += '"';
        at = quote + 1;
    }
    out += '"';
}

} // namespace tavrelon::batch
