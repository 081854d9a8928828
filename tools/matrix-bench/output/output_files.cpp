/*
 * Replaces files as a whole and tests directories before use. write_file_atomically fills a
 * temporary, gives it ordinary permissions, flushes it and renames it, in that order, because the
 * rename is what makes the text visible under the target's name. The helpers leave their reason in
 * errno, which is therefore copied before a later call can change it.
 */
#include "output_files.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace matrix_bench {

namespace fs = std::filesystem;

namespace {

// Creates a unique hidden file beside `target`; returns its descriptor and
// fills `name`.
int create_temporary_beside(const fs::path& target, std::string& name) {
    // A bare file name has an empty parent path, so the current directory stands in. Sharing the
    // target's directory lets rename work, which cannot cross file systems.
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Appended piecewise: GCC 12 warns falsely (-Wrestrict) on "." + string.
    std::string hidden_name(1, '.');
    hidden_name += target.filename().string();
    // For results.json the template is .results.json.XXXXXX; mkstemp replaces the X's inside name,
    // which the caller then renames or unlinks.
    hidden_name += ".XXXXXX";
    name = (directory / hidden_name).string();
    return ::mkstemp(name.data());
}

bool write_all(int fd, const std::string& text) {
    std::size_t written = 0;
    // write may take only part of the text, so each pass goes on after the bytes already written.
    while (written < text.size()) {
        const ssize_t got = ::write(fd, text.data() + written, text.size() - written);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(got);
    }
    return true;
}

// mkstemp makes the file private (0600); results are ordinary files.
mode_t ordinary_file_mode() {
    static const mode_t mode = [] {
        // umask can only be read by setting it, so the next call puts the old value back. A mask
        // of 022 gives 0666 & ~022 = 0644.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

void sync_directory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems refuse this on directories; the rename stands
    ::close(fd);
}

[[noreturn]] void fail(const fs::path& path, int error) {
    throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(error));
}

}  // namespace

void write_file_atomically(const fs::path& path, const std::string& text) {
    std::string temporary;
    const int fd = create_temporary_beside(path, temporary);
    if (fd < 0) fail(path, errno);
    const bool written =
        ::fchmod(fd, ordinary_file_mode()) == 0 && write_all(fd, text) && ::fsync(fd) == 0;
    const int write_error = errno;
    const bool closed = ::close(fd) == 0;
    const int close_error = errno;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // The first step that failed gives the reason; for rename, errno is read before unlink can
        // overwrite it.
        const int error = !written ? write_error : !closed ? close_error : errno;
        ::unlink(temporary.c_str());
        fail(path, error);
    }
    sync_directory(path.has_parent_path() ? path.parent_path() : fs::path("."));
}

std::optional<std::string> prepare_output_directory(const fs::path& directory) {
    const auto problem = [&directory](const std::string& reason) {
        return "cannot write results to " + directory.string() + ": " + reason;
    };
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) return problem(error.message());
    if (!fs::is_directory(directory, error)) return problem("not a directory");
    std::string probe = (directory / ".matrix-bench-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return problem(std::strerror(errno));
    // Some bytes are written too, because a full disk may still let an empty file be created.
    const bool written = write_all(fd, "probe\n");
    const int write_error = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!written) return problem(std::strerror(write_error));
    return std::nullopt;
}

}  // namespace matrix_bench
