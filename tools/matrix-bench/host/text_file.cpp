/*
 * Reads whole files as text, giving nothing when they cannot be opened, and tests strings for
 * decimal digits.
 */
#include "text_file.hpp"

#include <fstream>
#include <sstream>

namespace matrix_bench {

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file makes this insertion fail, yet str() still returns an empty string.
    text << in.rdbuf();
    return text.str();
}

bool all_digits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace matrix_bench
