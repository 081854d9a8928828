// What an executable records about the compiler that made it, read from its
// own headers. GCC and clang write their version into the ELF section
// ".comment"; MinGW-w64's GCC writes "GCC: (...)" strings into ".rdata" of a
// PE file. Switches are recorded only in debug information and only by GCC
// with -grecord-gcc-switches (on by default with -g): its DW_AT_producer
// strings ("GNU C++17 12.2.0 -O2 -g") lie in ".debug_str". Those are read
// from ELF files only: a PE file's debug information also holds that of the
// MinGW runtime, whose switches are not the program's. Mach-O files are not
// read (they have no comment section); they, and every file not understood,
// give nothing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace matrix_bench {

struct CompilerRecord {
    // Distinct in the order found; several when objects from different
    // compilers were linked (the C runtime's start files bring their own).
    std::vector<std::string> compilers;
    std::vector<std::string> switches;  // distinct producer switches, empty when not recorded
};

// Nothing recorded (both lists empty) for a file that cannot be read or
// parsed; never throws.
CompilerRecord read_compiler_record(const std::filesystem::path& executable);

}  // namespace matrix_bench
