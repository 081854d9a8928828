// What an executable records about the compiler that made it, read from its
// own headers. GCC and clang write their version into the ELF section
// ".comment"; MinGW-w64's GCC writes "GCC: (...)" strings into ".rdata" of a
// PE file. Switches are recorded in ".GCC.command.line" by GCC's
// -frecord-gcc-switches ("GNU C++17 12.2.0 -O2", as in its debug
// information's DW_AT_producer strings, read from ".debug_str" where the
// section is missing) and by clang's -frecord-command-line (the whole
// command line); this project's builds ask for them. Those are read from ELF
// files only: a PE file's debug information also holds that of the MinGW
// runtime, whose switches are not the program's. Mach-O files are not
// read (they have no comment section); they, and every file not understood,
// give nothing. A build whose programs say nothing of the kind (Go's, or a
// launcher script that starts a runtime) can say it in a record beside them,
// read_build_record below, which provenance.hpp prefers.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace matrix_bench {

struct CompilerRecord {
    // Distinct in the order found; several when objects from different
    // compilers were linked, but never GCC's beside another on ELF: there
    // it comes from the C runtime's start files, not from the program.
    std::vector<std::string> compilers;
    std::vector<std::string> switches;  // distinct producer switches, empty when not recorded
};

// Nothing recorded (both lists empty) for a file that cannot be read or
// parsed; never throws.
CompilerRecord read_compiler_record(const std::filesystem::path& executable);

// What a build of the ports writes beside its programs, in a text file of
// `key: value` lines: "compiler: javac 17.0.15, OpenJDK 17.0.15",
// "flags: javac --release 17; run with: no options", and for each program
// that a launcher script starts "runs dense-product: classes/A.class ...",
// the files it runs, relative to the directory. Blank lines, lines starting
// with '#', lines without ": ", unknown keys and a "runs" naming no file are
// skipped; a key given twice keeps its last value.
struct BuildRecord {
    std::string compiler;                                  // empty when not given
    std::string flags;                                     // empty when not given
    std::map<std::string, std::vector<std::string>> runs;  // program name, files
};

inline constexpr const char* build_record_name = "build-record.txt";

// Nothing when the directory holds no readable build_record_name; never throws.
std::optional<BuildRecord> read_build_record(const std::filesystem::path& directory);

}  // namespace matrix_bench
