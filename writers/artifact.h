#pragma once

#include "format.h"

#include "outcome.h"
#include "rain_series.h"
#include "sewer.h"
#include "storm.h"
#include "table.h"

#include <span>
#include <string>
#include <variant>

// What a front end asks to have written: the library's results as they
// are, each kind in the formats that suit it. Nothing here is computed.
namespace tavrelon::writers {

// Calculation tables: as text, as a workbook with a chart per sheet, or as a
// PDF of the table with its curves on a page of their own.
struct TablesArtifact {
    std::span<const design::Table> tables;
    bool logAxes = false;
};

// The intensity–duration–frequency curves of one table, as a picture or a
// one-page PDF.
struct CurvesArtifact {
    const design::Table &table;
    bool logAxes = false;
};

// A design storm: its steps as text or a SWMM fragment, its hyetograph as a
// picture.
struct StormArtifact {
    const design::Storm &storm;
};

// The maxima of a rain-gauge record as text or a workbook; as a picture, the
// record itself with them (needs the event's series).
struct EventArtifact {
    const design::RainEvent &event;
};

// A designed storm sewer network: its table as text, a workbook or a PDF
// (the table, then the profile when one is given), its model as an EPA
// SWMM 5 input file.
struct SewerArtifact {
    const design::SewerTable &table;
    const design::SewerProfile *profile = nullptr;
};

// The longitudinal profile of one path through a designed network, as a
// picture or a one-page PDF.
struct ProfileArtifact {
    const design::SewerProfile &profile;
};

using Artifact = std::variant<TablesArtifact, CurvesArtifact, StormArtifact, EventArtifact,
                              SewerArtifact, ProfileArtifact>;

// The sentence for a format an artifact does not come in.
inline design::Failure NotWrittenAs(const Artifact &artifact, Format format)
{
    static constexpr std::string_view Names[] = {"计算表",   "暴雨强度曲线", "设计暴雨",
                                               "降雨过程", "管渠水力计算表", "纵断面图"};
    return design::Failure{std::string(Names[artifact.index()]) + "不输出为 " +
                           std::string(InfoOf(format).name) + "。"};
}

} // namespace tavrelon::writers
