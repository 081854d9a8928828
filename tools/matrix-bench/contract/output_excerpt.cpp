#include "output_excerpt.hpp"

#include <fmt/format.h>

namespace matrix_bench {

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0 when there is none.
std::size_t utf8_length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the second byte's range
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // no overlong forms
        if (lead == 0xed) high = 0x9f;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) return 0;
    return length;
}

// Appends the character at `at` as shown, and returns the bytes it took:
// printable ASCII and valid UTF-8 as they are, any other byte as \xNN.
std::size_t append_shown(std::string& shown, const std::string& text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x20 && byte < 0x7f) {
        shown += text[at];
        return 1;
    }
    if (const std::size_t length = byte >= 0x80 ? utf8_length(text, at) : 0) {
        shown += text.substr(at, length);
        return length;
    }
    shown += fmt::format("\\x{:02x}", byte);
    return 1;
}

// The characters a quoted excerpt names as C does; empty for any other.
std::string_view c_escape(char c) {
    switch (c) {
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
    }
    return {};
}

}  // namespace

std::string output_excerpt(const std::string& output) {
    std::string excerpt;
    std::size_t at = 0, lines = 1;
    while (at < output.size() && at < excerpt_bytes) {
        const auto byte = static_cast<unsigned char>(output[at]);
        if (byte == '\n') {
            if (at + 1 == output.size()) {  // the last line's own line feed
                ++at;
                break;
            }
            if (lines == excerpt_lines) break;
            ++lines;
            excerpt += '\n';
            ++at;
        } else {
            at += append_shown(excerpt, output, at);
        }
    }
    if (at < output.size()) excerpt += fmt::format("\n[... {} more bytes]", output.size() - at);
    return excerpt;
}

std::string quoted_excerpt(const std::string& text) {
    if (text.empty()) return "(empty)";
    constexpr std::size_t longest = 120;
    std::string shown;
    int lines = 0;
    std::size_t at = 0;
    while (at < text.size() && shown.size() < longest && lines < 2) {
        if (const std::string_view named = c_escape(text[at]); !named.empty()) {
            shown += named;
            if (text[at++] == '\n') ++lines;
        } else {
            at += append_shown(shown, text, at);
        }
    }
    std::string result = "\"" + shown + "\"";
    if (at < text.size()) result += fmt::format(" ... ({} bytes)", text.size());
    return result;
}

}  // namespace matrix_bench
