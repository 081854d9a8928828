// Each case's limit: the lowest roof and which it is, and the roofs the
// programs' traffic models meet on a made-up machine.
#include "case_limit.hpp"

#include <gtest/gtest.h>

#include "huge_page_check.hpp"

using namespace matrix_bench;

namespace {

constexpr std::uint64_t kib = 1024;
constexpr std::uint64_t mib = 1024 * kib;

// Ties go to compute, then to the level; the loop's loads bind as L1 only
// when lower than both, and only where the loop's loads are known.
TEST(CaseLimit, TheLowestRoofAndWhichItIs) {
    struct Case {
        Roofs roofs;
        double gflops;
        Binding binding;
    };
    const std::vector<Case> cases{
        {{200, MemoryLevel::l3, 100, 0.5, 500, 3}, 50, Binding::l3},
        {{200, MemoryLevel::l3, 100, 4, 500, 3}, 166.66666666666666, Binding::l1},
        {{100, MemoryLevel::l3, 100, 4, 1200, 3}, 100, Binding::compute},
        {{200, MemoryLevel::memory, 40, 1.0 / 12, std::nullopt, 8}, 40.0 / 12, Binding::memory},
        {{200, MemoryLevel::l2, 400, 0.5, std::nullopt, 3}, 200, Binding::compute},  // a tie
        {{200, MemoryLevel::l1, 300, 0.25, 900, 0}, 75, Binding::l1},
        {{10, MemoryLevel::l2, 20, 0.5, 30, 3}, 10, Binding::compute},  // three ties
    };
    for (const Case& c : cases) {
        const CaseLimit limit = lowest_roof(c.roofs);
        EXPECT_DOUBLE_EQ(limit.gflops, c.gflops) << c.gflops;
        EXPECT_EQ(limit.binding, c.binding) << c.gflops;
        EXPECT_EQ(limit.level, c.roofs.level);
    }
}

TEST(CaseLimit, BindingNamesReadBack) {
    for (Binding binding :
         {Binding::compute, Binding::l1, Binding::l2, Binding::l3, Binding::memory})
        EXPECT_EQ(binding_named(binding_name(binding)), binding);
    EXPECT_EQ(binding_name(binding_of(MemoryLevel::l2)), "L2");
    EXPECT_FALSE(binding_named("L4"));
}

// A machine with the figures of an AMD EPYC core: 48 KiB, 1 MiB and 32 MiB
// of cache, each mix's bandwidth per level in GB/s.
MachineLimits epyc() {
    MachineLimits limits;
    limits.peak_gflops = {260, 255, 265};
    limits.caches = {{1, 48 * kib}, {2, mib}, {3, 32 * mib}};
    const std::vector<std::uint64_t> steps{16 * kib, 512 * kib, 16 * mib, 128 * mib};
    const std::array<std::vector<double>, 3> rates{{// two reads one write, read only, read write
                                                    {500, 230, 120, 48},
                                                    {480, 250, 110, 48},
                                                    {370, 400, 220, 70}}};
    for (std::size_t mix = 0; mix < 3; ++mix)
        for (std::size_t i = 0; i < steps.size(); ++i)
            limits.ladders[mix].push_back(
                {steps[i], {rates[mix][i], rates[mix][i], rates[mix][i]}});
    return limits;
}

TEST(CaseLimit, EachProgramsStreamedArraysNameTheirLevel) {
    struct Case {
        Program program;
        std::int32_t n;
        MemoryLevel level;
        Binding binding;
        double throughput;  // in the program's own unit
    };
    const std::vector<Case> cases{
        // The augmented matrix, 8n² bytes read and written, 2 flops per 8 bytes.
        {Program::gauss_jordan, 128, MemoryLevel::l2, Binding::l2, 100},
        {Program::gauss_jordan, 1024, MemoryLevel::l3, Binding::l3, 55},
        // B, 4n² bytes read once per row of A: 2 flops per 4 bytes; in the
        // first level the loop's 3 bytes loaded per flop bind first.
        {Program::dense_product, 64, MemoryLevel::l1, Binding::l1, 160},
        {Program::dense_product, 256, MemoryLevel::l2, Binding::l2, 125},
        {Program::dense_product, 1024, MemoryLevel::l3, Binding::l3, 55},
        {Program::dense_product, 4096, MemoryLevel::memory, Binding::memory, 24},
        // The addition's three arrays, in GB/s: the level's bandwidth itself.
        {Program::dense_addition, 32, MemoryLevel::l1, Binding::l1, 500},
        {Program::dense_addition, 1024, MemoryLevel::l3, Binding::l3, 120},
        {Program::dense_addition, 4096, MemoryLevel::memory, Binding::memory, 48},
    };
    const MachineLimits limits = epyc();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(program_name(c.program)) + " n=" + std::to_string(c.n));
        const auto limit = case_limit(c.program, c.n, limits);
        ASSERT_TRUE(limit);
        EXPECT_EQ(limit->level, c.level);
        EXPECT_EQ(limit->binding, c.binding);
        EXPECT_NEAR(limit->throughput, c.throughput, 1e-9 * c.throughput);
    }
    EXPECT_FALSE(case_limit(Program::dense_product, 64, MachineLimits{}));
}

TEST(HugePages, TheMatricesBackedAndTheNotesWhereThatDiffersFromWhatWasAsked) {
    // The product at n = 1024 holds three 4 MiB matrices.
    EXPECT_EQ(huge_page_backing(Program::dense_product, 1024, 12 * 1024), "all");
    EXPECT_EQ(huge_page_backing(Program::dense_product, 1024, 2 * 1024), "some");
    EXPECT_EQ(huge_page_backing(Program::dense_product, 1024, 0), "none");

    const auto result = [](std::optional<bool> asked, std::optional<long> kib) {
        CaseResult r;
        r.build = "b";
        r.program = Program::dense_product;
        r.n = 1024;
        r.huge_pages_asked = asked;
        r.huge_page_kib = kib;
        return r;
    };
    const HugePageSettings never{"never", "madvise"};
    const std::vector<std::string> notes = huge_page_notes(
        {result(true, 12 * 1024), result(false, 0), result(std::nullopt, std::nullopt),
         result(true, 0), result(false, 4096), result(true, 2048)},
        never);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0],
              "dense-product n=1024, build b: its matrices asked for huge pages and got none "
              "(0.0 MiB of 12.0); transparent huge pages: enabled never, defrag madvise");
    EXPECT_NE(notes[1].find("did not ask for huge pages and yet got some (4.0 MiB"),
              std::string::npos);
    EXPECT_NE(notes[2].find("asked for huge pages and got some (2.0 MiB"), std::string::npos);
}

}  // namespace
