// `compare` setting saved runs from different hosts side by side: the
// machines view, labels given on the command line, and the Slurm recipe's
// comparison job, which finds the nodes that finished and compares them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "test_support.hpp"

namespace {

using namespace test_support;

// Both paths come from macros the build defines, so the test finds the tool and its fixtures
// whatever directory it is started from.
const fs::path matrix_bench = fs::path(PROGRAM_DIR) / "matrix-bench";
const fs::path fixtures = fs::path(TEST_SOURCE_DIR) / "fixtures" / "compare";

// Runs matrix-bench with `directory` as its working directory, so a relative "-o out" lands in the
// caller's scratch directory. Fixtures are therefore passed as full paths.
ProgramRun bench(const fs::path& directory, std::vector<std::string> arguments) {
    RunOptions options;
    options.arguments = std::move(arguments);
    return run_program(matrix_bench, directory, options);
}

// Returns a string, not a path, so that a label such as "fast=" can be put in front of it.
std::string fixture(const char* name) { return (fixtures / name).string(); }

TEST(MachinesView, HostsSideBySideWithRatiosAndAGeometricMean) {
    ScratchDir dir;
    // The order of the files matters: the first one, node-a, becomes the baseline that node-b's
    // ratios are taken against.
    const ProgramRun run = bench(dir.path(), {"compare", fixture("node-a-results.json"),
                                              fixture("node-b-results.json"), "-o", "out"});
    // node-b's inversion timed out: the status is 1, and the cell says so.
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    // A ratio is the baseline's time over the other's: 10.25 / 5.025 = 2.04, so node-b is faster.
    // The geometric mean covers only cases that both hosts finished: the square root of 2.04 ×
    // 1.00 is 1.43. The failed gauss-jordan is left out, hence "2 cases". The text is matched
    // whole, so a change in padding or rounding breaks it too.
    const std::string table =
        "| program        | n   | node-a        | node-b                            |\n"
        "| -------------- | --- | ------------- | --------------------------------- |\n"
        "| dense-product  | 64  | 10.25 ±3.41 % | 5.025 ±3.48 % (2.04× faster)      |\n"
        "| dense-addition | 64  | 1 ±10.00 %    | 1 ±10.00 % (1.00× undecided) !    |\n"
        "| gauss-jordan   | 32  | 0.205 ±7.32 % | FAILED                            |\n"
        "| geometric mean |     | baseline      | 1.43× faster (1.34–1.53, 2 cases) |\n";
    EXPECT_NE(run.out.find(table), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("- node-b, gauss-jordan n=32: FAILED: timed out after 600 s"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("| build "), std::string::npos) << "no table of builds:\n" << run.out;

    // results.md keeps both views; results.json names the builds after the hosts.
    const std::string markdown = read_file(dir / "out" / "results.md");
    // The heading must be followed directly by the same table as on the terminal. The next check
    // finds the view with a build column, which the terminal leaves out.
    EXPECT_NE(markdown.find("## Machines side by side\n\n" + table), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("| dense-product  | 64  | node-b "), std::string::npos) << markdown;
    const std::string page = read_file(dir / "out" / "report.html");
    // The offset is kept because the cell searches below start from it. Without the section those
    // searches would mean nothing, so its absence ends the test.
    const auto machines = page.find("<section id=\"machines\"><h2>Machines side by side</h2>");
    ASSERT_NE(machines, std::string::npos) << page;
    EXPECT_LT(machines, page.find("<section id=\"results\">"));
    for (const char* cell :
         {"<th>node-a</th><th>node-b</th>",
          "<td class=\"number\">5.025 ±3.48 % (2.04× faster)</td>",
          "<td class=\"number\">1 ±10.00 % (1.00× undecided) !</td>", "✘</span> FAILED</td>"})
        EXPECT_NE(page.find(cell, machines), std::string::npos) << cell;
    // Entries of builds and sources follow the order of the command line, so index 1 is node-b in
    // both.
    const auto saved = nlohmann::json::parse(read_file(dir / "out" / "results.json"));
    EXPECT_EQ(saved["builds"][0]["name"], "node-a");
    EXPECT_EQ(saved["builds"][1]["name"], "node-b");
    EXPECT_EQ(saved["sources"][1]["machine"]["host_name"], "node-b");
    EXPECT_EQ(saved["sources"][1]["machine"]["cpu_model"],
              "Test CPU B (family 25, model 17, stepping 1)");
}

TEST(MachinesView, NamesOnTheCommandLineLabelTheColumns) {
    ScratchDir dir;
    // The files are swapped here, which makes node-b the baseline under the label "fast". The
    // ratio turns over with it: 5.025 / 10.25 = 0.490, reported as slower.
    const ProgramRun run = bench(dir.path(), {"compare", "fast=" + fixture("node-b-results.json"),
                                              "slow=" + fixture("node-a-results.json")});
    EXPECT_EQ(run.exit_status, 1) << run.err;
    EXPECT_NE(run.out.find("Baseline: fast ("), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("| program        | n   | fast "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("| 10.25 ±3.41 % (0.490× slower) "), std::string::npos) << run.out;
    // A label heads the column but does not hide where the figures came from: the host's name and
    // CPU still follow it.
    EXPECT_NE(run.out.find("slow: node-a: Test CPU A"), std::string::npos) << run.out;

    // A NAME= whose file is missing is named in the message.
    const ProgramRun missing =
        bench(dir.path(), {"compare", "a=nothing.json", fixture("node-a-results.json")});
    // Status 2 means the comparison could not be made at all; status 1 above means it was made and
    // holds a failed case.
    EXPECT_EQ(missing.exit_status, 2);
    EXPECT_NE(missing.err.find("nothing.json"), std::string::npos) << missing.err;
}

// The job that runs after the nodes' jobs, given a results directory as
// they leave it: two nodes finished, one stopped midway, one never ran and
// one whose job Slurm refused.
TEST(SlurmComparisonJob, ListsMissingNodesAndComparesTheRest) {
    ScratchDir dir;
    const fs::path results = dir / "results";
    // node-d and ghost get no directory. Only the list in `nodes` below tells the job that they
    // were expected.
    for (const char* node : {"node-a", "node-b", "node-c"}) fs::create_directories(results / node);
    fs::copy_file(fixture("node-a-results.json"), results / "node-a" / "results.json");
    fs::copy_file(fixture("node-b-results.json"), results / "node-b" / "results.json");
    // node-c's file is node-a's with just the flag turned, so the job must judge by "complete" and
    // not by the file's presence. The pattern relies on the fixture's spacing, one blank after the
    // colon; otherwise node-c would count as finished.
    const std::string stopped =
        std::regex_replace(read_file(fixture("node-a-results.json")),
                           std::regex("\"complete\": true"), "\"complete\": false");
    write_file(results / "node-c" / "results.json", stopped);
    // The file's name carries the node's, and its text is what the job's report quotes after "not
    // submitted".
    write_file(results / "ghost.sbatch-error", "sbatch: error: Invalid node name specified\n");
    write_file(results / "nodes", "node-a\nnode-b\nnode-c\nnode-d\nghost\n");

    RunOptions options;
    // Bash runs the batch script directly, without submitting it, with the tool and the results
    // directory as its two arguments.
    options.arguments = {
        (fs::path(TEST_SOURCE_DIR) / ".." / "cluster" / "slurm" / "compare.sbatch").string(),
        matrix_bench.string(), results.string()};
    const ProgramRun run = run_program("/bin/bash", dir.path(), options);
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    // The newline after "node-a node-b" closes the list of finished nodes, so a node-c wrongly
    // added to it would fail the check.
    for (const char* line :
         {"- missing: node-c: its run did not finish (timed out or stopped)",
          "- missing: node-d: no results (its job failed or never ran)",
          "- missing: ghost: its job was not submitted: sbatch: error: Invalid node name",
          "- finished: node-a node-b\n",
          "| program        | n   | node-a        | node-b                            |\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    EXPECT_TRUE(fs::exists(results / "comparison" / "results.md"));
}

}  // namespace
