/*
 * Turns the results into one JSON object by walking the declared document fields; a field that
 * gives no value leaves its key out, not null.
 */
#include "report_json.hpp"

#include <nlohmann/json.hpp>

#include "document_fields.hpp"

namespace matrix_bench {

nlohmann::json results_document(const ReportInput& input) {
    nlohmann::json document = nlohmann::json::object();
    for (const DocumentField& field : document_fields())
        if (auto value = field.value(input)) document[std::string(field.json_key)] = *value;
    return document;
}

std::string results_json(const ReportInput& input) {
    return results_document(input).dump(2) + "\n";
}

}  // namespace matrix_bench
