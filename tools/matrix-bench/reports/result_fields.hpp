// The fields of one build's result in one case, declared once: its key in
// results.json, its column in results.csv, its JSON type, how its value is
// taken from the figures and how a saved file's value is read back. The
// CSV writer, the JSON writer and the reader of saved results all walk this
// table, and a test checks docs/reference.md's table of keys against it.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>

#include "comparison.hpp"

namespace matrix_bench {

struct ResultField {
    // Its key in results.json, "outer.inner" for a key inside an object;
    // empty for a column of results.csv alone.
    std::string_view json_key;
    // Its column in results.csv; empty for a key of results.json alone.
    std::string_view csv_column;
    // Its JSON type as the reference names it: "string", "integer",
    // "number", "boolean", "array of numbers", with "or null" where null is
    // written.
    std::string_view type;
    // Its value, or nothing where it is absent (an empty cell in results.csv).
    std::optional<nlohmann::json> (*value)(const BuildFigures& figures);
    // What results.csv writes where it differs from `value`; none: `value`.
    std::optional<nlohmann::json> (*csv_value)(const BuildFigures& figures) = nullptr;
    // Reads a saved value back (nullptr where the key is absent); none for a
    // figure that `compare` works out again from the runs. Fields are read
    // in the table's order, so one may look at a field read before it.
    void (*read)(const nlohmann::json* saved, CaseResult& result) = nullptr;
};

// In the order of results.csv's columns.
std::span<const ResultField> result_fields();

}  // namespace matrix_bench
