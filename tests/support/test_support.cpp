#include "test_support.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "matrix-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::uint32_t bits_of(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float float_from_bits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string int32_image(std::int32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

std::string matrix_file_image(std::int32_t n, const std::vector<float>& values) {
    std::string bytes = int32_image(n);
    for (float value : values) bytes += int32_image(static_cast<std::int32_t>(bits_of(value)));
    return bytes;
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// Redirects `target_fd` in the child; only async-signal-safe calls here.
void redirect(int target_fd, const char* path, int flags) {
    const int fd = ::open(path, flags, 0644);
    if (fd < 0) ::_exit(127);
    ::dup2(fd, target_fd);
    ::close(fd);
}

}  // namespace

ProgramRun run_program(const fs::path& program, const fs::path& directory,
                       const RunOptions& options) {
    ScratchDir capture;
    const std::string out_path = (capture / "stdout").string();
    const std::string err_path = (capture / "stderr").string();
    const std::string program_path = fs::absolute(program).string();

    std::vector<std::string> argv_storage{program_path};
    argv_storage.insert(argv_storage.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (auto& argument : argv_storage) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (::chdir(directory.c_str()) != 0) ::_exit(127);
        if (!options.stdout_target) {
            redirect(STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        } else if (options.stdout_target->empty()) {
            ::close(STDOUT_FILENO);
        } else {
            redirect(STDOUT_FILENO, options.stdout_target->c_str(), O_WRONLY);
        }
        redirect(STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        if (options.address_space_limit) {
            const rlimit limit{*options.address_space_limit, *options.address_space_limit};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execv(program_path.c_str(), argv.data());
        ::_exit(127);
    }

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    ProgramRun run;
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (fs::exists(out_path)) run.out = read_file(out_path);
    run.err = read_file(err_path);
    return run;
}

}  // namespace test_support
