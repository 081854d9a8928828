// A case's files from its first occasion to its last: its scratch
// directory, the inputs generated once, each build's working directory
// holding links to them and renamed before each varied run to the name its
// setup draws (setup_variation.hpp), and the check of the inputs and of
// every build's result after the runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "case_result.hpp"
#include "programs.hpp"
#include "scratch_directory.hpp"
#include "setup_variation.hpp"

namespace matrix_bench {

// Where one run goes: its working directory, and its setup (none: not
// varied, as for the warm-up).
struct RunPlacement {
    std::filesystem::path directory;
    std::optional<RunSetup> setup;
};

class CaseWorkspace {
public:
    // Makes the scratch directory under `parent` (throws, naming it, when
    // that fails).
    CaseWorkspace(const std::filesystem::path& parent, Program program, std::int32_t n,
                  std::uint64_t seed);

    // Why the inputs and a result per build would not fit the free space,
    // or nothing.
    std::optional<std::string> lack_of_room(std::size_t builds) const;
    // Writes the inputs, once for every build.
    void write_inputs();
    // Gives the next build its working directory, linked to the inputs.
    void add_build();

    // Where build `build`'s next run goes; a varied run draws its setup and
    // finds the directory renamed to it.
    RunPlacement place_run(std::size_t build, bool varied);

    // Checks the inputs and judges every build's last result, `results` in
    // the builds' order.
    void verify(std::vector<CaseResult>& results);

private:
    struct BuildDirectory {
        std::string stem;                 // the fixed start of its name
        std::filesystem::path directory;  // its name now: it varies by run
        std::string judged_digest;        // of the result its verdict was given on
    };

    Program program_;
    std::int32_t n_;
    std::uint64_t seed_;
    std::filesystem::path parent_;
    ScratchDirectory scratch_;
    std::vector<std::string> files_;
    std::map<std::string, std::string> generated_;  // each input's digest
    std::vector<BuildDirectory> builds_;
    SetupVariation variation_;
};

}  // namespace matrix_bench
