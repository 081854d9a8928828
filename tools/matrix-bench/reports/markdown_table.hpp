// A Markdown table with its columns aligned, so that it reads as plain text.
#pragma once

#include <string>
#include <vector>

namespace matrix_bench {

using TableRows = std::vector<std::vector<std::string>>;

// Cells may hold any text: a '|' is escaped and line breaks become spaces.
std::string markdown_table(const std::vector<std::string>& header, const TableRows& rows);

}  // namespace matrix_bench
