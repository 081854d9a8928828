#include "executable_directory.hpp"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using matrix_bench::own_executable_directory;

// The test's own executable is found whatever argv[0] says, and a name that
// tells nothing gives "." on a system without /proc/self/exe.
TEST(ExecutableDirectory, FindsThisTestsOwnExecutable) {
    for (const char* argv0 : {static_cast<const char*>(nullptr), "", "no-such-name"}) {
        SCOPED_TRACE(argv0 == nullptr ? "(null)" : argv0);
        const fs::path directory = own_executable_directory(argv0);
        EXPECT_TRUE(fs::exists(directory / "executable_directory_test")) << directory;
    }
}

}  // namespace
