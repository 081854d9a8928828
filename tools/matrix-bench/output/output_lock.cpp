/*
 * Guards an output directory with a lock file that carries both a flock and a text naming host,
 * pid and start time. lock_output_directory opens the file, tries the flock, checks that the path
 * still names that file, judges any text left in it and writes its own. The OutputLock it returns
 * keeps the descriptor open and removes the file at the end. Where flock does not work, the text
 * and a look at the pid decide.
 */
#include "output_lock.hpp"

#include <fcntl.h>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>

#include "system_state.hpp"

namespace matrix_bench {

namespace fs = std::filesystem;

namespace {

std::string now_utc() {
    return fmt::format(
        "{:%Y-%m-%dT%H:%M:%SZ}",
        fmt::gmtime(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())));
}

std::string read_all(int fd) {
    std::string text;
    char buffer[512];
    off_t offset = 0;
    // pread takes its own offset, so the descriptor's position does not matter; an error ends the
    // loop as the end of the file does, keeping the text read so far.
    for (ssize_t got; (got = ::pread(fd, buffer, sizeof buffer, offset)) > 0; offset += got)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

bool write_holder(int fd, const std::string& text) {
    // Emptied first, or a shorter text would leave the tail of a longer one behind it.
    return ::ftruncate(fd, 0) == 0 &&
           ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
           ::fsync(fd) == 0;
}

// Whether `fd` is still the file at `path`: a writer that ends removes the
// file, and one that opened it just before would lock a file nobody sees.
bool still_at_path(int fd, const fs::path& path) {
    struct stat open_file {};
    struct stat named {};
    return ::fstat(fd, &open_file) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

bool process_exists(long pid) {
    // Signal 0 delivers nothing and only checks the target; EPERM means that the process exists
    // but may not be signalled. Pids of 0 and below are ruled out first, as kill takes them for
    // groups of processes.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::string holder_words(const std::optional<LockHolder>& holder) {
    if (!holder) return "another matrix-bench";
    return fmt::format("matrix-bench (pid {} on host {}, since {})", holder->pid, holder->host,
                       holder->started);
}

std::string in_use(const fs::path& directory, const std::optional<LockHolder>& holder) {
    return fmt::format(
        "{} is in use by {}: choose another output directory, or wait for that run to end",
        directory.string(), holder_words(holder));
}

}  // namespace

std::string lock_text(const LockHolder& holder) {
    return fmt::format("host: {}\npid: {}\nstarted: {}\n", holder.host, holder.pid, holder.started);
}

std::optional<LockHolder> parse_lock_text(const std::string& text) {
    LockHolder holder;
    std::istringstream lines(text);
    bool has_host = false, has_pid = false;
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first colon followed by a space, so a value such as 10:20:30 keeps its own
        // colons.
        const auto colon = line.find(": ");
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        const std::string value = line.substr(colon + 2);
        if (key == "host") {
            holder.host = value;
            has_host = true;
        } else if (key == "pid") {
            try {
                holder.pid = std::stol(value);
                has_pid = true;
            } catch (const std::exception&) {
                return std::nullopt;
            }
        } else if (key == "started") {
            holder.started = value;
        }
    }
    // A text without host or pid counts as unreadable; a missing start time only leaves that field
    // empty.
    if (!has_host || !has_pid) return std::nullopt;
    return holder;
}

OutputLock::OutputLock(OutputLock&& other) noexcept
    : fd_(other.fd_), file_(std::move(other.file_)) {
    // The descriptor marks ownership: at -1 the moved-from object's destructor does nothing, so
    // the file is not removed while the new owner holds it.
    other.fd_ = -1;
}

OutputLock::~OutputLock() {
    if (fd_ < 0) return;
    // Removed while still locked: whoever opens it next makes a new one.
    ::unlink(file_.c_str());
    ::close(fd_);
}

std::variant<LockTaken, std::string> lock_output_directory(const fs::path& directory) {
    const fs::path file = directory / lock_file_name;
    const std::string host = host_name();
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Close-on-exec: a program run must not inherit, and so keep, the lock.
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return fmt::format("cannot lock {}: {}", directory.string(), std::strerror(errno));
        bool flocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!flocked && errno == EWOULDBLOCK) {
            // The holder may have locked the file but not yet written its lines; then parsing
            // gives nothing and the message says "another matrix-bench".
            const auto holder = parse_lock_text(read_all(fd));
            ::close(fd);
            return in_use(directory, holder);
        }
        // Any other error: flock is not supported here; the text decides alone.
        if (!still_at_path(fd, file)) {
            ::close(fd);
            // The opened file was removed or replaced meanwhile; the next attempt opens or creates
            // the one now at the path.
            continue;
        }
        std::optional<std::string> note;
        const std::string previous = read_all(fd);
        if (!previous.empty()) {
            const auto holder = parse_lock_text(previous);
            // A pid cannot be looked up on another host, so this refuses even when the flock was
            // granted.
            if (holder && holder->host != host) {
                ::close(fd);
                return fmt::format(
                    "{} is in use by {}; a lock from another host is never taken over: if "
                    "that run has ended, remove {}",
                    directory.string(), holder_words(holder), file.string());
            }
            // A live pid refuses the directory only when there is no flock to go by. With the
            // flock granted the earlier holder has let go, and the pid may since belong to another
            // process.
            if (holder && !flocked && process_exists(holder->pid)) {
                ::close(fd);
                return in_use(directory, holder);
            }
            note = holder
                       ? fmt::format(
                             "took over the lock on {} left by pid {} on this host "
                             "(since {}), which {}",
                             directory.string(), holder->pid, holder->started,
                             process_exists(holder->pid) ? "no longer holds it" : "has ended")
                       : fmt::format("took over an unreadable lock file in {}", directory.string());
        }
        if (!write_holder(fd, lock_text({host, static_cast<long>(::getpid()), now_utc()}))) {
            const int error = errno;
            ::close(fd);
            return fmt::format("cannot lock {}: {}", directory.string(), std::strerror(error));
        }
        return LockTaken{OutputLock(fd, file), note};
    }
    return fmt::format("cannot lock {}: its lock file keeps changing", directory.string());
}

}  // namespace matrix_bench
