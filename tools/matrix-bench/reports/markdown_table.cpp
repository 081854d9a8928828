/*
 * Copies header and rows into one grid, makes every cell fit for a table line, measures the
 * columns and then prints the lines. Cleaning comes before measuring because an escaped '|' is one
 * character longer.
 */
#include "markdown_table.hpp"

#include <algorithm>

namespace matrix_bench {

namespace {

std::string cell_text(const std::string& text) {
    std::string cell;
    for (char c : text) {
        if (c == '|')
            cell += "\\|";
        else if (c == '\n' || c == '\r' || c == '\t')
            cell += ' ';
        else
            cell += c;
    }
    return cell;
}

// Characters as a terminal shows them: UTF-8 continuation bytes take no room.
std::size_t display_width(const std::string& text) {
    // Continuation bytes have 10 as their top bits: "±" is the bytes C2 B1, of which only C2
    // counts, giving a width of 1.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

std::string markdown_table(const std::vector<std::string>& header, const TableRows& rows) {
    std::vector<std::vector<std::string>> cells{header};
    for (const auto& row : rows) cells.push_back(row);
    for (auto& row : cells) {
        // Short rows gain empty cells and surplus cells are cut off, so that every index into
        // widths is valid.
        row.resize(header.size());
        for (auto& cell : row) cell = cell_text(cell);
    }
    std::vector<std::size_t> widths(header.size(), 3);
    for (const auto& row : cells)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], display_width(row[c]));
    const auto line = [&](const std::vector<std::string>& row) {
        std::string text = "|";
        for (std::size_t c = 0; c < row.size(); ++c)
            text += " " + row[c] + std::string(widths[c] - display_width(row[c]), ' ') + " |";
        return text + "\n";
    };
    std::string table = line(cells.front());
    std::vector<std::string> rule;
    for (std::size_t width : widths) rule.push_back(std::string(width, '-'));
    table += line(rule);
    for (std::size_t r = 1; r < cells.size(); ++r) table += line(cells[r]);
    return table;
}

}  // namespace matrix_bench
