/*
 * Reads just enough of a file to tell an ELF executable's machine and looks that up in a small
 * table for its name and default NaN. Whatever is not ELF gets the NaN that this host computes for
 * itself.
 */
#include "executable_platform.hpp"

#include <elf.h>

#include <array>
#include <bit>
#include <fstream>
#include <limits>

namespace matrix_bench {

namespace {

constexpr std::uint32_t x86_default_nan = 0xFFC00000;
constexpr std::uint32_t other_default_nan = 0x7FC00000;

struct KnownMachine {
    std::uint16_t machine;
    const char* name;
    std::uint32_t default_nan;
};

constexpr std::array<KnownMachine, 6> known_machines{{
    {EM_X86_64, "x86-64", x86_default_nan},
    {EM_386, "x86", x86_default_nan},
    {EM_AARCH64, "aarch64", other_default_nan},
    {EM_ARM, "arm", other_default_nan},
    {EM_RISCV, "riscv", other_default_nan},
    {EM_PPC64, "ppc64", other_default_nan},
}};

}  // namespace

std::uint32_t host_default_nan() {
    // volatile: computed by this machine at run time, not folded by the compiler.
    volatile float infinity = std::numeric_limits<float>::infinity();
    const float nan = infinity - infinity;
    return std::bit_cast<std::uint32_t>(nan);
}

ExecutablePlatform executable_platform(const std::filesystem::path& executable) {
    // Twenty bytes: the 16 of e_ident, then e_type and e_machine. A shorter or unreadable file
    // leaves the stream failed, so it counts as not ELF.
    std::array<unsigned char, EI_NIDENT + 4> header{};
    std::ifstream in(executable, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    const bool elf = in && std::equal(header.begin(), header.begin() + SELFMAG, ELFMAG);
    if (!elf) return {"this host", host_default_nan()};
    // e_machine follows e_type, both 16 bits in the file's own byte order.
    const unsigned char low = header[EI_NIDENT + 2], high = header[EI_NIDENT + 3];
    // The name low fits little-endian files: x86-64 is 62, stored as 3E 00, giving (0 << 8) |
    // 0x3E. In a big-endian file the first byte is the high one, so the shifts swap.
    const auto machine = static_cast<std::uint16_t>(
        header[EI_DATA] == ELFDATA2MSB ? (low << 8) | high : (high << 8) | low);
    for (const KnownMachine& known : known_machines)
        if (known.machine == machine) return {known.name, known.default_nan};
    return {"ELF machine " + std::to_string(machine), other_default_nan};
}

}  // namespace matrix_bench
