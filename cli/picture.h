#pragma once

#include "format.h"

#include "outcome.h"

#include <string>

// What the picture-writing commands share: --size.
namespace tavrelon::cli {

// --size's default: writers::DefaultPictureSize as "960x640".
std::string DefaultPictureSizeText();

// "960x640" (or ×): whole pixels, 200 to 8000 a side.
design::Outcome<writers::PixelSize> ParsePictureSize(const std::string &text);

} // namespace tavrelon::cli
