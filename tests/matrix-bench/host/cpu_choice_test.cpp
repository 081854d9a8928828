// Choosing the CPU on made-up machines: busy samples, SMT topologies, probe
// times, drift between cases, and the warnings before a run.
#include "cpu_choice.hpp"

#include <gtest/gtest.h>

#include "cpu_watch.hpp"

using namespace matrix_bench;

namespace {

using Siblings = std::map<int, std::vector<int>>;

TEST(CpuChoice, CpuOptionTakesAutoNoneOrANumber) {
    using Mode = CpuRequest::Mode;
    EXPECT_EQ(parse_cpu_request("auto")->mode, Mode::automatic);
    EXPECT_EQ(parse_cpu_request("none")->mode, Mode::none);
    EXPECT_EQ(parse_cpu_request("3")->mode, Mode::fixed);
    EXPECT_EQ(parse_cpu_request("3")->cpu, 3);
    // A number must be the whole text, so a trailing letter is refused, as are a sign, another
    // case of auto and seven digits.
    for (const char* bad : {"", "-1", "Auto", "3x", "1234567"})
        EXPECT_FALSE(parse_cpu_request(bad)) << bad;
}

// A core scores by its busiest hardware thread.
TEST(CpuChoice, CandidatesAreRatedByTheirBusiestSibling) {
    struct Case {
        const char* name;
        std::vector<int> allowed;
        BusyShares shares;
        // Maps a CPU to the hardware threads of its core, itself included; a CPU without an entry
        // is rated alone.
        Siblings siblings;
        std::vector<bool> busy;  // per allowed CPU
    };
    const std::vector<Case> cases{
        {"no SMT: each CPU on its own",
         {0, 1, 2},
         {{0, 0.02}, {1, 0.95}, {2, 0.19}},
         {},
         {false, true, false}},
        {"an idle thread beside a busy sibling is busy",
         {0, 1, 2, 3},
         {{0, 0.01}, {1, 0.0}, {2, 0.9}, {3, 0.03}},
         {{0, {0, 2}}, {1, {1, 3}}, {2, {0, 2}}, {3, {1, 3}}},
         {true, false, true, false}},
        {"a sibling outside the allowed CPUs still counts",
         {0},
         {{0, 0.0}, {4, 1.0}},
         {{0, {0, 4}}},
         {true}},
        {"a CPU missing from the sample counts as idle", {0, 1}, {{1, 0.5}}, {}, {false, true}},
        {"at the limit is not busy", {0}, {{0, busy_share_limit}}, {}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the second row CPU 0 is only 1 % busy, but its sibling CPU 2 is at 90 %, so both are
        // busy, while CPUs 1 and 3 share a quiet core.
        const auto candidates = rate_candidates(c.allowed, c.shares, c.siblings);
        ASSERT_EQ(candidates.size(), c.allowed.size());
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            EXPECT_EQ(candidates[i].cpu, c.allowed[i]);
            EXPECT_EQ(candidates[i].busy, c.busy[i]) << "CPU " << c.allowed[i];
        }
    }
    // CPU 4's 0.7 outweighs CPU 0's own 0.1: the highest share counts, not the sum or the mean.
    const Siblings pair{{0, {0, 4}}};
    EXPECT_DOUBLE_EQ(core_busy_share(0, {{0, 0.1}, {4, 0.7}}, pair), 0.7);
}

TEST(CpuChoice, QuietCpusAreProbedOrEveryOneWhenAllAreBusy) {
    // CPU 3 has no share and so counts as idle, which puts it beside CPU 1 in the list to probe.
    const auto some_busy = rate_candidates({0, 1, 2, 3}, {{0, 1.0}, {1, 0.0}, {2, 0.9}}, {});
    EXPECT_EQ(cpus_to_probe(some_busy), (std::vector<int>{1, 3}));
    const auto all_busy = rate_candidates({0, 1}, {{0, 1.0}, {1, 0.6}}, {});
    EXPECT_EQ(cpus_to_probe(all_busy), (std::vector<int>{0, 1}));
}

TEST(CpuChoice, ProbeSpreadDecidesSteadiness) {
    // Sorted, the times are 4.0, 4.01, 4.02, 4.03 and 4.05: the middle one is 4.02, and the ends
    // are about 1.25 % apart, which still counts as steady.
    const auto steady = summarize_probe({4.0, 4.02, 4.05, 4.01, 4.03});
    ASSERT_TRUE(steady);
    EXPECT_DOUBLE_EQ(steady->median_ms, 4.02);
    EXPECT_TRUE(steady->steady);
    // One slow time of five is enough to lose steadiness, though the median stays at 4.0.
    const auto spread = summarize_probe({4.0, 4.0, 4.0, 4.0, 4.4});  // 10 % apart
    EXPECT_FALSE(spread->steady);
    EXPECT_FALSE(summarize_probe({}));
}

// Fills in only the CPU and its probe times; a test that needs busy shares sets them afterwards.
CpuCandidate probed(int cpu, std::vector<double> times) {
    CpuCandidate candidate;
    candidate.cpu = cpu;
    candidate.probe_ms = std::move(times);
    return candidate;
}

TEST(CpuChoice, TheFastestSteadyCpuIsChosen) {
    struct Case {
        const char* name;
        std::vector<CpuCandidate> candidates;
        std::optional<int> chosen;
    };
    // Medians are compared, not best times. In the second row CPU 0's median of 3.6 beats 4.21,
    // but its times run from 3.0 to 4.5; in the third both are unsteady, and 4.5 beats 6.0.
    const std::vector<Case> cases{
        {"a vCPU given less of its core is slower",
         {probed(0, {4.0, 4.01, 4.02}), probed(1, {4.9, 4.91, 4.92}), probed(2, {4.1, 4.1, 4.1})},
         0},
        {"a faster but unsteady CPU loses to a steady one",
         {probed(0, {3.0, 3.6, 4.5}), probed(1, {4.2, 4.21, 4.22})},
         1},
        {"none steady: the fastest median",
         {probed(0, {5.0, 6.0, 7.0}), probed(1, {4.0, 4.5, 6.0})},
         1},
        {"unprobed CPUs are not chosen", {CpuCandidate{}, probed(3, {4.0, 4.0})}, 3},
        {"nothing probed: nothing chosen", {CpuCandidate{}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fastest_steady(c.candidates), c.chosen);
    }
}

TEST(CpuChoice, DriftBeyondTheLimitAndTheProbesOwnScatter) {
    struct Case {
        const char* what;
        std::vector<double> reference, now;
        double limit;
        bool drifted;
    };
    // Drift needs both a median moved beyond the limit and times apart from the reference's. From
    // 4.0 to 4.05 is 1.25 %, over the 1 % limit, and 4.04 lies above the reference's highest,
    // 4.01. From 4.0 to 4.2 is 5 %, but the ranges 3.8 to 4.3 and 4.1 to 4.4 overlap, so nothing
    // has drifted.
    const std::vector<Case> cases{
        {"within the limit", {3.99, 4.0, 4.01}, {4.02, 4.03, 4.04}, 0.01, false},
        {"slower, apart", {3.99, 4.0, 4.01}, {4.04, 4.05, 4.06}, 0.01, true},
        {"faster, apart", {3.99, 4.0, 4.01}, {3.94, 3.95, 3.96}, 0.01, true},
        {"beyond the limit but within the scatter", {3.8, 4.0, 4.3}, {4.1, 4.2, 4.4}, 0.01, false},
        {"a larger limit", {3.99, 4.0, 4.01}, {4.09, 4.1, 4.11}, 0.03, false},
        {"no change, no limit", {4.0, 4.0}, {4.0, 4.0}, 0.0, false},
        {"no reference", {}, {4.5, 4.6}, 0.01, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drifted(c.reference, c.now, c.limit), c.drifted) << c.what;
    // The change is relative to the first argument: (5.0 - 4.0) / 4.0 = 0.25.
    EXPECT_DOUBLE_EQ(probe_drift(4.0, 5.0), 0.25);
}

TEST(CpuChoice, TheChoiceIsExplained) {
    CpuChoice choice;
    choice.cpu = 3;
    choice.seconds = 0.84;
    // The text gives medians: 4.81 for CPU 3, and 5.01 to 6.00 as the range over the other two.
    choice.candidates = {probed(0, {5.9, 6.0, 6.0}), probed(3, {4.8, 4.81, 4.82}),
                         probed(4, {5.0, 5.01, 5.02})};
    choice.candidates[1].busy_share = 0.02;
    choice.candidates[1].core_busy_share = 0.05;
    // This one has no probe times, so the text counts it as skipped and not among the 2 others.
    CpuCandidate busy;
    busy.cpu = 7;
    busy.busy = true;
    choice.candidates.push_back(busy);
    EXPECT_EQ(describe_choice(choice),
              "CPU 3 chosen: 2 % busy (its core 5 %), probe 4.81 ms against 5.01 to 6.00 ms "
              "on 2 other CPUs; 1 busy CPU skipped; choosing took 0.8 s");
    EXPECT_EQ("CPU 3 chosen" + why_chosen(choice), describe_choice(choice));
    choice.every_cpu_busy = true;
    EXPECT_NE(describe_choice(choice).find("every CPU is busy"), std::string::npos);
    EXPECT_NE(describe_choice(CpuChoice{}).find("not pinned"), std::string::npos);
}

TEST(CpuWatch, WarningsComeFromTheBusySampleNotTheLoadAverage) {
    struct Case {
        const char* name;
        CpuRequest request;
        BusyShares shares;
        // Used only for automatic requests, where it goes into a recorded choice; the other modes
        // record no choice and are judged by the shares.
        bool every_busy_choice;
        std::string warning;  // part of the one warning; empty: none
    };
    using Mode = CpuRequest::Mode;
    // Unpinned, more than half of the CPUs must be busy for a warning: 2 of 3 warns, 1 of 2 does
    // not.
    const std::vector<Case> cases{
        {"auto on a quiet machine", {Mode::automatic, 0}, {{0, 0.0}, {1, 0.9}}, false, ""},
        {"auto with every core busy",
         {Mode::automatic, 0},
         {{0, 0.9}, {1, 0.9}},
         true,
         "every CPU"},
        {"a fixed CPU that is busy",
         {Mode::fixed, 1},
         {{0, 0.0}, {1, 0.5}},
         false,
         "CPU 1 was 50 % busy"},
        {"a fixed CPU that is quiet", {Mode::fixed, 0}, {{0, 0.0}, {1, 0.5}}, false, ""},
        {"unpinned, most CPUs busy",
         {Mode::none, 0},
         {{0, 0.9}, {1, 0.9}, {2, 0.0}},
         false,
         "2 of 3 CPUs"},
        {"unpinned, half busy", {Mode::none, 0}, {{0, 0.9}, {1, 0.0}}, false, ""},
        {"unpinned, all busy", {Mode::none, 0}, {{0, 0.9}, {1, 0.9}}, false, "every CPU"},
        {"no sample (not Linux)", {Mode::none, 0}, {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CpuRecord record;
        record.request = c.request;
        record.busy_at_start = c.shares;
        if (c.request.mode == Mode::automatic) {
            CpuChoice choice;
            choice.every_cpu_busy = c.every_busy_choice;
            record.choices.push_back(choice);
        }
        const auto warnings = busy_warnings(record);
        if (c.warning.empty()) {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        }
        // True exactly for the rows that warn of every CPU, so 2 busy of 3 must give false.
        EXPECT_EQ(every_cpu_busy(record), c.warning == "every CPU");
    }
}

}  // namespace
