// report.html of a real run, opened in headless Chromium: two builds, one of
// which prints junk instead of its timing line. The page must load without
// a console message, hold a row per build and case and a chart per program,
// and fit its results tables in a window 1280 pixels wide; a screenshot is
// kept in the build tree (report-page.png) to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "test_support.hpp"

using namespace test_support;

namespace {

const fs::path chromium = "/usr/bin/chromium";
const fs::path matrix_bench_tool = fs::path(PROGRAM_DIR) / "matrix-bench";
const fs::path fault_standins = FAULT_STANDINS_DIR;

// Headless Chromium as root in a container: no sandbox, no GPU, nothing
// fetched in the background, a profile of its own.
ProgramRun run_chromium(const fs::path& directory, std::vector<std::string> arguments) {
    fs::create_directories(directory / "profile");
    RunOptions options;
    options.arguments = {"--headless",
                         "--no-sandbox",
                         "--disable-gpu",
                         "--disable-quic",
                         "--no-first-run",
                         "--disable-background-networking",
                         "--disable-component-update",
                         "--disable-sync",
                         "--user-data-dir=" + (directory / "profile").string(),
                         "--enable-logging=stderr",
                         "--v=0"};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.timeout_seconds = 120;
    return run_program(chromium, directory, options);
}

// Every message that the page wrote to the console (Chromium logs them as
// "INFO:CONSOLE"), uncaught errors among them.
std::vector<std::string> console_messages(const std::string& log) {
    std::vector<std::string> messages;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.find(":CONSOLE") != std::string::npos ||
            line.find("Uncaught") != std::string::npos)
            messages.push_back(line);
        start = end + 1;
    }
    return messages;
}

// The rows of the table of class `css`, as the browser serialised them.
std::vector<std::string> table_rows(const std::string& dom, const std::string& css) {
    const std::size_t start = dom.find("<table class=\"" + css + "\"");
    const std::size_t end = dom.find("</table>", start);
    std::vector<std::string> rows;
    if (start == std::string::npos || end == std::string::npos) return rows;
    for (std::size_t row = dom.find("<tr", start); row < end; row = dom.find("<tr", row + 1))
        rows.push_back(dom.substr(row, dom.find("</tr>", row) - row));
    return rows;
}

// The page with a script that measures it once laid out: the viewport's
// width, the page's, where each results table ends, and the text of every
// cell of the answers table but the verdict's that takes more than one line.
// The script writes what it found into <pre id="measured">, one fact a line.
std::string measuring_page(std::string page) {
    const std::string script = R"(<script>
const facts = ['viewport ' + window.innerWidth,
               'room ' + document.documentElement.clientWidth,
               'page ' + document.documentElement.scrollWidth];
for (const table of document.querySelectorAll('#results table'))
  facts.push('table ' + table.className + ' ' + Math.ceil(table.getBoundingClientRect().right));
for (const cell of document.querySelectorAll(
         '#results table.answers td:not(.good):not(.bad):not(.warn)')) {
  const range = document.createRange();
  range.selectNodeContents(cell);
  const tops = new Set([...range.getClientRects()].map(rect => Math.round(rect.top)));
  if (tops.size > 1) facts.push('wrapped ' + cell.textContent);
}
const out = document.createElement('pre');
out.id = 'measured';
out.textContent = facts.join('\n');
document.body.appendChild(out);
</script>)";
    page.insert(page.rfind("</body>"), script);
    return page;
}

// The lines of <pre id="measured"> in the dumped DOM.
std::vector<std::string> measured_facts(const std::string& dom) {
    std::vector<std::string> facts;
    const std::string opening = "<pre id=\"measured\">";
    const std::size_t start = dom.find(opening);
    if (start == std::string::npos) return facts;
    const std::size_t from = start + opening.size();
    std::istringstream lines(dom.substr(from, dom.find("</pre>", from) - from));
    for (std::string line; std::getline(lines, line);) facts.push_back(line);
    return facts;
}

std::string section(const std::string& dom, const std::string& id) {
    const std::size_t start = dom.find("<section id=\"" + id + "\"");
    if (start == std::string::npos) return "";
    return dom.substr(start, dom.find("</section>", start) - start);
}

}  // namespace

