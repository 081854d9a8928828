/*
 * Settles the directory in a fixed order: choose or create it, prove it writable, lock it, and
 * only then look for earlier results or move the latest link. A step that refuses returns its text
 * as the string alternative; otherwise the caller gets a claim that holds the lock.
 */
#include "output_claim.hpp"

#include <chrono>

#include "output_files.hpp"
#include "run_directory.hpp"

namespace matrix_bench {

namespace fs = std::filesystem;

std::variant<OutputClaim, std::string> claim_output_directory(
    const std::optional<fs::path>& requested, const fs::path& default_parent,
    bool replace_earlier) {
    fs::path directory;
    if (requested) {
        directory = *requested;
    } else {
        if (const auto problem = prepare_output_directory(default_parent)) return *problem;
        try {
            directory = create_run_directory(default_parent, std::chrono::system_clock::now());
        } catch (const fs::filesystem_error& error) {
            return "cannot write results to " + error.path1().string() + ": " +
                   error.code().message();
        }
    }
    if (const auto problem = prepare_output_directory(directory)) return *problem;
    auto locked = lock_output_directory(directory);
    if (auto* refusal = std::get_if<std::string>(&locked)) return std::move(*refusal);
    LockTaken& taken = std::get<LockTaken>(locked);
    // The claim owns the lock from here, so returning a problem below releases it through
    // OutputLock's destructor.
    OutputClaim claim{directory, std::move(taken.lock), {}};
    if (taken.note) claim.notes.push_back(*taken.note);
    if (requested) {
        // Checked under the lock: no other run can be writing one meanwhile.
        if (!replace_earlier)
            if (const auto problem = earlier_results_problem(directory)) return *problem;
    } else if (const auto problem = point_latest_at(directory)) {
        // A link that cannot be updated costs only a note; the claimed directory stays usable.
        claim.notes.push_back("warning: " + *problem);
    }
    return claim;
}

}  // namespace matrix_bench
