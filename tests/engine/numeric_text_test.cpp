#include "numeric_text.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberText, WritesFifteenSignificantDigits)
{
    EXPECT_EQ(tavrelon::NumberText(620.75), "620.75");
}

} // namespace