TEST(ReportPageInBrowser, RealRunOfTwoBuildsLoadsCleanly) {
    if (::access(chromium.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << chromium;
    ScratchDir dir;

    // The detector itself: a page that does write to the console is caught.
    write_file(dir / "control.html",
               "<!DOCTYPE html><p>x</p><script>console.error('control'); missing();</script>");
    const ProgramRun control =
        run_chromium(dir.path(), {"--dump-dom", "file://" + (dir / "control.html").string()});
    ASSERT_FALSE(control.timed_out);
    ASSERT_EQ(console_messages(control.err).size(), 2u) << control.err;

    // "junk" runs junk.sh for dense-addition and the real dense-product.
    const fs::path junk = dir / "junk";
    fs::create_directories(junk);
    fs::create_symlink(fault_standins / "junk.sh", junk / "dense-addition");
    fs::create_symlink(fs::path(PROGRAM_DIR) / "dense-product", junk / "dense-product");
    RunOptions options;
    options.arguments = {"run", "-p", "dense-addition,dense-product",     "-n", "8,16",        "-r",
                         "3",   "-b", std::string("good=") + PROGRAM_DIR, "-b", junk.string(), "-o",
                         "out"};
    options.timeout_seconds = 300;
    const ProgramRun bench = run_program(matrix_bench_tool, dir.path(), options);
    ASSERT_EQ(bench.exit_status, 1) << bench.out << bench.err;  // junk fails its cases
    const fs::path page = dir / "out" / "report.html";
    ASSERT_TRUE(fs::exists(page));

    const ProgramRun dump = run_chromium(dir.path(), {"--dump-dom", "file://" + page.string()});
    ASSERT_FALSE(dump.timed_out);
    ASSERT_EQ(dump.exit_status, 0) << dump.err;
    EXPECT_EQ(console_messages(dump.err), std::vector<std::string>{}) << dump.err;
    const std::string& dom = dump.out;

    // A row per build and case in each results table, found by its cells as
    // the browser parsed them.
    for (const char* table : {"answers", "figures"})
        for (const char* build : {"good", "junk"})
            for (const char* program : {"dense-addition", "dense-product"})
                for (const char* n : {"8", "16"}) {
                    SCOPED_TRACE(std::string(table) + ": " + build + " " + program + " n=" + n);
                    // std::string first, not "<td>" + string: g++ 12 gives a false
                    // -Wrestrict for that.
                    const std::string program_cell = std::string("<td>") + program + "</td>";
                    const std::string n_cell_end = std::string(">") + n + "</td>";
                    const std::string build_cell = std::string("<td>") + build + "</td>";
                    int found = 0;
                    for (const std::string& row : table_rows(dom, table))
                        found += row.find(program_cell) != std::string::npos &&
                                 row.find(n_cell_end) != std::string::npos &&
                                 row.find(build_cell) != std::string::npos;
                    EXPECT_EQ(found, 1);
                }
    EXPECT_NE(section(dom, "results").find("FAILED: unexpected output"), std::string::npos);
    EXPECT_NE(section(dom, "results").find("junk"), std::string::npos);
    // Each program has its throughput chart; the junk build measured nothing
    // of dense-addition, but the good one did.
    for (const char* program : {"dense-addition", "dense-product"}) {
        SCOPED_TRACE(program);
        const std::string part = section(dom, std::string("program-") + program);
        EXPECT_NE(part.find("<svg"), std::string::npos);
        EXPECT_NE(part.find("throughput"), std::string::npos);
    }

    // At the page's usual width, 1280 pixels, the answers table fits with
    // two builds, its names and intervals on one line each; so does the
    // table of the other figures.
    write_file(dir / "measured.html", measuring_page(read_file(page)));
    const ProgramRun measured = run_chromium(
        dir.path(),
        {"--window-size=1280,900", "--dump-dom", "file://" + (dir / "measured.html").string()});
    ASSERT_FALSE(measured.timed_out);
    const std::vector<std::string> facts = measured_facts(measured.out);
    ASSERT_GE(facts.size(), 5u) << measured.out << measured.err;
    EXPECT_EQ(facts[0], "viewport 1280");
    const int room = std::stoi(facts[1].substr(5));
    EXPECT_LE(std::stoi(facts[2].substr(5)), room) << "the page scrolls sideways";
    int tables = 0;
    for (const std::string& fact : facts) {
        if (fact.rfind("table ", 0) == 0) {
            ++tables;
            EXPECT_LE(std::stoi(fact.substr(fact.rfind(' ') + 1)), room) << fact;
        }
        EXPECT_NE(fact.rfind("wrapped ", 0), 0u) << fact;
    }
    EXPECT_EQ(tables, 2);

    const fs::path screenshot = fs::path(BROWSER_ARTIFACT_DIR) / "report-page.png";
    fs::remove(screenshot);
    const ProgramRun shot = run_chromium(
        dir.path(), {"--window-size=1280,2600", "--hide-scrollbars",
                     "--screenshot=" + screenshot.string(), "file://" + page.string()});
    ASSERT_FALSE(shot.timed_out);
    EXPECT_EQ(shot.exit_status, 0) << shot.err;
    ASSERT_TRUE(fs::exists(screenshot));
    EXPECT_EQ(read_file(screenshot).substr(1, 3), "PNG");
}
