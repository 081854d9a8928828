// The keys of results.json around its results, declared once: its key, how
// its value is made from a report's input and how a saved file's value is
// read back into a SavedRun. The JSON writer and the reader of saved results
// walk this table, as they walk result_fields.hpp's for each result, and a
// test checks docs/reference.md's table of keys against it.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>

#include "report_input.hpp"
#include "saved_results.hpp"

namespace matrix_bench {

struct DocumentField {
    std::string_view json_key;
    // Its value, or nothing where the key is not written (a run's own
    // records in a comparison).
    std::optional<nlohmann::json> (*value)(const ReportInput& input);
    // Reads a saved value back (nullptr where the key is absent); none for
    // a key that `compare` works out again or does not use. Keys are read
    // in the table's order, so one may look at a key read before it.
    void (*read)(const nlohmann::json* saved, SavedRun& run) = nullptr;
};

// In the order of docs/reference.md's table.
std::span<const DocumentField> document_fields();

}  // namespace matrix_bench
