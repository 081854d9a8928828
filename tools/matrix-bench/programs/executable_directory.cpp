/*
 * Asks the platform for the running program's path first and turns to argv0 only when that gives
 * nothing. File-system errors land in one shared error_code, so a failed step leads to the next
 * source and finally to ".".
 */
#include "executable_directory.hpp"

#include <stdlib.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include <sstream>
#include <string>

namespace matrix_bench {

namespace fs = std::filesystem;

fs::path own_executable_directory(const char* argv0) {
    std::error_code error;
#if defined(__linux__)
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) return self.parent_path();
#elif defined(__APPLE__)
    std::uint32_t size = 0;
    ::_NSGetExecutablePath(nullptr, &size);
    // The call with a null buffer only stored the needed length in size, terminating NUL included;
    // passing c_str() below cuts the path at that NUL.
    std::string buffer(size, '\0');
    if (::_NSGetExecutablePath(buffer.data(), &size) == 0) {
        const fs::path self = fs::canonical(buffer.c_str(), error);
        if (!error) return self.parent_path();
    }
#endif
    if (argv0 == nullptr || *argv0 == '\0') return ".";
    const std::string name = argv0;
    if (name.find('/') != std::string::npos) {
        const fs::path self = fs::canonical(name, error);
        return error ? fs::path(".") : self.parent_path();
    }
    const char* path_variable = ::getenv("PATH");
    std::istringstream directories(path_variable != nullptr ? path_variable : "");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        // An empty entry in PATH, as between the colons of "/bin::/usr/bin", stands for the
        // current directory.
        const fs::path candidate = fs::path(directory.empty() ? "." : directory) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            const fs::path self = fs::canonical(candidate, error);
            if (!error) return self.parent_path();
        }
    }
    return ".";
}

}  // namespace matrix_bench
