#include "exit_memory.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "interrupts.hpp"

#if defined(__linux__)
#include <sched.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#endif

namespace matrix_bench {

std::optional<HugePageUse> huge_page_use(const std::string& smaps) {
    std::istringstream lines(smaps);
    std::string line;
    HugePageUse use;
    bool any = false;
    while (std::getline(lines, line)) {
        constexpr std::string_view huge = "AnonHugePages:";
        constexpr std::string_view flags = "VmFlags:";
        if (line.rfind(huge, 0) == 0) {
            any = true;
            use.huge_page_kib += std::atol(line.c_str() + huge.size());
        } else if (line.rfind(flags, 0) == 0) {
            std::istringstream words(line.substr(flags.size()));
            std::string word;
            while (words >> word) use.advised = use.advised || word == "hg";
        }
    }
    if (!any) return std::nullopt;
    return use;
}

#if defined(__linux__)

namespace {

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void exec_traced(const std::string& path, const ExitMemoryOptions& options) {
    ::setpgid(0, 0);
    if (options.cpu) {
        cpu_set_t only;
        CPU_ZERO(&only);
        CPU_SET(*options.cpu, &only);
        ::sched_setaffinity(0, sizeof only, &only);
    }
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::chdir(options.working_directory.c_str()) != 0) ::_exit(127);
    for (int stream = 0; stream <= 2; ++stream) ::dup2(null, stream);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(127);
    char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    ::execv(path.c_str(), arguments);
    ::_exit(127);
}

// Waits for the child's next stop or end until `deadline`; false when the
// deadline passed first.
bool wait_until(pid_t child, int& status, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) return true;
        if (done < 0) return false;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::optional<std::string> read_whole(const std::string& path) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The number of the system call the stopped child is in, from
// /proc/<pid>/syscall ("11 0x7f..."); nothing where it is in none.
std::optional<long> system_call_of(pid_t child) {
    const auto text = read_whole("/proc/" + std::to_string(child) + "/syscall");
    if (!text || text->empty() || !std::isdigit(static_cast<unsigned char>(text->front())))
        return std::nullopt;
    return std::atol(text->c_str());
}

// Keeps the most huge pages seen so far.
void look_at_smaps(pid_t child, std::optional<HugePageUse>& most) {
    const auto smaps = read_whole("/proc/" + std::to_string(child) + "/smaps");
    if (!smaps) return;
    const auto use = huge_page_use(*smaps);
    if (!use) return;
    if (!most) most = HugePageUse{};
    most->huge_page_kib = std::max(most->huge_page_kib, use->huge_page_kib);
    most->advised = most->advised || use->advised;
}

// Follows the traced child from its exec to its end, reading its smaps
// before each munmap and at its exit; nothing where it did not end before
// the deadline.
std::optional<HugePageUse> follow(pid_t child, std::chrono::steady_clock::time_point deadline) {
    constexpr int system_call_stop = SIGTRAP | 0x80;  // with PTRACE_O_TRACESYSGOOD
    std::optional<HugePageUse> most;
    int status = 0;
    bool first = true;  // the first stop is at the exec
    while (wait_until(child, status, deadline)) {
        if (!WIFSTOPPED(status)) return most;  // it has ended
        int pass_on = 0;
        if (first) {
            first = false;
            ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
                     PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC |
                         PTRACE_O_EXITKILL);
        } else if (WSTOPSIG(status) == system_call_stop) {
            if (system_call_of(child) == SYS_munmap) look_at_smaps(child, most);
        } else if (status >> 16 == PTRACE_EVENT_EXIT) {
            look_at_smaps(child, most);
        } else if (status >> 16 == 0) {
            // A signal of its own, delivered; another event (a later exec,
            // as a script's) delivers nothing.
            pass_on = WSTOPSIG(status);
        }
        ::ptrace(PTRACE_SYSCALL, child, nullptr,
                 reinterpret_cast<void*>(static_cast<long>(pass_on)));
    }
    return std::nullopt;
}

}  // namespace

std::optional<HugePageUse> huge_pages_held(const std::filesystem::path& program,
                                           const ExitMemoryOptions& options) {
    // The child changes directory before it execs.
    const std::string path = std::filesystem::absolute(program).string();
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) exec_traced(path, options);
    // A group of its own, as every program run has: an interrupt kills it,
    // and so does the end of the run, with all the program started.
    ::setpgid(child, child);
    running_child_group.store(child);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(options.timeout_seconds));
    const std::optional<HugePageUse> use = follow(child, deadline);
    running_child_group.store(0);
    ::kill(-child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return use;
}

#else

std::optional<HugePageUse> huge_pages_held(const std::filesystem::path&, const ExitMemoryOptions&) {
    return std::nullopt;
}

#endif

}  // namespace matrix_bench
