/*
 * Forks, executes and waits for one program, collecting its output streams in memory files instead
 * of pipes. The parent builds the path and the argument vector before the fork, the child only
 * redirects, sets its limit and executes, and the parent reads the files once wait4 has reaped the
 * child. A file does not fill up and block its writer as a pipe does, so nothing has to read while
 * the child runs.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace {

// An anonymous in-memory file that collects one stream of the child.
class CaptureFile {
public:
    // Close-on-exec keeps this descriptor out of the executed program; the copies made by dup2 do
    // not carry the flag and stay open.
    explicit CaptureFile(const char* name) : fd_(::memfd_create(name, MFD_CLOEXEC)) {
        if (fd_ < 0) throw std::runtime_error("cannot create a capture file");
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;
    ~CaptureFile() { ::close(fd_); }
    int fd() const { return fd_; }

    std::string contents() const {
        std::string text;
        char buffer[4096];
        ssize_t got;
        off_t offset = 0;
        // pread takes its own offset because the file position is shared with the child, whose
        // writes have left it at the end.
        while ((got = ::pread(fd_, buffer, sizeof buffer, offset)) > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
            offset += got;
        }
        return text;
    }

private:
    int fd_;
};

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void exec_child(const std::string& program, std::vector<char*>& argv,
                             const ChildOptions& options, int out_fd, int err_fd) {
    if (::chdir(options.working_directory.c_str()) != 0) ::_exit(127);
    if (!options.stdout_target) {
        ::dup2(out_fd, STDOUT_FILENO);
    } else if (options.stdout_target->empty()) {
        ::close(STDOUT_FILENO);
    } else {
        // Without O_CREAT the target must already exist; otherwise the child exits with 127.
        const int fd = ::open(options.stdout_target->c_str(), O_WRONLY);
        if (fd < 0) ::_exit(127);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    ::dup2(err_fd, STDERR_FILENO);
    if (options.address_space_limit) {
        const rlimit limit{*options.address_space_limit, *options.address_space_limit};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

}  // namespace

ChildRun run_child(const std::filesystem::path& program, const ChildOptions& options) {
    const CaptureFile out("child-stdout");
    const CaptureFile err("child-stderr");
    // Made absolute before the fork, since the child changes directory before execv resolves the
    // path.
    const std::string program_path = std::filesystem::absolute(program).string();
    std::vector<std::string> argument_storage{program_path};
    argument_storage.insert(argument_storage.end(), options.arguments.begin(),
                            options.arguments.end());
    // These pointers lead into argument_storage, which must not change between here and the exec.
    std::vector<char*> argv;
    for (std::string& argument : argument_storage) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot start " + program_path);
    if (pid == 0) exec_child(program_path, argv, options, out.fd(), err.fd());

    int status = 0;
    rusage usage{};
    // A signal handled in the parent can interrupt the wait with EINTR, and the child is then
    // still to be reaped.
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) throw std::runtime_error("lost the child process of " + program_path);
    }
    const auto end = std::chrono::steady_clock::now();

    ChildRun run;
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.out = out.contents();
    run.err = err.contents();
    run.wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
    run.peak_resident_kib = usage.ru_maxrss;
    return run;
}
