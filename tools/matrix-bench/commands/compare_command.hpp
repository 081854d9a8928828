// The whole of `matrix-bench compare`: saved runs read back, set side by
// side against the first, the table printed and, with -o, every report
// written.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace matrix_bench {

struct CompareOptions {
    // Each FILE or NAME=FILE; a run's directory stands for its results.json.
    std::vector<std::string> files;
    std::filesystem::path output_directory;  // nothing written when empty
    bool force = false;                      // replace the results in it
};

// Exit statuses: 0 every case compared succeeded, 1 a case failed or no
// case is in the baseline and another file, 2 fewer than two files, a file
// that is not a results file, or an output directory refused.
int compare_command(const CompareOptions& options);

}  // namespace matrix_bench
