// What a program printed, kept in a bounded, printable form: every control
// character and every byte that is not UTF-8 shown as \xNN (an escape
// sequence such as \x1b[31m shows as text, and results.json and conform's
// JSON file stay valid UTF-8). Two shapes: a block of lines for the
// reports, and a quoted excerpt for a message on one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace matrix_bench {

// What a program may print on each stream before it is killed: it prints
// one short line, and far more is a fault, stopped before it fills the
// memory that captures it.
inline constexpr std::uint64_t output_limit_bytes = 1 << 20;
// Its words: "printed more than 1 MiB".
inline constexpr std::string_view output_limit_words = "1 MiB";

inline constexpr std::size_t excerpt_lines = 10;
inline constexpr std::size_t excerpt_bytes = 2048;

// The first excerpt_lines lines and at most excerpt_bytes bytes of `output`
// (line feeds kept, a trailing one dropped), and a last line
// "[... N more bytes]" when anything was cut. Empty for empty output.
std::string output_excerpt(const std::string& output);

// The start of `text` in double quotes for a message: up to two lines and
// about 120 bytes, line feeds, carriage returns, tabs, quotes and
// backslashes escaped as in C, " ... (N bytes)" when anything was cut;
// "(empty)" when there is nothing.
std::string quoted_excerpt(const std::string& text);

}  // namespace matrix_bench
