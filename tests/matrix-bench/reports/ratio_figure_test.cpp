// Ratios print with three significant digits at every scale, the decimal
// rounded correctly, a carry moving the point, thousands grouped.
#include <gtest/gtest.h>

#include <limits>

#include "ratio_figure.hpp"

using matrix_bench::ratio_figure;

TEST(RatioFigure, ThreeSignificantDigitsAtAnyScale) {
    const struct {
        double ratio;
        const char* text;
    } cases[] = {
        {0.00075, "0.000750"},  // was 0.001 with three decimals
        {0.0000123456, "0.0000123"},
        {0.0123, "0.0123"},
        {0.999, "0.999"},
        {0.99951, "1.00"},  // the carry moves the point
        {1, "1.00"},
        {1.005, "1.00"},  // the double just below 1.005
        {1.0051, "1.01"},
        {12.3, "12.3"},
        {999.4, "999"},
        {999.6, "1,000"},
        {1330, "1,330"},
        {123456, "123,000"},
        {12345678, "12,300,000"},
    };
    for (const auto& c : cases) EXPECT_EQ(ratio_figure(c.ratio), c.text) << c.ratio;
}

TEST(RatioFigure, NoFigureToRoundIsPrintedAsItIs) {
    EXPECT_EQ(ratio_figure(0), "0");
    EXPECT_EQ(ratio_figure(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(ratio_figure(std::numeric_limits<double>::quiet_NaN()), "nan");
}
