/*
 * Checks a program's standard output against the exact form of the timing line and takes the time
 * out of it. The checks in read_timing_line run from the coarsest fault to the finest, and the
 * first that applies supplies the problem text; the number is looked at once the frame around it
 * has matched. number_format_note then compares an accepted line with what %g would print.
 */
#include "timing_line.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "output_excerpt.hpp"

namespace matrix_bench {

namespace {

constexpr std::string_view prefix = "{\"execution_time_ms\": ";
constexpr std::string_view suffix = "}\n";

bool is_json_number(const std::string& text) {
    static const std::regex number(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?)");
    return std::regex_match(text, number);
}

}  // namespace

TimingLineReading read_timing_line(const std::string& out) {
    TimingLineReading reading;
    const auto lines = std::count(out.begin(), out.end(), '\n');
    // Must come first: back() below is undefined on an empty string.
    if (out.empty()) {
        reading.problem = "nothing on standard output";
    } else if (out.back() != '\n') {
        reading.problem = "standard output does not end in a line feed: " + quoted_excerpt(out);
    } else if (out.ends_with("\r\n")) {
        reading.problem =
            "the line ends in a carriage return and a line feed, not a line feed "
            "alone: " +
            quoted_excerpt(out);
    } else if (lines > 1) {
        reading.problem =
            fmt::format("{} lines on standard output, not one: {}", lines, quoted_excerpt(out));
    } else if (!out.starts_with(prefix) || !out.ends_with(suffix)) {
        reading.problem =
            "standard output is not {\"execution_time_ms\": <number>}: " + quoted_excerpt(out);
    } else {
        // Prefix and suffix cannot overlap, as the prefix holds no closing brace, so the length
        // does not wrap below zero. It can be 0, and the empty text then fails the number check.
        const std::string number =
            out.substr(prefix.size(), out.size() - prefix.size() - suffix.size());
        // + 0.0 makes a -0 a plain zero: it is no negative time.
        const double ms = std::strtod(number.c_str(), nullptr) + 0.0;
        // strtod alone would take "inf", "0x10" or the start of "5ms", so the text must match the
        // grammar before ms counts. "1e999" matches but overflows to infinity, which the next test
        // catches.
        if (!is_json_number(number))
            reading.problem =
                fmt::format("the time {} is not a JSON number", quoted_excerpt(number));
        else if (!std::isfinite(ms) || ms < 0)
            reading.problem = fmt::format("the time {} is negative or out of range", number);
        else
            reading.line = TimingLine{ms, number};
    }
    return reading;
}

std::optional<std::string> number_format_note(const TimingLine& line) {
    char text[64];
    // For example 1234.5678 gives "1234.57" and "12.50" gives "12.5"; both differ from the printed
    // text and produce a note.
    std::snprintf(text, sizeof text, "%g", line.ms);
    if (line.number == text) return std::nullopt;
    return fmt::format(
        "the time is printed as {}; the C++ programs print {} (six significant "
        "digits): any JSON number is accepted",
        line.number, text);
}

}  // namespace matrix_bench
