/*
 * Builds markup by plain concatenation: text content and attribute values pass through
 * html_escape, while tags, attribute names and child markup are copied as they stand. The two text
 * overloads of element end in the one that takes children, so content is escaped once, where
 * text() turns it into Html.
 */
#include "html_elements.hpp"

#include "html_escape.hpp"

namespace matrix_bench {

Html text(std::string_view text) { return {html_escape(text)}; }

Html element(std::string_view tag, const Attributes& attributes,
             const std::vector<Html>& children) {
    // Appended piece by piece: g++ 12 gives a false -Wrestrict for "<" + string.
    std::string markup = "<";
    markup += tag;
    for (const auto& [name, value] : attributes) {
        markup += ' ';
        markup += name;
        markup += "=\"";
        markup += html_escape(value);
        markup += '"';
    }
    markup += '>';
    for (const Html& child : children) markup += child.markup;
    markup += "</";
    markup += tag;
    markup += '>';
    return {markup};
}

Html element(std::string_view tag, const Attributes& attributes, std::string_view content) {
    return element(tag, attributes, std::vector<Html>{text(content)});
}

Html element(std::string_view tag, std::string_view content) { return element(tag, {}, content); }

Html concatenated(const std::vector<Html>& parts) {
    std::string markup;
    for (const Html& part : parts) markup += part.markup;
    return {markup};
}

// Drops all that stands before the first "<svg". Input without one gives empty markup; the test
// for npos is needed because substr would throw on it.
Html trusted_svg(std::string_view svg) {
    const std::size_t start = svg.find("<svg");
    return {std::string(start == std::string_view::npos ? std::string_view() : svg.substr(start))};
}

}  // namespace matrix_bench
