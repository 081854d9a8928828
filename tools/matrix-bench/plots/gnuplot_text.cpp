/*
 * Turns names and optional numbers into single gnuplot fields, so that a missing value does not
 * shift the columns after it.
 */
#include "gnuplot_text.hpp"

#include <fmt/format.h>

namespace matrix_bench {

std::string gnuplot_column_header(const std::string& name) {
    std::string text = "\"";
    for (char c : name) {
        // Unsigned, since bytes of UTF-8 text are negative where char is signed and would count as
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        text += c == '"' || c == '\\' || byte < 0x20 || byte == 0x7f ? '_' : c;
    }
    return text + "\"";
}

std::string gnuplot_value(std::optional<double> value) {
    return value ? fmt::format("{}", *value) : "-";
}

}  // namespace matrix_bench
