#pragma once

#include "district.h"

#include <string_view>

// The water authority's documents the formulas and tables come from, named
// as the About window names them.
namespace tavrelon::design {

struct SourceDocument {
    std::string_view number;
    std::string_view title;
};

inline constexpr SourceDocument CentralCityDocument{
    "穗水〔2011〕214号", "《印发〈广州市中心城区暴雨公式及计算图表〉的通知》（穗水〔2011〕214号）"};
inline constexpr SourceDocument OuterDistrictsDocument{
    "穗水规划〔2014〕38 号", "《广州市水务局关于印发广州市（花都、番禺、增城、从化）暴雨公式及计算"
                             "图表的通知》（穗水规划〔2014〕38 号）"};
inline constexpr SourceDocument CorrectionDocument{
    "穗水规字〔2018〕5号",
    "《广州市水务局关于印发广州市排水管理办法实施细则的通知》（穗水规字〔2018〕5号）"};

// The central group's formulas and tables are the central city's; the rest
// come from the 2014 document (黄埔区 shares 番禺区's general formula).
constexpr const SourceDocument &DocumentOf(const District &district)
{
    return InCentralGroup(district.general) ? CentralCityDocument : OuterDistrictsDocument;
}

} // namespace tavrelon::design
