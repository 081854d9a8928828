/*
 * Copies the whole stream buffer into a string; an empty file gives an empty string, not nothing.
 */
#include "text_file.hpp"

#include <fstream>
#include <sstream>

namespace matrix_bench {

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace matrix_bench
