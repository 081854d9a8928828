/*
 * Quotes a name byte by byte, one '_' per replaced byte, leaving bytes from 0x80 up as they are.
 */
#include "column_header.hpp"

namespace matrix_bench {

std::string column_header(const std::string& name) {
    std::string text = "\"";
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        text += c == '"' || c == '\\' || byte < 0x20 || byte == 0x7f ? '_' : c;
    }
    return text + "\"";
}

}  // namespace matrix_bench
