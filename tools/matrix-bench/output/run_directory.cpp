/*
 * Claims and reports on run directories through single file-system steps: mkdir claims a name and
 * rename swaps the link, so a name or link is never seen half made. Creating a directory throws on
 * failure, while the link and the check for earlier results hand a problem back as text and leave
 * the decision to the caller.
 */
#include "run_directory.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace matrix_bench {

namespace fs = std::filesystem;

std::string run_directory_name(std::chrono::system_clock::time_point start) {
    return fmt::format("{:%Y-%m-%dT%H-%M-%S}",
                       fmt::gmtime(std::chrono::system_clock::to_time_t(start)));
}

fs::path create_run_directory(const fs::path& parent, std::chrono::system_clock::time_point start) {
    fs::create_directories(parent);
    const std::string name = run_directory_name(start);
    for (int suffix = 1;; ++suffix) {
        const fs::path candidate =
            parent / (suffix == 1 ? name : fmt::format("{}-{}", name, suffix));
        // mkdir fails on a name taken, so two runs never share one.
        if (::mkdir(candidate.c_str(), 0777) == 0) return candidate;
        // Only a taken name moves on to the next suffix; another error, such as a missing
        // permission, would come back for every suffix and the loop would not end.
        if (errno != EEXIST)
            throw fs::filesystem_error("cannot create the run directory", candidate,
                                       std::error_code(errno, std::generic_category()));
    }
}

std::optional<std::string> point_latest_at(const fs::path& run) {
    const fs::path parent = run.parent_path().empty() ? fs::path(".") : run.parent_path();
    const fs::path latest = parent / "latest";
    // The process id keeps two processes on a host from sharing the temporary name. One left over
    // is unlinked first, since symlink fails on a name that exists.
    const fs::path temporary = parent / fmt::format(".latest.{}", ::getpid());
    ::unlink(temporary.c_str());
    // The link holds only the last part of the path, which resolves beside `latest`, so it still
    // works when the parent is moved.
    if (::symlink(run.filename().c_str(), temporary.c_str()) != 0 ||
        ::rename(temporary.c_str(), latest.c_str()) != 0) {
        // Taken before the unlink, which may overwrite errno.
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        return fmt::format("could not point {} at {}: {}", latest.string(), run.string(), reason);
    }
    return std::nullopt;
}

std::optional<std::string> earlier_results_problem(const fs::path& directory) {
    std::error_code error;
    if (!fs::exists(directory / "results.json", error)) return std::nullopt;
    return fmt::format(
        "{} holds the results of an earlier run (results.json): name another directory with "
        "-o, leave out -o for a new directory under results/, or add --force to replace them",
        directory.string());
}

}  // namespace matrix_bench
