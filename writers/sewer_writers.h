#pragma once

#include "sewer.h"

#include <cstddef>
#include <string>

// A designed storm sewer network as text files. Each takes the table as it
// is; nothing is computed here.
namespace tavrelon::writers {

// The input's own columns, then design::SewerColumns; a row not designed
// has its line and sentence in 错误; fields beyond the header's width come
// last, as batch keeps them. Nothing but the table; lines end in CRLF.
std::string SewerCsv(const design::SewerTable &table);

// The same CSV a piece at a time, for a front end that streams it: rows
// [from, to) appended to out, the header first when from is 0.
void AppendSewerCsv(const design::SewerTable &table, std::size_t from, std::size_t to,
                    std::string &out);

// A title, the settings and the rule's source, then the table.
std::string SewerMarkdown(const design::SewerTable &table);

// An EPA SWMM 5 input file of the designed network: junctions at their
// inverts with their depth to the ground, free outfalls (one per conduit
// ending there), circular conduits joined crown to crown (as offsets), a
// constant local inflow at each upstream manhole, flow units LPS, steady
// routing long enough to settle, and coordinates laid out from the tree.
// Ids SWMM would misread are renamed, each in a comment line. Only for a
// network whose every segment is designed; the caller checks.
std::string SewerSwmm(const design::SewerTable &table);

// Each row's 错误 text: its line, then the sentence; "" when designed.
std::string SewerRowError(const design::SewerTable &table, std::size_t row);

} // namespace tavrelon::writers
