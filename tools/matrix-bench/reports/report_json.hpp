// results.json: the machine, the builds with their provenance, and every
// result with its runs, its verdict and its relation to the baseline; its
// keys are declared in document_fields.hpp and result_fields.hpp.
#pragma once

// The declarations alone: most includers want only the text; the few that
// look into the document include <nlohmann/json.hpp> themselves.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "report_input.hpp"

namespace matrix_bench {

// Version of the layout, written as "format_version". Files without it are
// from before builds were compared; saved_format.hpp reads them as this one.
inline constexpr int results_format_version = 2;

// The document, for readers that look into it; results_json is its text.
nlohmann::json results_document(const ReportInput& input);
std::string results_json(const ReportInput& input);

}  // namespace matrix_bench
