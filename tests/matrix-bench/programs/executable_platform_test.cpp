// An executable's platform from its ELF header, and the default NaN its
// results hold; a script runs where its interpreter does, on this host.
#include "executable_platform.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

using namespace matrix_bench;

namespace {

using test_support::write_file;

// The first 20 bytes of an ELF header: magic, class, byte order, version,
// padding, e_type (executable), then e_machine.
std::string elf_header(unsigned char elf_class, unsigned char order, std::uint16_t machine) {
    std::string bytes =
        "\x7f"
        "ELF";
    bytes += static_cast<char>(elf_class);
    bytes += static_cast<char>(order);
    bytes += '\x01';
    bytes += std::string(9, '\0');
    const bool big = order == 2;
    bytes += big ? std::string("\0\x02", 2) : std::string("\x02\0", 2);
    const char low = static_cast<char>(machine & 0xff), high = static_cast<char>(machine >> 8);
    bytes += big ? std::string{high, low} : std::string{low, high};
    return bytes + std::string(40, '\0');
}

TEST(ExecutablePlatform, FromTheElfMachineOrThisHostForAScript) {
    const test_support::ScratchDir directory;
    const struct {
        const char* what;
        std::string bytes;
        std::string name;
        std::uint32_t default_nan;
    } cases[] = {
        {"x86-64", elf_header(2, 1, 62), "x86-64", 0xFFC00000},
        {"i386", elf_header(1, 1, 3), "x86", 0xFFC00000},
        {"aarch64", elf_header(2, 1, 183), "aarch64", 0x7FC00000},
        {"ppc64, big-endian", elf_header(2, 2, 21), "ppc64", 0x7FC00000},
        {"unknown machine", elf_header(2, 1, 9999), "ELF machine 9999", 0x7FC00000},
        {"script", "#!/bin/sh\nexec qemu-aarch64 prog\n", "this host", host_default_nan()},
        {"empty", "", "this host", host_default_nan()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(directory / "program", c.bytes);
        const ExecutablePlatform platform = executable_platform(directory / "program");
        EXPECT_EQ(platform.name, c.name);
        EXPECT_EQ(platform.default_nan, c.default_nan);
    }
}

TEST(ExecutablePlatform, ThisHostsOwnExecutablesHaveItsDefaultNan) {
    EXPECT_EQ(executable_platform("/proc/self/exe").default_nan, host_default_nan());
}

}  // namespace
