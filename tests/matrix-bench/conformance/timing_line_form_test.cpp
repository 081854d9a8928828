// The timing line read as the contract writes it, and the note on a number
// written otherwise than the C++ programs write it.
#include "timing_line_form.hpp"

#include <gtest/gtest.h>

using namespace matrix_bench;

namespace {

TEST(TimingLineForm, OneLineWithANonNegativeJsonNumber) {
    const struct {
        std::string out;
        // A set value means the line must be accepted with exactly that number. Without one the
        // line must be refused, and only then is the problem text compared.
        std::optional<double> ms;
        std::string problem;  // a part of it
    } cases[] = {
        {"{\"execution_time_ms\": 1.5}\n", 1.5, ""},
        {"{\"execution_time_ms\": 0}\n", 0.0, ""},
        {"{\"execution_time_ms\": 2.5e-05}\n", 2.5e-05, ""},
        {"{\"execution_time_ms\": 12.345678901}\n", 12.345678901, ""},
        {"{\"execution_time_ms\": 3E+2}\n", 300.0, ""},
        {"", std::nullopt, "nothing on standard output"},
        {"{\"execution_time_ms\": 1.5}", std::nullopt, "does not end in a line feed"},
        {"{\"execution_time_ms\": 1.5}\r\n", std::nullopt, "a carriage return and a line feed"},
        {"{\"execution_time_ms\": 1.5}\ndone\n", std::nullopt, "2 lines on standard output"},
        {"{\"time_ms\": 1.5}\n", std::nullopt, "is not {\"execution_time_ms\": <number>}"},
        {"{\"execution_time_ms\":1.5}\n", std::nullopt, "is not {\"execution_time_ms\""},
        {"{\"execution_time_ms\": 1.}\n", std::nullopt, "not a JSON number"},
        {"{\"execution_time_ms\": .5}\n", std::nullopt, "not a JSON number"},
        {"{\"execution_time_ms\": \"1.5\"}\n", std::nullopt, "not a JSON number"},
        {"{\"execution_time_ms\": inf}\n", std::nullopt, "not a JSON number"},
        {"{\"execution_time_ms\": -1.5}\n", std::nullopt, "negative"},
        {"{\"execution_time_ms\": 1e999}\n", std::nullopt, "out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        const TimingLineReading reading = read_timing_line(c.out);
        if (c.ms) {
            // The fatal check stops the test before an empty reading is dereferenced, and prints
            // the reader's own reason.
            ASSERT_TRUE(reading.line) << reading.problem;
            // The comparison is exact, so the reader must arrive at the same double the compiler
            // makes of the literal.
            EXPECT_EQ(reading.line->ms, *c.ms);
        } else {
            EXPECT_FALSE(reading.line);
            EXPECT_NE(reading.problem.find(c.problem), std::string::npos) << reading.problem;
        }
    }
}

// The written text decides, not the value: 1.50 equals 1.5 and still gets a note. With six
// significant digits 2000000 turns into 2e+06, as the exponent form begins at a million.
TEST(TimingLineForm, NoteOnlyWhereTheNumberDiffersFromSixSignificantDigits) {
    const struct {
        std::string number;
        double ms;
        std::string shown;  // what the C++ programs print; empty: no note
    } cases[] = {
        {"1.5", 1.5, ""},
        {"2e+06", 2e6, ""},
        {"2.5e-05", 2.5e-05, ""},
        {"12.345678901", 12.345678901, "12.3457"},
        {"2000000", 2e6, "2e+06"},
        {"1.50", 1.5, "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // The braces fill the value first and the text second, the reverse of the table's order.
        const auto note = number_format_note({c.ms, c.number});
        if (c.shown.empty()) {
            EXPECT_FALSE(note) << *note;
        } else {
            ASSERT_TRUE(note);
            // The space after the number closes it: for 12.345678901 the note must hold "print
            // 12.3457 ", so a longer number such as 12.34568 cannot match.
            EXPECT_NE(note->find("print " + c.shown + " "), std::string::npos) << *note;
        }
    }
}

}  // namespace
