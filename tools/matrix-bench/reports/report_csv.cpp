#include "report_csv.hpp"

#include <fmt/format.h>

#include <cstdint>

#include "result_fields.hpp"

namespace matrix_bench {

namespace {

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside. The text a "b", c becomes "a ""b"", c" while plain text passes unchanged.
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Numbers as fmt writes them (the shortest form that reads back the same),
// true and false as words, nothing for an absent value or null.
std::string csv_cell(const std::optional<nlohmann::json>& value) {
    if (!value || value->is_null()) return "";
    if (value->is_string()) return csv_field(value->get<std::string>());
    if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
    if (value->is_number_unsigned()) return fmt::format("{}", value->get<std::uint64_t>());
    if (value->is_number_integer()) return fmt::format("{}", value->get<std::int64_t>());
    if (value->is_number_float()) return fmt::format("{}", value->get<double>());
    return csv_field(value->dump());
}

// One line of cells, each given by `cell` for a field with a column.
template <typename Cell>
std::string csv_line(Cell cell) {
    std::string line;
    bool first = true;
    for (const ResultField& field : result_fields()) {
        if (field.csv_column.empty()) continue;
        if (!first) line += ',';
        line += cell(field);
        first = false;
    }
    return line + "\n";
}

}  // namespace

std::string results_csv(const ReportInput& input) {
    std::string csv =
        csv_line([](const ResultField& field) { return std::string(field.csv_column); });
    for (const CaseComparison& one_case : input.comparison.cases)
        for (const BuildFigures& figures : one_case.builds)
            csv += csv_line([&](const ResultField& field) {
                return csv_cell(field.csv_value ? field.csv_value(figures) : field.value(figures));
            });
    return csv;
}

}  // namespace matrix_bench
