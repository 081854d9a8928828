// What a failing program printed, kept in a bounded, printable form for the
// reports: its first lines, with every control character and every byte
// that is not UTF-8 shown as \xNN (an escape sequence such as \x1b[31m
// shows as text, and results.json stays valid UTF-8).
#pragma once

#include <cstddef>
#include <string>

namespace matrix_bench {

inline constexpr std::size_t excerpt_lines = 10;
inline constexpr std::size_t excerpt_bytes = 2048;

// The first excerpt_lines lines and at most excerpt_bytes bytes of `output`
// (line feeds kept, a trailing one dropped), and a last line
// "[... N more bytes]" when anything was cut. Empty for empty output.
std::string output_excerpt(const std::string& output);

}  // namespace matrix_bench
