// A few helpers that build HTML from text, so that no page code writes a
// tag around unescaped text. Markup is kept apart from text by its type:
// Html comes from these helpers, from gnuplot's SVG (trusted_svg), or from a
// literal of the page's code that holds no text from elsewhere.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace matrix_bench {

struct Html {
    std::string markup;
};

// Attribute name (a literal of the page's code) -> value (any text).
using Attributes = std::vector<std::pair<std::string_view, std::string>>;

// Text, escaped.
Html text(std::string_view text);

// <tag attributes>children</tag>; the tag and attribute names are the
// caller's literals, the values are escaped.
Html element(std::string_view tag, const Attributes& attributes, const std::vector<Html>& children);
Html element(std::string_view tag, const Attributes& attributes, std::string_view content);
Html element(std::string_view tag, std::string_view content);

Html concatenated(const std::vector<Html>& parts);

// An SVG document that gnuplot wrote (gnuplot escapes the text it draws),
// without its XML declaration, to stand inside a page.
Html trusted_svg(std::string_view svg);

}  // namespace matrix_bench
