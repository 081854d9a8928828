// The roofline's data and script: each case's limit, a point per build
// where it has a throughput, the percentage of a point above its limit, and
// nothing to draw without limits.
#include "roofline_plot.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "case_results.hpp"
#include "report_plots.hpp"

using namespace matrix_bench;

namespace {

MachineLimits machine() {
    MachineLimits limits;
    limits.peak_gflops = {100, 100, 100};
    limits.caches = {{1, 32 << 10}, {2, 1 << 20}, {3, 16 << 20}};
    for (AccessMix mix : all_access_mixes)
        for (std::uint64_t bytes : {16u << 10, 512u << 10, 8u << 20, 64u << 20})
            limits.ladders[static_cast<std::size_t>(mix)].push_back({bytes, {50, 50, 50}});
    return limits;
}

CaseResult product(const std::string& build, std::int32_t n, double ms) {
    CaseResult r;
    r.build = build;
    r.program = Program::dense_product;
    r.n = n;
    r.runs = test_support::runs_of({ms, ms, ms}, ms);
    r.verdict.outcome = Verdict::Outcome::exact;
    return r;
}

TEST(RooflinePlot, EachCasesLimitAndAPointPerBuild) {
    const MachineLimits limits = machine();
    // The product's limit: its loop's loads, 50 GB/s over 3 bytes a flop,
    // below the L2's 50 GB/s × 1/2 flop per byte. "fast" does 2·64³ flops
    // in 0.0105 ms: 49.9 GFLOP/s, 300 %.
    std::vector<CaseResult> results{product("base", 64, 0.042), product("fa\"st", 64, 0.0105),
                                    product("base", 256, 10)};
    for (CaseResult& r : results) r.limit = case_limit(r.program, r.n, limits);
    const Comparison comparison = compare_builds({"base", "fa\"st"}, results);
    const RooflinePlot plot = roofline_plot(comparison, limits);
    EXPECT_NE(plot.data.find("x limit label\n0.5 16.666666666666668 \"64\"\n"), std::string::npos)
        << plot.data;
    // The second size stands a quarter of an octave to the right.
    EXPECT_NE(plot.data.find("\n0.5946035575013605 16.666666666666668 \"256\"\n"),
              std::string::npos)
        << plot.data;
    EXPECT_NE(plot.data.find("x \"base\" type above\n0.5 "), std::string::npos) << plot.data;
    // The second build a tenth of an octave to the right of the first.
    EXPECT_NE(plot.data.find("x \"fa_st\" type above\n0.535886"), std::string::npos) << plot.data;
    EXPECT_NE(plot.data.find(" 7 \"300 %\"\n"), std::string::npos) << plot.data;
    // The build without the second size has one point only: its block, the
    // last, is its header and one line.
    const std::string last = plot.data.substr(plot.data.find("x \"fa_st\""));
    EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 2) << plot.data;
    EXPECT_NE(plot.script.find("'roofline.svg'"), std::string::npos);
    EXPECT_NE(plot.script.find("'roofline.png'"), std::string::npos);
    EXPECT_NE(plot.script.find("title 'L2 read only 50 GB/s'"), std::string::npos) << plot.script;

    EXPECT_TRUE(plot_files(comparison, {}, limits).count("roofline.dat"));
    EXPECT_FALSE(plot_files(comparison).count("roofline.dat"));
}

TEST(RooflinePlot, NothingWithoutALimit) {
    const Comparison comparison = compare_builds({"base"}, {product("base", 64, 1)});
    EXPECT_TRUE(roofline_plot(comparison, machine()).data.empty());
    EXPECT_FALSE(plot_files(comparison, {}, machine()).count("roofline.dat"));
}

}  // namespace
