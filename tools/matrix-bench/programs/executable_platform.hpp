// The platform an executable runs on, read from its ELF header, and what
// the results of its programs depend on it for: the default NaN, the bits
// that an invalid operation such as inf - inf or inf · 0 gives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace matrix_bench {

struct ExecutablePlatform {
    std::string name;  // "x86-64", "aarch64", ...; "this host" for a script
    std::uint32_t default_nan = 0;
};

// The platform of `executable`: from its ELF header's machine, or for a
// script (or anything else that is no ELF file) this host's, where its
// interpreter runs. x86 makes the default NaN FFC00000 (its sign set);
// ARM, RISC-V, POWER and the others 7FC00000.
ExecutablePlatform executable_platform(const std::filesystem::path& executable);

// This host's default NaN, as its own arithmetic makes it.
std::uint32_t host_default_nan();

}  // namespace matrix_bench
