/*
 * Turns the --size text into a pixel size for the picture writers, and gives the default size as
 * text for the option's help. ParsePictureSize splits the text at the first x, X or ×, parses each
 * side strictly, and accepts only whole numbers from MinSide to MaxSide. Every rejection returns
 * the same message, which quotes the text and the bounds.
 */
#include "picture.h"

#include "number_list.h"

namespace tavrelon::cli {
namespace {

constexpr int MinSide = 200;
constexpr int MaxSide = 8000;

} // namespace

std::string DefaultPictureSizeText()
{
    return std::to_string(writers::DefaultPictureSize.width) + "x" +
           std::to_string(writers::DefaultPictureSize.height);
}

design::Outcome<writers::PixelSize> ParsePictureSize(const std::string &text)
{
    const auto cross = text.find_first_of("xX×");
    const design::Failure failure{"--size：“" + text + "”应为 宽x高（像素），各在 " +
                                  std::to_string(MinSide) + " 至 " + std::to_string(MaxSide) +
                                  " 之间，如 960x640。"};
    if (cross == std::string::npos)
        return failure;
    // × takes two bytes in UTF-8, so the height starts two bytes past it. For "960×640", cross is
    // 3 and after is 5; for "960x640", after is 4.
    const std::size_t after = text.compare(cross, 2, "×") == 0 ? cross + 2 : cross + 1;
    const auto width = design::ParseStrictNumber(text.substr(0, cross), "--size");
    const auto height = design::ParseStrictNumber(text.substr(after), "--size");
    if (!width || !height)
        return failure;
    const auto whole = [](double x) {
        // The range test runs before the cast, so the cast only sees values that fit in an int.
        // The round trip then rejects fractions: 960.5 fails and 960.0 passes.
        return x >= MinSide && x <= MaxSide && static_cast<int>(x) == x;
    };
    if (!whole(*width) || !whole(*height))
        return failure;
    return writers::PixelSize{static_cast<int>(*width), static_cast<int>(*height)};
}

} // namespace tavrelon::cli
