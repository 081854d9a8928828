// The huge pages a program held: an smaps read, and a traced run to its end.
#include "exit_memory.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.hpp"

using namespace matrix_bench;

namespace {

TEST(ExitMemory, HugePagesAndTheirAdviceFromAnSmaps) {
    const std::string smaps =
        "7f0000000000-7f0000400000 rw-p 00000000 00:00 0\n"
        "Size:               4096 kB\n"
        "AnonHugePages:      4096 kB\n"
        "VmFlags: rd wr mr mw me ac hg\n"
        "7f0000400000-7f0000600000 rw-p 00000000 00:00 0\n"
        "AnonHugePages:      2048 kB\n"
        "VmFlags: rd wr mr mw me ac\n";
    const auto use = huge_page_use(smaps);
    ASSERT_TRUE(use);
    EXPECT_EQ(use->huge_page_kib, 6144);
    EXPECT_TRUE(use->advised);

    const auto plain = huge_page_use("AnonHugePages: 0 kB\nVmFlags: rd wr high\n");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->huge_page_kib, 0);
    EXPECT_FALSE(plain->advised);  // "high" is no "hg"
    EXPECT_FALSE(huge_page_use(""));
}

#if defined(__linux__)
// A program run to its end is read where it stops; one that cannot be
// started gives nothing.
TEST(ExitMemory, ATracedRunIsReadAtItsExit) {
    ExitMemoryOptions options;
    options.working_directory = "/";
    const auto use = huge_pages_held("/bin/true", options);
    ASSERT_TRUE(use);
    EXPECT_GE(use->huge_page_kib, 0);
    EXPECT_FALSE(huge_pages_held("/no/such/program", options));
}

// A script that execs its program is followed through the exec, not killed
// by the trap that a traced exec raises.
TEST(ExitMemory, AScriptIsFollowedThroughItsExec) {
    const test_support::ScratchDir dir;
    const std::filesystem::path script = dir.path() / "program.sh";
    test_support::write_file(script, "#!/bin/sh\nexec /bin/sh -c 'echo done > done.txt'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ExitMemoryOptions options;
    options.working_directory = dir.path();
    EXPECT_TRUE(huge_pages_held(script, options));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "done.txt"));
}
#endif

}  // namespace
