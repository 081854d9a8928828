// The compiler and switches read from real executables: the project's own
// programs, and small ones compiled here by every compiler that is installed.
#include "compiler_record.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "test_support.hpp"

using namespace matrix_bench;
using namespace test_support;

namespace {

// Asks whether this process may execute the file, so tests can skip or pass over a compiler the
// host lacks instead of failing on it.
bool installed(const fs::path& compiler) { return ::access(compiler.c_str(), X_OK) == 0; }

// Compiles a small program; fails the test when the compiler does.
fs::path compile(const fs::path& dir, const fs::path& compiler, const std::string& output,
                 std::vector<std::string> switches) {
    // Written afresh on each call, so one directory can serve several compilations as long as
    // their output names differ.
    write_file(dir / "hello.cpp", "#include <cstdio>\nint main() { std::puts(\"hi\"); }\n");
    RunOptions options;
    options.arguments = std::move(switches);
    // The caller's switches come first, then the source and output as relative names, so the
    // recorded command line can hold "hello" only through these two.
    options.arguments.insert(options.arguments.end(), {"hello.cpp", "-o", output});
    const ProgramRun run = run_program(compiler, dir, options);
    // ASSERT_EQ would not compile here, because its return carries no value. After a failed
    // compilation the path is still returned and the caller goes on to read it.
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return dir / output;
}

// Matches part anywhere inside one of the texts, so a check need not know the version that
// surrounds it.
bool contains(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(CompilerRecord, TheProjectsOwnProgramsNameTheirCompiler) {
    const CompilerRecord record = read_compiler_record(fs::path(PROGRAM_DIR) / "dense-product");
    // PROGRAM_DIR may have been built by either compiler, so one match is enough.
    EXPECT_TRUE(contains(record.compilers, "GCC: (") || contains(record.compilers, "clang"))
        << ::testing::PrintToString(record.compilers);
}

TEST(CompilerRecord, GccSwitchesOnlyWithDebugInformation) {
    if (!installed("/usr/bin/g++")) GTEST_SKIP() << "no g++";
    ScratchDir dir;
    const CompilerRecord with_debug =
        read_compiler_record(compile(dir.path(), "/usr/bin/g++", "debug", {"-O1", "-g"}));
    EXPECT_TRUE(contains(with_debug.compilers, "GCC: ("))
        << ::testing::PrintToString(with_debug.compilers);
    // One source file was compiled with -g, so one entry is expected; the start files linked in
    // must not add another. ASSERT stops the test here because the next lines index the entry.
    ASSERT_EQ(with_debug.switches.size(), 1u) << ::testing::PrintToString(with_debug.switches);
    EXPECT_NE(with_debug.switches[0].find("-O1"), std::string::npos) << with_debug.switches[0];
    // rfind with position 0 is a prefix test. GCC's debug information puts the language and
    // compiler version before the switches, so a leading "-" shows that this part was cut off.
    EXPECT_EQ(with_debug.switches[0].rfind("-", 0), 0u) << with_debug.switches[0];

    const CompilerRecord plain =
        read_compiler_record(compile(dir.path(), "/usr/bin/g++", "plain", {"-O2"}));
    EXPECT_TRUE(contains(plain.compilers, "GCC: ("));
    // Without -g the compiler is still named, but -O2 leaves no trace: an empty list here means
    // unknown, not that no switches were given.
    EXPECT_TRUE(plain.switches.empty()) << ::testing::PrintToString(plain.switches);
}

TEST(CompilerRecord, ClangNamesItselfNotTheStartFilesCompiler) {
    if (!installed("/usr/bin/clang++")) GTEST_SKIP() << "no clang++";
    ScratchDir dir;
    const CompilerRecord record =
        read_compiler_record(compile(dir.path(), "/usr/bin/clang++", "hello", {"-O2"}));
    // The C start files linked into the program usually carry a GCC name of their own. A count of
    // one shows that this name was dropped beside clang's.
    EXPECT_EQ(record.compilers.size(), 1u) << ::testing::PrintToString(record.compilers);
    EXPECT_TRUE(contains(record.compilers, "clang version"))
        << ::testing::PrintToString(record.compilers);
}

// The switches each compiler records without debug information: GCC's
// -march=native written out is condensed to the CPU's name; clang's command
// line loses the driver, the files, defines and dependency output.
TEST(CompilerRecord, RecordedSwitchesWithoutDebugInformation) {
    struct Case {
        const char* compiler;
        const char* record_switch;
        // Parts that must occur in the one recorded line. GCC's entry stops at "-march=" because
        // the CPU name after it depends on the host, while clang keeps "native" as it was typed.
        std::vector<std::string> expected_words;
    };
    const std::vector<Case> cases{
        {"/usr/bin/g++",
         "-frecord-gcc-switches",
         {"-march=", "-mtune=", "-O2", "-ffp-contract=off"}},
        {"/usr/bin/clang++",
         "-frecord-command-line",
         {"-march=native", "-O2", "-ffp-contract=off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compiler);
        // GTEST_SKIP would leave the whole test and the other compiler untried, so a missing one
        // is only passed over.
        if (!installed(c.compiler)) continue;
        ScratchDir dir;
        const CompilerRecord record = read_compiler_record(
            compile(dir.path(), c.compiler, "hello",
                    {"-O2", "-march=native", "-ffp-contract=off", "-DUNSEEN=1", c.record_switch}));
        ASSERT_EQ(record.switches.size(), 1u) << ::testing::PrintToString(record.switches);
        const std::string& switches = record.switches[0];
        for (const std::string& word : c.expected_words)
            EXPECT_NE(switches.find(word), std::string::npos) << word << " in " << switches;
        // "hello" covers both the source and the output name. "-mavx" stands for the single CPU
        // features that GCC writes out for -march=native, which the condensed line must no longer
        // list.
        for (const char* absent : {"hello", "-o ", "-DUNSEEN", "-mavx", "--driver-mode"})
            EXPECT_EQ(switches.find(absent), std::string::npos) << absent << " in " << switches;
    }
}

TEST(CompilerRecord, TheProjectsOwnProgramsRecordTheirSwitches) {
    const CompilerRecord record = read_compiler_record(fs::path(PROGRAM_DIR) / "dense-product");
    // Guards the index below; it holds only while the project's build records its switches in the
    // programs.
    ASSERT_FALSE(record.switches.empty());
    EXPECT_NE(record.switches[0].find("-ffp-contract=off"), std::string::npos)
        << record.switches[0];
}

TEST(CompilerRecord, MinGwExecutableNamesGcc) {
    if (!installed("/usr/bin/x86_64-w64-mingw32-g++")) GTEST_SKIP() << "no MinGW-w64";
    ScratchDir dir;
    const CompilerRecord record = read_compiler_record(
        compile(dir.path(), "/usr/bin/x86_64-w64-mingw32-g++", "hello.exe", {"-O2"}));
    // The loop below would pass on an empty list, so that case is ruled out first.
    ASSERT_FALSE(record.compilers.empty());
    // Each entry must start with GCC's mark. Their number is left open, since linked runtime
    // objects may name a GCC too.
    for (const std::string& compiler : record.compilers) EXPECT_EQ(compiler.rfind("GCC: (", 0), 0u);
    EXPECT_TRUE(record.switches.empty());
}

TEST(CompilerRecord, FilesNotUnderstoodRecordNothing) {
    ScratchDir dir;
    // Cuts of a real program keep a valid header whose offsets point past the end of the shortened
    // file. 64 bytes is exactly a 64-bit ELF header; 100 ends 36 bytes beyond it.
    const std::string elf_image = read_file(fs::path(PROGRAM_DIR) / "dense-product");
    const std::vector<std::pair<std::string, std::string>> files{
        {"empty", ""},
        {"script", "#!/bin/sh\necho hi\n"},
        {"truncated-elf", elf_image.substr(0, 100)},
        {"elf-header-only", elf_image.substr(0, 64)},
        {"mz-without-pe", "MZ" + std::string(200, '\xff')},
        {"mach-o", std::string("\xcf\xfa\xed\xfe", 4) + std::string(60, '\0')},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        write_file(dir / name, bytes);
        const CompilerRecord record = read_compiler_record(dir / name);
        EXPECT_TRUE(record.compilers.empty());
        EXPECT_TRUE(record.switches.empty());
    }
    // A file that cannot be opened gives an empty record as well, not an exception.
    EXPECT_TRUE(read_compiler_record(dir / "missing").compilers.empty());
}

// The record a port's build writes beside its programs: the text's rules in
// one file.
TEST(BuildRecord, ReadsItsKeysAndSkipsWhatItDoesNotKnow) {
    ScratchDir dir;
    // No file gives no value at all, which callers can tell from a record whose keys are absent.
    EXPECT_FALSE(read_build_record(dir.path()).has_value());

    // The second compiler line must replace the first, its repeated spaces shrink to one, and its
    // trailing spaces and carriage return go. The unknown key and the line without a separator are
    // passed over without ending the read.
    write_file(dir / build_record_name,
               "# written by ports/java/build.sh\n"
               "\n"
               "compiler: an older value\n"
               "compiler:   javac 17.0.15,   OpenJDK 17.0.15  \r\n"
               "flags: -O3 -ffp-contract=off\n"
               "version: a key this reader does not know\n"
               "a line with no separator\n"
               "runs dense-product: classes/DenseProduct.class  classes/TimedRun.class\n"
               "runs gauss-jordan: \n");
    const auto record = read_build_record(dir.path());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->compiler, "javac 17.0.15, OpenJDK 17.0.15");
    EXPECT_EQ(record->flags, "-O3 -ffp-contract=off");
    const std::map<std::string, std::vector<std::string>> runs{
        {"dense-product", {"classes/DenseProduct.class", "classes/TimedRun.class"}}};
    // Comparing the whole map also shows that "runs gauss-jordan:" with no files after it leaves
    // no entry, not an empty one.
    EXPECT_EQ(record->runs, runs);
}
