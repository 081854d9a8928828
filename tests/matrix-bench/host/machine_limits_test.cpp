// The machine's limits: the level that holds a working set, the ladder's step that stands for a
// level, the huge-page settings, and the probe's record (its structure, not its speed).
#include "machine_limits.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "huge_page_settings.hpp"
#include "limits_probe.hpp"

using namespace matrix_bench;

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kib = 1024;
constexpr std::uint64_t mib = 1024 * kib;

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

fs::path temporary_directory() {
    std::string pattern = (fs::temp_directory_path() / "machine-limits-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

const std::vector<CacheLevel> zen_caches{{1, 48 * kib}, {2, mib}, {3, 32 * mib}};

TEST(Levels, TheFirstCacheThatHoldsTheWorkingSet) {
    const std::vector<std::pair<double, MemoryLevel>> cases{
        {1, MemoryLevel::l1},
        {48.0 * kib, MemoryLevel::l1},
        {48.0 * kib + 1, MemoryLevel::l2},
        {256.0 * kib, MemoryLevel::l2},
        {4.0 * mib, MemoryLevel::l3},
        {32.0 * mib, MemoryLevel::l3},
        {33.0 * mib, MemoryLevel::memory},
    };
    for (const auto& [bytes, level] : cases)
        EXPECT_EQ(level_holding(zen_caches, bytes), level) << bytes;
    EXPECT_EQ(level_holding({}, 1), MemoryLevel::memory);
    // Without an L3 the memory comes after the L2.
    EXPECT_EQ(level_holding({{1, 32 * kib}, {2, mib}}, 2.0 * mib), MemoryLevel::memory);
}

TEST(Levels, TheLadderRunsFromSixteenKibToFourTimesTheLastCache) {
    const std::vector<std::uint64_t> sizes = ladder_working_sets(zen_caches);
    EXPECT_EQ(sizes.front(), 16 * kib);
    EXPECT_EQ(sizes.back(), 128 * mib);
    EXPECT_EQ(sizes.size(), 14u);
    EXPECT_EQ(ladder_working_sets({}).back(), 64 * mib);
}

// Each level reads the median of the steps on its plateau: above the level
// below and up to half its size; memory the first from four times the last
// cache.
TEST(Levels, EachLevelsBandwidthIsTheMedianOfItsPlateau) {
    MachineLimits limits;
    limits.caches = zen_caches;
    for (std::uint64_t bytes : ladder_working_sets(zen_caches))
        limits.ladders[static_cast<std::size_t>(AccessMix::read_only)].push_back(
            {bytes, {static_cast<double>(bytes / kib), 0, 0}});
    const auto at = [&](MemoryLevel level) {
        return level_bandwidth(limits, AccessMix::read_only, level)->median;
    };
    EXPECT_EQ(at(MemoryLevel::l1), 16);                 // 16 KiB alone
    EXPECT_EQ(at(MemoryLevel::l2), (128 + 256) / 2);    // 64 to 512 KiB
    EXPECT_EQ(at(MemoryLevel::l3), (4096 + 8192) / 2);  // 2 to 16 MiB
    EXPECT_EQ(at(MemoryLevel::memory), 128 * 1024);     // 128 MiB
    // An odd count takes its middle step, with that step's interval: with
    // an L2 of 512 KiB, the steps of 64, 128 (made slow) and 256 KiB.
    limits.caches = {{1, 48 * kib}, {2, 512 * kib}};
    limits.ladders[static_cast<std::size_t>(AccessMix::read_only)][3].gb_per_s = {1, 0.5, 900};
    const MeasuredRate middle = *level_bandwidth(limits, AccessMix::read_only, MemoryLevel::l2);
    EXPECT_EQ(middle.median, 64);
    EXPECT_EQ(middle.high, 0);
    // A mix without a ladder, and a machine without caches, have none.
    EXPECT_FALSE(level_bandwidth(limits, AccessMix::read_write, MemoryLevel::l1));
    limits.caches.clear();
    EXPECT_FALSE(level_bandwidth(limits, AccessMix::read_only, MemoryLevel::l1));
}

TEST(HugePageSettings, TheBracketedChoice) {
    EXPECT_EQ(selected_choice("always [madvise] never\n"), "madvise");
    EXPECT_EQ(selected_choice("[always] madvise never"), "always");
    EXPECT_EQ(selected_choice("always defer defer+madvise madvise [never]"), "never");
    EXPECT_EQ(selected_choice("always madvise never"), std::nullopt);
    EXPECT_EQ(selected_choice("[]"), std::nullopt);

    const fs::path root = temporary_directory();
    write(root / "sys/kernel/mm/transparent_hugepage/enabled", "always madvise [never]\n");
    const HugePageSettings settings = read_huge_page_settings(root);
    EXPECT_EQ(settings.enabled, "never");
    EXPECT_EQ(settings.defrag, "unknown");
    fs::remove_all(root);
}

// The probe on a machine whose caches are unknown: every mix has a step for
// each working set of the ladder, and every rate lies within its interval.
TEST(LimitsProbe, RecordsEveryMixOverTheWholeLadder) {
    const fs::path root = temporary_directory();
    const MachineLimits limits = measure_machine_limits(std::nullopt, root);
    EXPECT_FALSE(limits.cpu);
    EXPECT_TRUE(limits.caches.empty());
    const auto within = [](const MeasuredRate& rate) {
        return rate.median > 0 && rate.low <= rate.median && rate.median <= rate.high;
    };
    EXPECT_TRUE(within(limits.peak_gflops));
    for (AccessMix mix : all_access_mixes) {
        const std::vector<LadderStep>& ladder = limits.ladder(mix);
        ASSERT_EQ(ladder.size(), ladder_working_sets({}).size()) << access_mix_name(mix);
        for (std::size_t i = 0; i < ladder.size(); ++i) {
            EXPECT_EQ(ladder[i].working_set_bytes, ladder_working_sets({})[i]);
            EXPECT_TRUE(within(ladder[i].gb_per_s)) << access_mix_name(mix) << " " << i;
        }
    }
    EXPECT_GT(limits.seconds, 0);
    EXPECT_NE(describe_limits(limits).find("GFLOP/s multiplies and adds"), std::string::npos);
    fs::remove_all(root);
}

}  // namespace
