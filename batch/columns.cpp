/*
 * Finds columns in a header row by name. MapColumns maps the fixed Columns table, matching whole
 * trimmed names. LocateColumns maps a list the caller gives, first dropping a bracketed unit from
 * each header name. Both refuse a column found twice or a required column missing. Their messages
 * quote header names through Quoted, Ordinal, NamesOf and HeaderText. MapColumns also marks the
 * map as Chinese and demands psi and area together.
 */
#include "columns.h"

#include <algorithm>

namespace tavrelon::batch {
namespace {

constexpr std::string_view FullWidthSpace = "\u3000";

// How many header names a message quotes, and how much of each.
constexpr std::size_t QuotedHeaderNames = 10;
constexpr std::size_t QuotedNameBytes = 60;

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // Only ASCII letters are folded; every other byte must match exactly, so Chinese names match
    // only as written.
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<Column> ColumnNamed(std::string_view name)
{
    const std::string_view wanted = TrimBlanks(name);
    for (const ColumnInfo &info : Columns)
        for (std::string_view accepted : info.names)
            if (!accepted.empty() && EqualsIgnoringAsciiCase(wanted, accepted))
                return info.column;
    return std::nullopt;
}

// A header name as a message quotes it: at most QuotedNameBytes, cut
// between characters, control characters as blanks.
std::string Quoted(std::string_view text)
{
    std::string quoted = "“";
    const bool cut = text.size() > QuotedNameBytes;
    if (cut) {
        std::size_t end = QuotedNameBytes;
        // Steps back from the cut to a byte that is not a UTF-8 continuation byte (top bits 10).
        // If byte 60 falls inside a three-byte character, end moves back to that character's first
        // byte, which is then left out.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text = text.substr(0, end);
    }
    for (char c : text)
        quoted += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    return quoted + (cut ? "……”" : "”");
}

std::string Ordinal(std::size_t index)
{
    // Indexes count from 0; messages count columns from 1.
    return "第 " + std::to_string(index + 1) + " 列";
}

// "district 或 地区"
template <class Info> std::string NamesOf(const Info &info)
{
    std::string names;
    for (std::string_view name : info.names)
        if (!name.empty())
            names += (names.empty() ? "" : " 或 ") + std::string(name);
    return names;
}

std::string HeaderText(std::span<const std::string_view> header)
{
    std::string text;
    // At most QuotedHeaderNames names are quoted; a longer header gets a marker with the total
    // count.
    for (std::size_t i = 0; i < header.size() && i < QuotedHeaderNames; ++i)
        text += (i == 0 ? "" : "、") + Quoted(header[i]);
    if (header.size() > QuotedHeaderNames)
        text += "……（共 " + std::to_string(header.size()) + " 列）";
    return text;
}

// A header name without its unit in brackets: "管长（米）" is 管长.
std::string_view WithoutUnit(std::string_view name)
{
    name = TrimBlanks(name);
    for (const std::string_view open : {"（", "("}) {
        const std::size_t at = name.find(open);
        // at > 0 keeps a name that starts with a bracket whole. "管长（米）" becomes 管长, and "length
        // (m)" becomes length.
        if (at != std::string_view::npos && at > 0)
            name = TrimBlanks(name.substr(0, at));
    }
    return name;
}

} // namespace

design::Outcome<std::vector<std::optional<std::size_t>>>
LocateColumns(std::span<const std::string_view> header, std::span<const NamedColumn> columns)
{
    std::vector<std::optional<std::size_t>> at(columns.size());
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string_view name = WithoutUnit(header[i]);
        // Every column is tried against each header name, so one name may be taken by more than
        // one column.
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto &names = columns[c].names;
            if (std::none_of(names.begin(), names.end(), [&](std::string_view accepted) {
                    return !accepted.empty() && EqualsIgnoringAsciiCase(name, accepted);
                }))
                continue;
            // A second header name for a column that is already found fails, quoting both names
            // with their positions.
            if (at[c])
                return design::Failure{"表头：" + Ordinal(*at[c]) + Quoted(header[*at[c]]) + "与" +
                                       Ordinal(i) + Quoted(header[i]) + "都是" +
                                       std::string(columns[c].label) + "，只能有一列。"};
            at[c] = i;
        }
    }
    std::string missing;
    // All missing required columns are listed in one message, followed by the header as read.
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].required && !at[c])
            missing += (missing.empty() ? "" : "；") + std::string(columns[c].label) + "（" +
                       NamesOf(columns[c]) + "）";
    if (!missing.empty())
        return design::Failure{"表头缺少列：" + missing + "。表头（输入的第一行）为：" +
                               HeaderText(header) + "。"};
    return at;
}

std::string_view TrimBlanks(std::string_view text)
{
    for (;;) {
        // Leading blanks go in any mix of spaces, tabs and full-width spaces; the second loop does
        // the same at the end.
        if (text.starts_with(' ') || text.starts_with('\t'))
            text.remove_prefix(1);
        else if (text.starts_with(FullWidthSpace))
            text.remove_prefix(FullWidthSpace.size());
        else
            break;
    }
    for (;;) {
        if (text.ends_with(' ') || text.ends_with('\t'))
            text.remove_suffix(1);
        else if (text.ends_with(FullWidthSpace))
            text.remove_suffix(FullWidthSpace.size());
        else
            break;
    }
    return text;
}

const ColumnInfo &InfoOf(Column column)
{
    // Relies on Columns listing its entries in the order of the Column enum.
    return Columns[static_cast<std::size_t>(column)];
}

design::Outcome<ColumnMap> MapColumns(std::span<const std::string_view> header)
{
    ColumnMap map;
    map.width = header.size();
    for (std::size_t i = 0; i < header.size(); ++i) {
        const auto column = ColumnNamed(header[i]);
        if (!column)
            continue;
        // The accepted names are ASCII or Chinese.
        map.chinese = map.chinese || std::any_of(header[i].begin(), header[i].end(), [](char c) {
                          return static_cast<unsigned char>(c) >= 0x80;
                      });
        auto &at = map.at[static_cast<std::size_t>(*column)];
        // A column found twice fails at once, quoting the first and the second header name.
        if (at)
            return design::Failure{"表头：" + Ordinal(*at) + Quoted(header[*at]) + "与" +
                                   Ordinal(i) + Quoted(header[i]) + "都是" +
                                   std::string(InfoOf(*column).label) + "，只能有一列。"};
        at = i;
    }
    std::string missing;
    for (const ColumnInfo &info : Columns)
        if (info.required && !map[info.column])
            missing += (missing.empty() ? "" : "；") + std::string(info.label) + "（" +
                       NamesOf(info) + "）";
    if (!missing.empty())
        return design::Failure{"表头缺少列：" + missing + "。表头（输入的第一行）为：" +
                               HeaderText(header) + "。"};
    const auto psi = map[Column::Psi];
    const auto area = map[Column::Area];
    // Q needs both ψ and F, so a header with only one of them fails, naming the one present and
    // the names of the one absent.
    if (psi.has_value() != area.has_value()) {
        const Column present = psi ? Column::Psi : Column::Area;
        const Column absent = psi ? Column::Area : Column::Psi;
        const std::size_t index = psi ? *psi : *area;
        return design::Failure{"表头有" + std::string(InfoOf(present).label) + " 列（" +
                               Ordinal(index) + Quoted(header[index]) + "），却没有" +
                               std::string(InfoOf(absent).label) + " 列（" +
                               NamesOf(InfoOf(absent)) + "）；设计流量 Q = ψ·q·F 两列都要有。"};
    }
    return map;
}

} // namespace tavrelon::batch
