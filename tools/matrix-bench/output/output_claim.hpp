// Choosing, checking and locking the output directory of a run or a
// comparison before its first case, so that a refusal comes at once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "output_lock.hpp"

namespace matrix_bench {

struct OutputClaim {
    std::filesystem::path directory;  // where the results go
    OutputLock lock;
    std::vector<std::string> notes;  // a stale lock taken over, a link not updated
};

// With `requested`: that directory, created if need be, refused when
// another writer holds it or, unless `replace_earlier`, when it holds
// results.json already. Without: a new directory under `default_parent`
// (run_directory.hpp), with default_parent/latest pointing at it. The
// refusal's text names the directory and says what to do.
std::variant<OutputClaim, std::string> claim_output_directory(
    const std::optional<std::filesystem::path>& requested,
    const std::filesystem::path& default_parent, bool replace_earlier);

}  // namespace matrix_bench
