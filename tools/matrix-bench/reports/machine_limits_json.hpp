// The machine's limits and huge-page settings in results.json's machine
// record, and read back from a saved file (docs/reference.md, "The machine
// record").
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "run_context.hpp"

namespace matrix_bench {

nlohmann::json limits_json(const MachineLimits& limits);
// Nothing for a value that is not such a record (older files have none).
std::optional<MachineLimits> limits_from_json(const nlohmann::json& value);

nlohmann::json huge_page_settings_json(const HugePageSettings& settings);
HugePageSettings huge_page_settings_from_json(const nlohmann::json& value);

}  // namespace matrix_bench
