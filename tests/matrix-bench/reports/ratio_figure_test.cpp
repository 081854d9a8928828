// Ratios print with three significant digits at every scale, the decimal
// rounded correctly, a carry moving the point, thousands grouped.
#include "ratio_figure.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "cell_texts.hpp"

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

// A build ten times as slow or more reads as how many times as long it
// takes, its interval turned over with it; every other ratio as it is.
TEST(RatioText, FarSlowerBuildsReadAsHowManyTimesAsLong) {
    using matrix_bench::SpeedCall;
    const struct {
        double ratio, low, high;
        SpeedCall call;
        const char* text;
    } cases[] = {
        {0.000752, 0.000714, 0.000800, SpeedCall::slower, "1,330× slower (1,250–1,400)"},
        {0.0208, 0.0190, 0.0228, SpeedCall::slower, "48.1× slower (43.9–52.6)"},
        {0.1, 0.09, 0.11, SpeedCall::slower, "0.100× slower (0.0900–0.110)"},
        {0.441, 0.430, 0.452, SpeedCall::slower, "0.441× slower (0.430–0.452)"},
        {0.05, 0.01, 2.0, SpeedCall::undecided, "0.0500× undecided (0.0100–2.00)"},
        {1330, 1250, 1400, SpeedCall::faster, "1,330× faster (1,250–1,400)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matrix_bench::ratio_text(c.ratio, c.call, {c.ratio, c.low, c.high}, ""), c.text);
}
