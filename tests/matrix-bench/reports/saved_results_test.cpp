// Saved results read back and combined for `compare`: what they tell of the
// machine they came from, the failure kind where the file records one, and
// which differences the notes show.
#include "saved_results.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "fixed_result_set.hpp"
#include "report_json.hpp"

using namespace matrix_bench;

namespace {

namespace fs = std::filesystem;

const fs::path fixtures = fs::path(TEST_SOURCE_DIR) / "fixtures" / "compare";

std::string fixture(const char* name) { return (fixtures / name).string(); }

TEST(SavedMachines, OlderFilesLoadWithoutHostOrModel) {
    const SavedRun old = load_saved_results(fixture("old-results.json"));
    EXPECT_EQ(old.context.machine.host_name, "");
    EXPECT_EQ(old.context.machine.cpu_model, "Test CPU B");
    const SavedRun a = load_saved_results(fixture("node-a-results.json"));
    EXPECT_EQ(a.context.machine.host_name, "node-a");
    EXPECT_EQ(a.context.machine.cpu_model, "Test CPU A (family 6, model 85, stepping 7)");

    // Only host names that are known and differ make a comparison of machines.
    const SavedRun b = load_saved_results(fixture("node-b-results.json"));
    EXPECT_TRUE(from_different_machines({a, b}));
    // The same run twice has equal host names, so nothing differs and the answer is false.
    EXPECT_FALSE(from_different_machines({a, a}));
    // The older file's host name is empty, which counts as unknown: "node-a" beside "" is no proof
    // of two machines.
    EXPECT_FALSE(from_different_machines({a, old}));
    // The combined set carries the same judgement in across_machines, so one file given twice must
    // not be reported as a comparison of machines.
    const ResultSet same_host = combine_saved_runs({a, a});
    EXPECT_FALSE(same_host.across_machines);
}

TEST(SavedResults, FailureKindReadBackOrLeftUnknown) {
    // The kind is taken from the file where it is a known word that agrees with the failure text.
    // A word not known, or "none" beside a non-empty failure, gives unknown. With no kind
    // recorded, the text decides: empty means none, anything else unknown.
    const struct {
        const char* what;
        nlohmann::json entry;  // the result's keys beyond program and n
        FailureKind kind;
    } cases[] = {
        {"recorded",
         {{"failure", "exit status 1"}, {"failure_kind", "exit_status"}},
         FailureKind::exit_status},
        {"older file, failed", {{"failure", "exit status 1"}}, FailureKind::unknown},
        {"older file, succeeded", {{"failure", ""}}, FailureKind::none},
        {"succeeded", {{"failure", ""}, {"failure_kind", nullptr}}, FailureKind::none},
        {"a kind this version does not know",
         {{"failure", "melted"}, {"failure_kind", "melted"}},
         FailureKind::unknown},
        {"none beside a failure",
         {{"failure", "exit status 1"}, {"failure_kind", "none"}},
         FailureKind::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because the case is const and its own entry is read again below for the expected
        // failure text.
        nlohmann::json entry = c.entry;
        entry["program"] = "dense-product";
        entry["n"] = 8;
        const nlohmann::json document = {{"results", {entry}}};
        const SavedRun saved = parse_saved_results(document.dump(), "results.json");
        // The checks below index the first result, so an empty list has to end the test here.
        ASSERT_EQ(saved.results.size(), 1u);
        EXPECT_EQ(saved.results[0].failure_kind, c.kind);
        // The failure text survives even where its kind does not: "melted" is kept as text while
        // the kind becomes unknown.
        EXPECT_EQ(saved.results[0].failure, c.entry["failure"].get<std::string>());
    }
}

// The layout's version read at the door: version 1 (no format_version)
// upgraded to today's, today's read as it is, any other refused.
TEST(SavedFormat, OlderLayoutsUpgradedOthersRefused) {
    // Version 1 holds one unnamed "build" object, and its outcomes are the words "ok" and "WRONG".
    // The results name no build, so the reader has to supply one.
    const nlohmann::json version_1 = {
        {"build", {{"compiler", "Clang 14.0.6"}, {"flags", "-O2"}, {"program_directory", "/opt"}}},
        {"results",
         {{{"program", "dense-product"}, {"n", 8}, {"verification", {{"outcome", "ok"}}}},
          {{"program", "dense-product"}, {"n", 16}, {"verification", {{"outcome", "WRONG"}}}}}}};
    // The copy keeps the single "build" object and the old outcome words beside the new "builds"
    // list. Reading it shows that version 2 takes its build from the list, and that the old words
    // are then not translated but come out as unchecked.
    nlohmann::json version_2 = version_1;
    version_2["format_version"] = 2;
    version_2["builds"] = {{{"name", "gcc"}, {"compiler", "GNU 12.2.0"}}};
    // The document is taken by value, so the shared layouts stay unchanged. The version is a JSON
    // value rather than an int, so that a string or a fraction can be put in its place too.
    const auto with_version = [](nlohmann::json document, nlohmann::json version) {
        document["format_version"] = version;
        return document;
    };
    const struct {
        const char* what;
        nlohmann::json document;
        const char* build;  // the first build's name
        Verdict::Outcome first, second;
    } readable[] = {
        {"version 1", version_1, "this-build", Verdict::Outcome::within_bound,
         Verdict::Outcome::wrong},
        {"version 1 named", with_version(version_1, 1), "this-build",
         Verdict::Outcome::within_bound, Verdict::Outcome::wrong},
        // Only version 1 wrote the old outcome words.
        {"version 2", version_2, "gcc", Verdict::Outcome::unchecked, Verdict::Outcome::unchecked},
    };
    for (const auto& c : readable) {
        SCOPED_TRACE(c.what);
        const SavedRun saved = parse_saved_results(c.document.dump(), "r.json");
        ASSERT_EQ(saved.results.size(), 2u);
        EXPECT_EQ(saved.builds.at(0).name, c.build);
        // The results carry no build key of their own, so they must take the name of the file's
        // first build: "this-build" for version 1, "gcc" for version 2.
        EXPECT_EQ(saved.results[0].build, c.build);
        EXPECT_EQ(saved.results[0].verdict.outcome, c.first);
        EXPECT_EQ(saved.results[1].verdict.outcome, c.second);
    }
    // One case for each way to be refused: a number above the newest known, a string even when it
    // spells a valid number, a number below the first version, and a fraction.
    const struct {
        nlohmann::json version;
        const char* message;
    } refused[] = {
        {3, "r.json: format_version 3 is newer than this matrix-bench reads (up to 2)"},
        {"2", "r.json: format_version \"2\" is not a version of results.json"},
        {0, "r.json: format_version 0 is not a version of results.json"},
        {1.5, "r.json: format_version 1.5 is not a version of results.json"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        try {
            parse_saved_results(with_version(version_2, c.version).dump(), "r.json");
            // Reached when the document was read without an exception, which is the failure here.
            ADD_FAILURE() << "read";
        } catch (const SavedResultsError& error) {
            // rfind from position 0 can match at the very start alone, so this is a prefix test:
            // the message may go on after the expected words.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
    // The fields of the single build object move into the first entry of builds, with
    // program_directory becoming its directory.
    const SavedRun old = parse_saved_results(version_1.dump(), "r.json");
    EXPECT_EQ(old.builds.at(0).compiler, "Clang 14.0.6");
    EXPECT_EQ(old.builds.at(0).directory, "/opt");
}

TEST(CompareNotes, AnUnknownCompilerIsNoDifference) {
    const auto saved = [](const std::string& file, const std::string& compiler) {
        SavedRun run;
        run.file = file;
        // The values are matched to the build's fields by position, so a change in the order of
        // those fields has to be followed here.
        run.builds.push_back({file, "/" + file, compiler, "-O2", {}});
        return run;
    };
    // Each note ends in a newline, which lets a search that includes "\n" check where a note
    // stops.
    const auto notes_of = [](const ResultSet& set) {
        std::string text;
        for (const std::string& note : set.notes) text += note + "\n";
        return text;
    };
    // With "unknown" set aside, a single known compiler is left, and one compiler has nothing to
    // differ from.
    const std::string unknown_one = notes_of(
        combine_saved_runs({saved("a", "GCC: (Debian 12.2.0-14) 12.2.0"), saved("b", "unknown")}));
    EXPECT_EQ(unknown_one.find("Compilers differ"), std::string::npos) << unknown_one;
    const std::string both_known = notes_of(
        combine_saved_runs({saved("a", "GCC: (Debian 12.2.0-14) 12.2.0"),
                            saved("b", "Debian clang version 14.0.6"), saved("c", "unknown")}));
    // The newline right after b's compiler shows that c, whose compiler is unknown, is left out of
    // the list.
    EXPECT_NE(both_known.find("Compilers differ: a: GCC: (Debian 12.2.0-14) 12.2.0; b: Debian "
                              "clang version 14.0.6\n"),
              std::string::npos)
        << both_known;
}

// A run's occasions, its id and its probes come back from its file; an
// occasion list that does not match the runs is dropped: one stretch, with
// no run id to pair it by.
TEST(SavedResults, OccasionsAndProbesReadBack) {
    // The first result has three times and three occasions, so they pair up. The second has two
    // times for three occasions, which is the mismatch that makes the reader drop its list.
    const nlohmann::json document = {
        {"cpu", {{"probes", {{{"median_ms", 4.0}}, {{"median_ms", 4.2}}, {{"median_ms", 4.1}}}}}},
        {"results",
         {{{"program", "dense-product"},
           {"n", 8},
           {"kernel_ms", {1.0, 1.1, 1.2}},
           {"run_occasions", {0, 1, 1}},
           {"run_id", "host/date/1"},
           {"margin_percent", 5.0}},
          {{"program", "dense-product"},
           {"n", 16},
           {"kernel_ms", {1.0, 1.1}},
           {"run_occasions", {0, 1, 1}},
           {"run_id", "host/date/1"}}}}};
    const SavedRun saved = parse_saved_results(document.dump(), "results.json");
    const auto occasions_of = [](const CaseResult& result) {
        std::vector<int> occasions;
        for (const MeasuredRun& run : result.runs) occasions.push_back(run.occasion);
        return occasions;
    };
    EXPECT_EQ(saved.results[0].spread, RunSpread::over_occasions);
    EXPECT_EQ(occasions_of(saved.results[0]), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(saved.results[0].run_id, "host/date/1");
    // The file holds a percentage and the result a fraction: 5.0 becomes 0.05.
    EXPECT_DOUBLE_EQ(saved.results[0].margin, 0.05);
    EXPECT_EQ(saved.results[1].spread, RunSpread::one_stretch);
    EXPECT_EQ(saved.results[1].run_id, "");
    EXPECT_DOUBLE_EQ(saved.results[1].margin, 0.03);  // older files: the default
    // The probes keep the order of the file; they are not sorted.
    EXPECT_EQ(saved.probe_medians_ms, (std::vector<double>{4.0, 4.2, 4.1}));
}

// compare says by how much the machine itself moved between the files, by
// the probes both recorded; nothing where either has none.
TEST(CompareNotes, TheMachinesMovementBetweenTheFiles) {
    SavedRun before;
    before.file = "before.json";
    before.builds.push_back({"a", "/a", "gcc", "-O2", {}});
    // The median here is 4.0 and in the later file 4.4; 4.4 / 4.0 = 1.1 gives the +10.0 % of the
    // note.
    before.probe_medians_ms = {4.0, 4.1, 3.9};
    SavedRun after = before;
    after.file = "after.json";
    // The builds need different names, because machine_drift is looked up by build name below.
    after.builds[0].name = "b";
    after.probe_medians_ms = {4.4, 4.5, 4.3};
    const ResultSet combined = combine_saved_runs({before, after});
    const std::string expected =
        "The machine itself moved by +10.0 % from before.json to after.json: the CPU probe took "
        "4 ms in before.json and 4.4 ms in after.json (medians of 3 and 3 probes)";
    ASSERT_FALSE(combined.notes.empty());
    EXPECT_EQ(combined.notes.back().rfind(expected, 0), 0u) << combined.notes.back();
    // The second file's build is widened by the move and the probes' scatter.
    ASSERT_EQ(combined.machine_drift.count("b"), 1u);
    // The drift is on a log scale: log(1.1) is about 0.095, so it must exceed about 0.085. There
    // is no upper bound, since the scatter of the probes adds to it.
    EXPECT_GT(combined.machine_drift.at("b"), std::log(1.1) - 0.01);
    // The first file is the one the move is measured from, so its build gets no entry.
    EXPECT_EQ(combined.machine_drift.count("a"), 0u);
    // The combined set was made earlier, so emptying the probes affects just the call below.
    after.probe_medians_ms.clear();
    EXPECT_FALSE(machine_moved_note(before, "before", after, "after"));
}

TEST(CompareLabels, TheFewestLastComponentsThatTellTheFilesApart) {
    struct Case {
        std::vector<std::string> files, labels;
    };
    // A final results.json is dropped where a directory stands before it. In the first case this
    // leaves "results" and "y/results"; their last components are equal, so the second takes one
    // more. Paths that name the same file, such as "./a" and "a", cannot be told apart by
    // components and are numbered from the second on.
    const Case cases[] = {
        {{"results/results.json", "y/results/results.json"}, {"results", "y/results"}},
        {{"a/results.json", "b/results.json"}, {"a", "b"}},
        {{"/runs/gcc.json", "/other/clang.json"}, {"gcc.json", "clang.json"}},
        {{"/x/run/results.json", "/y/run/results.json", "z.json"}, {"x/run", "y/run", "z.json"}},
        {{"./a/results.json", "a/results.json"}, {"a", "a#2"}},  // one file given twice
        {{"results.json", "results.json", "results.json"},
         {"results.json", "results.json#2", "results.json#3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.files));
        EXPECT_EQ(file_labels(c.files), c.labels);
    }
}

}  // namespace

namespace {

// The machine's limits and huge-page settings come back from results.json
// as they were written, for compare to set two machines' limits side by
// side; an older file has neither.
TEST(SavedMachines, LimitsAndHugePageSettingsReadBack) {
    const ResultSet set = report_fixture::fixed_result_set();
    const Comparison comparison = compare_builds({"base", "fast"}, set.results);
    // The set goes through the real writer and back through the reader, so a key renamed in one of
    // them alone shows up here.
    const SavedRun saved = parse_saved_results(results_json({set, comparison}), "results.json");
    const MachineDescription& machine = saved.context.machine;
    EXPECT_EQ(machine.huge_pages.enabled, "madvise");
    EXPECT_EQ(machine.huge_pages.defrag, "madvise");
    ASSERT_TRUE(machine.limits);
    const MachineLimits& written = *set.context.machine.limits;
    EXPECT_EQ(machine.limits->cpu, written.cpu);
    EXPECT_DOUBLE_EQ(machine.limits->peak_gflops.low, written.peak_gflops.low);
    EXPECT_DOUBLE_EQ(machine.limits->peak_gflops.high, written.peak_gflops.high);
    // The lists must be equally long before an element is compared; index 2 also needs a fixed set
    // with at least three caches.
    ASSERT_EQ(machine.limits->caches.size(), written.caches.size());
    EXPECT_EQ(machine.limits->caches[2].bytes, written.caches[2].bytes);
    for (AccessMix mix : all_access_mixes) {
        // Equal lengths let the loop below index both ladders by the length of the written one.
        ASSERT_EQ(machine.limits->ladder(mix).size(), written.ladder(mix).size());
        for (std::size_t i = 0; i < written.ladder(mix).size(); ++i) {
            EXPECT_EQ(machine.limits->ladder(mix)[i].working_set_bytes,
                      written.ladder(mix)[i].working_set_bytes);
            EXPECT_DOUBLE_EQ(machine.limits->ladder(mix)[i].gb_per_s.median,
                             written.ladder(mix)[i].gb_per_s.median);
        }
    }
    // Each result's limit and huge pages too.
    ASSERT_TRUE(saved.results[0].limit);
    EXPECT_EQ(saved.results[0].limit->binding, set.results[0].limit->binding);
    EXPECT_EQ(saved.results[0].limit->level, set.results[0].limit->level);
    EXPECT_DOUBLE_EQ(saved.results[0].limit->throughput, set.results[0].limit->throughput);
    // This figure is written out here rather than taken from the set, so a change to the fixed
    // set's first result has to be repeated here.
    EXPECT_EQ(saved.results[0].huge_page_kib, 6144);
    EXPECT_EQ(saved.results[0].huge_pages_asked, true);

    // An empty results list is accepted. Missing limits stay unset, while a missing huge-page
    // setting reads as the word "unknown", not as an empty string.
    const SavedRun older = parse_saved_results(R"({"machine": {"cpu": "x"}, "results": []})", "r");
    EXPECT_FALSE(older.context.machine.limits);
    EXPECT_EQ(older.context.machine.huge_pages.enabled, "unknown");
}

}  // namespace
