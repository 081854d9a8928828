// The stop rule on fixed samples: a case's stop after its occasions (lockstep: one decision for all
// its builds), and the rounds of one occasion.
#include "stop_rule.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace matrix_bench;

namespace {

// Occasion logs of a median or a ratio: six that agree within 0.2 %, six
// that scatter over ±4 %, and six near log(1.10): a build 10 % faster.
const std::vector<double> agreeing{0.000, 0.001, -0.001, 0.002, -0.002, 0.000};
const std::vector<double> scattering{0.04, -0.04, 0.03, -0.03, 0.02, -0.02};
const std::vector<double> ten_per_cent{0.093, 0.097, 0.095, 0.10, 0.09, 0.096};

CaseMeasure measured(int occasions, int runs, double seconds,
                     std::vector<std::vector<double>> log_medians,
                     std::vector<std::vector<double>> log_ratios = {}) {
    CaseMeasure measure;
    measure.occasions_done = occasions;
    measure.runs = runs;
    measure.measured_seconds = seconds;
    measure.log_medians = std::move(log_medians);
    measure.log_ratios = std::move(log_ratios);
    return measure;
}

// After an occasion a case stops, all its builds together, when answered
// (one build: its median's interval; several: every ratio within the
// precision or decided), when its time is spent, or after its last occasion.
TEST(StopRule, CaseStopsWhenAnsweredOrSpent) {
    StopRule rule;
    rule.max_seconds = 4;
    rule.min_occasions = 3;
    const std::vector<double> first_three(agreeing.begin(), agreeing.begin() + 3);
    const std::vector<double> two(agreeing.begin(), agreeing.begin() + 2);
    struct Case {
        const char* what;
        CaseMeasure measure;
        StopReason reason;
    };
    const std::vector<Case> cases{
        {"one build, occasions agree", measured(6, 30, 1, {agreeing}), StopReason::precision},
        {"one build, before the fewest occasions", measured(2, 30, 1, {two}), StopReason::none},
        {"one build, three agreeing occasions", measured(3, 30, 1, {first_three}),
         StopReason::precision},
        {"one build, below the fewest runs", measured(5, 9, 1, {agreeing}), StopReason::none},
        {"one build, occasions scatter", measured(5, 30, 1, {scattering}), StopReason::none},
        {"one build, scattered to the end", measured(6, 30, 1, {scattering}),
         StopReason::occasions},
        {"time spent", measured(2, 30, 4, {two}), StopReason::time_limit},
        {"time spent, fewer than 3 runs", measured(2, 2, 9, {two}), StopReason::none},
        // Two builds: the medians may scatter; the paired ratio decides.
        {"ratio within the precision", measured(6, 30, 1, {scattering, scattering}, {agreeing}),
         StopReason::precision},
        {"ratio clearly beyond the margin",
         measured(6, 30, 1, {scattering, scattering}, {ten_per_cent}), StopReason::precision},
        {"ratio undecided", measured(5, 30, 1, {agreeing, agreeing}, {scattering}),
         StopReason::none},
        {"one of two ratios undecided",
         measured(5, 30, 1, {agreeing, agreeing, agreeing}, {ten_per_cent, scattering}),
         StopReason::none},
    };
    for (const Case& c : cases) EXPECT_EQ(case_stop_reason(rule, c.measure), c.reason) << c.what;
}

// With -r N the runs are spread over the occasions, the first taking the
// remainder, and the case stops at N however precise; fewer runs than
// occasions make fewer occasions.
TEST(StopRule, FixedCountIsSpreadOverTheOccasions) {
    StopRule rule;
    rule.runs = 10;
    EXPECT_EQ(planned_occasions(rule), 6);
    std::vector<int> shares;
    for (int occasion = 0; occasion < 6; ++occasion)
        shares.push_back(fixed_runs_in_occasion(rule, occasion));
    EXPECT_EQ(shares, (std::vector<int>{2, 2, 2, 2, 1, 1}));
    rule.runs = 2;
    EXPECT_EQ(planned_occasions(rule), 2);
    EXPECT_EQ(fixed_runs_in_occasion(rule, 1), 1);

    rule.runs = 12;
    EXPECT_EQ(case_stop_reason(rule, measured(4, 8, 0, {agreeing})), StopReason::none);
    EXPECT_EQ(case_stop_reason(rule, measured(6, 12, 0, {agreeing})), StopReason::run_count);
    rule.max_seconds = 1;
    EXPECT_EQ(case_stop_reason(rule, measured(2, 4, 1.5, {agreeing})), StopReason::time_limit);
}

// Within an occasion, for one build: rounds until the occasion's share of
// its time left is spent, at least one (a run longer than the share: one per
// occasion, not three); without a time limit three; -r N's share; never past
// the time limit once three runs are made.
TEST(StopRule, OccasionTakesItsShareOfTheTimeLeft) {
    StopRule rule;
    rule.max_seconds = 6;  // six occasions: 1 s each while nothing is overspent
    const auto progress = [](int occasion, int before, int in, double seconds_before,
                             double seconds_in) {
        return OccasionProgress{occasion, before, in, seconds_before, seconds_in};
    };
    struct Case {
        const char* what;
        OccasionProgress progress;
        bool more;
    };
    const std::vector<Case> cases{
        {"the occasion's first round", progress(0, 0, 0, 0, 0), true},
        {"a run longer than the share: no second round", progress(0, 0, 1, 0, 5), false},
        {"a slow build's next occasion", progress(1, 1, 0, 5, 0), true},
        {"share left", progress(0, 0, 5, 0, 0.9), true},
        {"share spent", progress(0, 0, 5, 0, 1.0), false},
        // Occasion 3 of 6 after 4.5 s: 1.5 s left over 3 occasions.
        {"a smaller share after an overspent start", progress(3, 30, 5, 4.5, 0.5), false},
        {"the last occasion takes what is left", progress(5, 30, 5, 5, 0.9), true},
        {"the time limit itself", progress(5, 30, 5, 5.5, 0.5), false},
        // A fast case: 1000 runs over six occasions, 166 in the first.
        {"the first occasion's share of the runs", progress(0, 0, 165, 0, 0.1), true},
        {"the first occasion's runs spent", progress(0, 0, 166, 0, 0.1), false},
        {"the last occasion takes the runs left", progress(5, 830, 169, 5, 0.1), true},
    };
    for (const Case& c : cases) EXPECT_EQ(occasion_needs_round(rule, c.progress), c.more) << c.what;

    StopRule unlimited;
    EXPECT_TRUE(occasion_needs_round(unlimited, progress(0, 0, 2, 0, 100)));
    EXPECT_FALSE(occasion_needs_round(unlimited, progress(0, 0, 3, 0, 0)));

    StopRule fixed;
    fixed.runs = 10;
    EXPECT_TRUE(occasion_needs_round(fixed, progress(0, 0, 1, 0, 100)));
    EXPECT_FALSE(occasion_needs_round(fixed, progress(0, 0, 2, 0, 0)));
    fixed.max_seconds = 1;
    EXPECT_TRUE(occasion_needs_round(fixed, progress(1, 2, 0, 5, 0)));  // fewer than 3 runs
    EXPECT_FALSE(occasion_needs_round(fixed, progress(1, 2, 1, 5, 0)));
}

}  // namespace
