#pragma once

#include <array>
#include <string>
#include <string_view>

// The About information as the About window shows it: who publishes the
// program and where to write, and the documents the calculators evaluate.
namespace tavrelon::design {

inline constexpr std::string_view AboutHeading = "关  于";
inline constexpr std::string_view BasisHeading = "〔编制依据〕";

// The publisher with its web address, and the support e-mail address.
std::string PublisherStatement();

// "1、《…》（穗水〔2011〕214号）；" … "3、《…》（穗水规字〔2018〕5号）。"
std::array<std::string, 3> BasisLines();

} // namespace tavrelon::design
