// Where a build's programs came from: their SHA-256, and what the build's
// own record says in preference to the executables.
#include "provenance.hpp"

#include <gtest/gtest.h>

#include "compiler_record.hpp"
#include "test_support.hpp"

using namespace matrix_bench;

namespace {

using namespace test_support;

TEST(Provenance, Sha256OfAKnownText) {
    ScratchDir dir;
    write_file(dir / "abc", "abc");
    EXPECT_EQ(sha256_of_file(dir / "abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // An empty file still has a digest, that of no bytes at all, so it must not be treated like
    // the missing file below, for which the function throws instead of returning some text.
    write_file(dir / "empty", "");
    EXPECT_EQ(sha256_of_file(dir / "empty"),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_THROW(sha256_of_file(dir / "missing"), std::runtime_error);
}

// A port's build as its build.sh leaves it: three launcher scripts, the
// files they run, and the record.
struct LauncherBuild {
    ScratchDir dir;
    Build build{"port", dir.path()};

    LauncherBuild() {
        fs::create_directory(dir / "classes");
        write_file(dir / "classes" / "A.class", "abc");
        write_file(dir / "classes" / "B.class", "main");
        for (Program program : all_programs)
            write_file(dir / std::string(program_name(program)), "#!/bin/sh\n");
    }
};

// `sha256sum classes/A.class classes/B.class | sha256sum` in the build.
constexpr const char* digest_of_both_classes =
    "66cfc28428bc4adff828d3ce7cbcacc9e3ac566c80a2b9650a419d9a25a15ead";
// `printf '#!/bin/sh\n' | sha256sum`: the launcher itself.
constexpr const char* digest_of_launcher =
    "a8076d3d28d21e02012b20eaf7dbf75409a6277134439025f282e368e3305abf";

TEST(Provenance, TheRecordNamesTheCompilerAndTheFilesEachLauncherRuns) {
    LauncherBuild port;
    write_file(port.dir / build_record_name,
               "compiler: javac 17.0.15, OpenJDK 17.0.15\n"
               "flags: javac --release 17; run with: no options\n"
               "runs dense-product: classes/A.class classes/B.class\n");
    const BuildProvenance provenance =
        describe_build(port.build, {all_programs.begin(), all_programs.end()}, false);
    EXPECT_EQ(provenance.compiler, "javac 17.0.15, OpenJDK 17.0.15");
    EXPECT_EQ(provenance.flags, "javac --release 17; run with: no options");
    ASSERT_EQ(provenance.executables.size(), 3u);
    for (const auto& [program, digest] : provenance.executables)
        EXPECT_EQ(digest, program == "dense-product" ? digest_of_both_classes : digest_of_launcher)
            << program;

    // What the launcher runs changes, the launcher does not: so does the digest.
    write_file(port.dir / "classes" / "B.class", "changed");
    EXPECT_NE(describe_build(port.build, {Program::dense_product}, false).executables[0].second,
              digest_of_both_classes);

    fs::remove(port.dir / "classes" / "B.class");
    EXPECT_THROW(describe_build(port.build, {Program::dense_product}, false), std::runtime_error);
}

TEST(Provenance, WithoutARecordOrWhereItIsSilentTheFilesSayWhatTheyCan) {
    LauncherBuild port;
    const BuildProvenance bare = describe_build(port.build, {Program::dense_product}, false);
    EXPECT_EQ(bare.compiler, unknown_text);
    EXPECT_EQ(bare.flags, unknown_text);
    EXPECT_EQ(bare.executables[0].second, digest_of_launcher);

    write_file(port.dir / build_record_name, "compiler: go version go1.19.8 linux/amd64\n");
    const BuildProvenance partial = describe_build(port.build, {Program::dense_product}, false);
    EXPECT_EQ(partial.compiler, "go version go1.19.8 linux/amd64");
    EXPECT_EQ(partial.flags, unknown_text);
    EXPECT_EQ(partial.executables[0].second, digest_of_launcher);
}

}  // namespace
