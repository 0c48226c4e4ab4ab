#include "product.h"
#include "text_writers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavrelon::writers {
namespace {

// A file's extension picks its format in any case; --format takes the name,
// which for SWMM is not the extension.
TEST(Formats, ExtensionsAndNamesAreEachTheirOwn)
{
    struct Case {
        std::string_view text;
        std::optional<Format> byExtension;
        std::optional<Format> byName;
    };
    const Case cases[] = {
        {"png", Format::Png, Format::Png},          {"PNG", Format::Png, std::nullopt},
        {"Xlsx", Format::Xlsx, std::nullopt},       {"inp", Format::Swmm, std::nullopt},
        {"INP", Format::Swmm, std::nullopt},        {"swmm", std::nullopt, Format::Swmm},
        {"md", Format::Markdown, Format::Markdown}, {"markdown", std::nullopt, std::nullopt},
        {"cs", std::nullopt, std::nullopt},         {"csvx", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FormatOfExtension(c.text), c.byExtension) << c.text;
        EXPECT_EQ(FormatNamed(c.text), c.byName) << c.text;
    }
}

// The byte order mark Excel needs goes before a CSV only; a Markdown or
// SWMM file with one would begin with a stray character.
TEST(Produce, PutsTheByteOrderMarkBeforeCsvOnly)
{
    const auto storm = design::BuildStorm(**design::FindDistrict("越秀区"), {50, 60, 5, 0.4});
    ASSERT_TRUE(storm) << storm.message();
    for (const Format format : {Format::Csv, Format::Markdown, Format::Swmm}) {
        for (const bool bom : {false, true}) {
            const auto product = Produce(StormArtifact{*storm}, format, {.bom = bom}, {});
            ASSERT_TRUE(product) << product.message();
            const std::string &bytes = std::get<std::string>(*product);
            EXPECT_EQ(bytes.starts_with(Utf8Bom), bom && format == Format::Csv)
                << InfoOf(format).name << (bom ? " with --bom" : "");
        }
    }
}

} // namespace
} // namespace tavrelon::writers
