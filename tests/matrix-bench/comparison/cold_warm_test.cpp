// Each build's start, cold and warm figures against the baseline.
#include "cold_warm.hpp"

#include <gtest/gtest.h>

#include "case_results.hpp"

using namespace matrix_bench;

namespace {

// Five runs about `ms` (±1 %), each `start_ms` longer from the outside.
CaseResult measured(const std::string& build, std::int32_t n, double ms, double start_ms) {
    CaseResult r = test_support::exact_result(build, n, {});
    r.runs = test_support::runs_of({ms * 0.99, ms * 0.995, ms, ms * 1.005, ms * 1.01}, start_ms);
    return r;
}

CaseResult left_out(const std::string& build, std::int32_t n) {
    CaseResult r = test_support::exact_result(build, n, {});
    r.not_measured = "not measured above n = 128: a run would take about 40 s";
    return r;
}

// The product at n = 64 to 512; with a 1 MiB last-level cache the kernel's
// arrays (12 n² bytes) fit it up to n = 256, so 256 is the warm size and the
// baseline's slow n = 512, beyond the cache, sets no ratio.
TEST(ColdWarm, ColdAtTheSmallestSizeWarmAtTheLargestInCache) {
    const std::vector<CaseResult> results{
        measured("base", 64, 1, 2),     measured("jit", 64, 100, 50),
        measured("stopped", 64, 10, 5), measured("base", 128, 8, 2),
        measured("jit", 128, 100, 50),  measured("stopped", 128, 40, 5),
        measured("base", 256, 64, 2),   measured("jit", 256, 128, 50),
        left_out("stopped", 256),       measured("base", 512, 1000, 2),
        measured("jit", 512, 1100, 50), left_out("stopped", 512),
    };
    const Comparison comparison = compare_builds({"base", "jit", "stopped"}, results);
    const auto table = cold_warm_table(comparison, 1 << 20);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->warm_sizes, (std::vector<std::optional<std::int32_t>>{256}));
    EXPECT_NEAR(*table->baseline_start_ms, 2, 1e-9);
    ASSERT_EQ(table->rows.size(), 2u);

    const ColdWarmRow& jit = table->rows[0];
    EXPECT_NEAR(*jit.start_ms, 50, 1e-9);
    const ProgramColdWarm& jit_product = jit.programs.at(0);
    EXPECT_EQ(jit_product.cold->n, 64);
    EXPECT_NEAR(jit_product.cold->times, 100, 1e-9);
    EXPECT_EQ(jit_product.warm->n, 256);
    EXPECT_NEAR(jit_product.warm->times, 2, 1e-9);
    EXPECT_LT(*jit_product.warm->low, 2);
    EXPECT_GT(*jit_product.warm->high, 2);
    EXPECT_FALSE(jit_product.below_warm_size);
    // 12.5 times at n = 128, twice at 256: still falling, beyond the intervals.
    EXPECT_TRUE(jit_product.still_warming_up);
    EXPECT_NEAR(*jit.mean_warm, 2, 1e-9);

    const ProgramColdWarm& stopped = table->rows[1].programs.at(0);
    EXPECT_EQ(stopped.warm->n, 128);
    EXPECT_NEAR(stopped.warm->times, 5, 1e-9);
    EXPECT_TRUE(stopped.below_warm_size);
    EXPECT_FALSE(stopped.still_warming_up);
}

TEST(ColdWarm, NoTableForOneBuildOrOneSize) {
    EXPECT_FALSE(cold_warm_table(
        compare_builds({"base"}, {measured("base", 64, 1, 2), measured("base", 128, 8, 2)}), 0));
    EXPECT_FALSE(cold_warm_table(
        compare_builds({"base", "b"}, {measured("base", 64, 1, 2), measured("b", 64, 2, 2)}), 0));
    // Without cache sizes the warm size is the largest the baseline measured.
    const auto table = cold_warm_table(
        compare_builds({"base", "b"}, {measured("base", 64, 1, 2), measured("b", 64, 2, 2),
                                       measured("base", 4096, 9, 2), measured("b", 4096, 9, 2)}),
        0);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->warm_sizes.front(), 4096);
    EXPECT_NEAR(table->rows.front().programs.front().warm->times, 1, 1e-9);
}

}  // namespace
