/*
 * Maps each Field to the label that messages use for it, by a linear search through a fixed table.
 */
#include "outcome.h"

#include <array>

namespace tavrelon::design {
namespace {

struct FieldName {
    Field field;
    std::string_view label;
};

// One entry per Field, with an empty label for None.
constexpr std::array<FieldName, 28> FieldLabels = {{
    {Field::None, ""},
    {Field::District, "地区"},
    {Field::Method, "方法"},
    {Field::Period, "重现期 P"},
    {Field::Duration, "降雨历时 t"},
    {Field::Periods, "重现期"},
    {Field::Durations, "历时"},
    {Field::DurationFrom, "历时起点"},
    {Field::DurationTo, "历时终点"},
    {Field::DurationStep, "历时步长"},
    {Field::Psi, "径流系数 ψ"},
    {Field::Area, "汇水面积 F"},
    {Field::StormDuration, "降雨历时 T"},
    {Field::StormStep, "时间步长 Δt"},
    {Field::Peak, "雨峰系数 r"},
    {Field::Pattern, "雨型"},
    {Field::Step, "步长"},
    {Field::Label, "读数时刻"},
    {Field::Observation, "实测雨量"},
    {Field::Record, "雨量序列"},
    {Field::T1, "地面集水时间 t1"},
    {Field::Roughness, "粗糙系数 n"},
    {Field::MinVelocity, "最小设计流速"},
    {Field::MaxVelocity, "最大设计流速"},
    {Field::Cover, "最小覆土厚度"},
    {Field::LeastDiameter, "最小管径"},
    {Field::LeastSlope, "最小管径的最小坡度"},
    {Field::Diameters, "管径系列"},
}};

} // namespace

// Returns the label of the first matching entry. A Field the table lacks gets an empty view, the
// same result None gives.
std::string_view FieldLabel(Field field)
{
    for (const FieldName &name : FieldLabels)
        if (name.field == field)
            return name.label;
    return {};
}

} // namespace tavrelon::design
