// A run that may take long says so before its first case.
#include "run_estimate.hpp"

#include <gtest/gtest.h>

using namespace matrix_bench;

namespace {

SuiteSettings settings_for(Program program, std::vector<std::int32_t> sizes) {
    SuiteSettings settings;
    settings.programs = {program};
    settings.sizes = std::move(sizes);
    settings.builds = {Build{"b", "/b"}};
    settings.stop.runs = 1;
    return settings;
}

TEST(RunEstimate, LongRunsAreAnnouncedWithTheirLongestCase) {
    // 1.6e13 operations at n = 20000: far beyond ten minutes at the slow end.
    const auto warning = long_run_warning(settings_for(Program::dense_product, {256, 20000}));
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->rfind("this run may take ", 0), 0u) << *warning;
    EXPECT_NE(warning->find("the longest case, dense-product n=20000: "), std::string::npos)
        << *warning;
    EXPECT_EQ(long_run_warning(settings_for(Program::dense_product, {256, 512})), std::nullopt);
}

TEST(RunEstimate, RefusedCasesTakeNoTime) {
    SuiteSettings settings = settings_for(Program::dense_product, {20000});
    settings.timeout_seconds = 1;  // refused on its estimate
    EXPECT_EQ(long_run_warning(settings), std::nullopt);
    settings.ignore_estimates = true;
    const auto warning = long_run_warning(settings);
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find("dense-product n=20000: "), std::string::npos) << *warning;
}

}  // namespace
