/*
 * Writes a rain event's window maxima as CSV or as Markdown. CSV has a header row and one row per
 * window. Markdown has a title, an aligned table, the series summary and the notes. Both take
 * their column names and cells from EventColumns and EventRow.
 */
#include "event_writers.h"

#include "text_writers.h"

namespace tavrelon::writers {
namespace {

// CSV lines end in CR LF, as RFC 4180 has them, while the Markdown writer uses bare LF.
constexpr std::string_view LineEnd = "\r\n";

// A Markdown cell: pipes would end it early.
std::string MarkdownCell(std::string_view text)
{
    // An empty cell shows a dash, so no column looks missing in the rendered table.
    if (text.empty())
        return "—";
    std::string cell;
    for (const char c : text) {
        // Each pipe is escaped with a backslash, so a|b becomes a\|b.
        if (c == '|')
            cell += '\\';
        cell += c;
    }
    return cell;
}

} // namespace

std::string EventCsv(const design::RainEvent &event)
{
    std::string out;
    const auto line = [&](const auto &cells) {
        bool first = true;
        for (const auto &cell : cells) {
            out += first ? "" : ",";
            out += CsvField(cell);
            first = false;
        }
        out += LineEnd;
    };
    line(design::EventColumns);
    for (const design::WindowMaximum &window : event.windows)
        line(design::EventRow(window));
    return out;
}

std::string EventMarkdown(const design::RainEvent &event)
{
    std::string out = "## " + design::EventTitle(event) + "\n\n|";
    std::string rule = "|";
    for (const std::string_view column : design::EventColumns) {
        out += " " + std::string(column) + " |";
        // The start and end columns keep the default alignment; every other column is
        // right-aligned.
        rule += column == "开始" || column == "结束" ? " --- |" : " ---: |";
    }
    out += "\n" + rule + "\n";
    for (const design::WindowMaximum &window : event.windows) {
        out += "|";
        for (const std::string &cell : design::EventRow(window))
            out += " " + MarkdownCell(cell) + " |";
        out += "\n";
    }
    out += "\n" + design::SeriesSummary(event) + "\n";
    for (const std::string &note : design::ExplainEvent(event))
        out += "\n" + note + "\n";
    return out;
}

} // namespace tavrelon::writers
