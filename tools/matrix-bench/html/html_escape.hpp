// The one place where text becomes HTML: every piece of text that reaches a
// page (build names, directories, compiler strings, notes, a program's
// output) passes through html_escape, by way of the helpers in
// html_elements.hpp.
#pragma once

#include <string>
#include <string_view>

namespace matrix_bench {

// & < > " ' as character references: safe as element content and as a
// quoted attribute value.
std::string html_escape(std::string_view text);

}  // namespace matrix_bench
