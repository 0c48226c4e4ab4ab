#pragma once

#include "module_api.h"
#include "output.h"

#include <string>
#include <string_view>
#include <utility>

// What the picture-writing commands share: --size and the module's kind.
namespace tavrelon::cli {

inline constexpr std::string_view DefaultPictureSize = "960x640";

// "960x640" (or ×): whole pixels, 200 to 8000 a side.
design::Outcome<std::pair<int, int>> ParsePictureSize(const std::string &text);

PictureKind PictureKindOf(Format format);

} // namespace tavrelon::cli
