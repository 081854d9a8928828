// report.html: user text shown as text wherever it appears, and the page's
// parts present for a comparison of two builds.
#include "report_html.hpp"

#include <gtest/gtest.h>

#include "case_results.hpp"
#include "comparison.hpp"
#include "html_elements.hpp"
#include "html_escape.hpp"

using namespace matrix_bench;

namespace {

// Holds all five characters that html_escape replaces: <, >, ", & and '. The pair has to be edited
// together, since the tests look for hostile_escaped wherever hostile was put in.
constexpr const char* hostile = "<script>alert(\"&'x'\")</script>";
constexpr const char* hostile_escaped =
    "&lt;script&gt;alert(&quot;&amp;&#39;x&#39;&quot;)&lt;/script&gt;";

// An empty kernel_ms gives a result without measured times; the tests below then set its failure
// text by hand.
CaseResult result(const std::string& build, std::int32_t n, std::vector<double> kernel_ms) {
    return test_support::exact_result(build, n, std::move(kernel_ms), Program::dense_addition);
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". An absent part gives 0.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

}  // namespace

TEST(HtmlEscape, EveryMarkupCharacterAndNothingElse) {
    EXPECT_EQ(html_escape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
    // Bytes outside ASCII pass through unchanged. The last item is a backslash followed by x1b,
    // four ordinary characters and not an escape byte.
    EXPECT_EQ(html_escape("plain text, ü, \\x1b"), "plain text, ü, \\x1b");
    // An attribute's value and the element's content are both escaped by element itself. A raw
    // quote in the title would end the attribute early and let the rest through as markup.
    EXPECT_EQ(element("td", {{"title", "\"><b>"}}, "<i>").markup,
              "<td title=\"&quot;&gt;&lt;b&gt;\">&lt;i&gt;</td>");
}

TEST(ReportHtml, UserTextIsShownAsTextEverywhere) {
    // The same string names the build in set.builds, in its result and in the call to
    // compare_builds, so the three have to stay equal for the result to be matched to its build.
    const std::string evil_build = std::string("evil") + hostile;
    ResultSet set;
    set.context.machine.cpu = std::string("cpu ") + hostile;
    set.context.date = "2026-12-18T03:00:00Z";
    set.builds = {{"base",
                   std::string("/tmp/") + hostile,
                   "GCC: (Debian 12.2.0-14) 12.2.0",
                   "-O2",
                   {{"dense-addition", "ab12"}}},
                  {evil_build,
                   std::string("/tmp/dir&") + hostile,
                   std::string("cc ") + hostile,
                   std::string("-D") + hostile,
                   {{"dense-addition", "cd34"}}}};
    set.notes = {std::string("note ") + hostile};
    CaseResult failed = result(evil_build, 8, {});
    failed.failure = std::string("exit status 3 ") + hostile;
    set.results = {result("base", 8, {1, 1.1, 1.2, 1.05, 1.15, 1.12}), failed};
    const Comparison comparison = compare_builds({"base", evil_build}, set.results);
    const std::string page = results_html({set, comparison});

    // The page itself holds no script at all; every hostile text is escaped.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    // The raw quote after the bracket survives only where quotes were left unescaped, so this also
    // catches text that lost its tag but not its quotes.
    EXPECT_EQ(page.find("alert(\""), std::string::npos);
    // Each prefix belongs to one field, so the trace names the field that went missing. The second
    // directory's own & is expected escaped as well, which is why its prefix reads dir&amp;.
    // Finding a prefix proves one escaped occurrence; the two searches above cover the rest of the
    // page.
    for (const std::string& shown :
         {std::string("cpu "), std::string("/tmp/"), std::string("/tmp/dir&amp;"),
          std::string("cc "), std::string("-D"), std::string("note "), std::string("evil"),
          std::string("exit status 3 ")}) {
        SCOPED_TRACE(shown);
        EXPECT_NE(page.find(shown + hostile_escaped), std::string::npos);
    }
}

TEST(ReportHtml, TwoBuildsGiveBuildsTableChartsAndLinkTargets) {
    ResultSet set;
    set.complete = false;
    // The four results below cover two sizes, 8 and 16, and the page is expected to report 2 of 4
    // finished. A case is therefore counted once for both builds, and the one that failed for a
    // build still counts as finished.
    set.planned_cases = 4;
    set.builds = {{"base", "/a", "gcc", "-O2", {}}, {"other", "/b", "clang", "-O3", {}}};
    set.results = {result("base", 8, {1, 1.1, 1.2, 1.05, 1.15, 1.12}),
                   result("other", 8, {0.5, 0.55, 0.6, 0.52, 0.58, 0.56}),
                   result("base", 16, {4, 4.1, 4.2, 4.05, 4.15, 4.12}), result("other", 16, {})};
    set.results.back().failure = "unexpected output";
    set.cpu.emplace();
    set.cpu->cpu = 3;
    // Pairs of CPU number and busy share. The page shows their mean as a percentage: (0.5 + 0.1) /
    // 2 and (0.2 + 0.4) / 2 both give 30 %.
    set.cpu->busy_at_start = {{0, 0.5}, {3, 0.1}};
    set.busy_during_run = {{0, 0.2}, {3, 0.4}};
    const Comparison comparison = compare_builds({"base", "other"}, set.results);
    const std::string page = results_html({set, comparison});

    // rfind with position 0 can match only at the very start, so nothing may come before the
    // doctype.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<dd>CPU 3 (--cpu auto)</dd>"), std::string::npos);
    EXPECT_NE(page.find("30 % before the first case, 30 % during the run"), std::string::npos);
    // The section's id and the link's target must be spelled alike, or the link leads nowhere.
    EXPECT_NE(page.find("<section id=\"program-dense-addition\""), std::string::npos);
    EXPECT_NE(page.find("href=\"#program-dense-addition\""), std::string::npos);
    EXPECT_NE(page.find("incomplete: 2 of 4 cases finished"), std::string::npos);
    EXPECT_NE(page.find("@media print"), std::string::npos);
    // The answers: a row per build and case and one for the geometric mean,
    // besides the header, with the ratio; the other figures in a second
    // table, a row per build and case.
    const auto table_of = [&](const std::string& css) {
        // The opening tag is matched without its closing bracket, so further attributes are
        // allowed. A missing table gives an empty string, which fails the row counts below instead
        // of making substr throw.
        const std::size_t start = page.find("<table class=\"" + css + "\"");
        return start == std::string::npos
                   ? std::string()
                   : page.substr(start, page.find("</table>", start) - start);
    };
    const std::string answers = table_of("answers"), figures = table_of("figures");
    // One header, two builds times two sizes, and one geometric mean make 1 + 4 + 1 = 6 rows; the
    // figures have no mean row, hence 1 + 4 = 5.
    EXPECT_EQ(count(answers, "<tr"), 6u);
    EXPECT_EQ(count(figures, "<tr"), 5u);
    for (const char* column : {"<th>kernel ms</th>", "<th>throughput</th>", "<th>vs base</th>"})
        EXPECT_NE(answers.find(column), std::string::npos) << column;
    for (const char* column :
         {"<th>runs</th>", "<th>95 % CI</th>", "<th>wall ms</th>", "<th>peak MiB</th>"}) {
        EXPECT_EQ(answers.find(column), std::string::npos) << column;
        EXPECT_NE(figures.find(column), std::string::npos) << column;
    }
    // Verdicts carry a symbol and a word, not only a colour.
    EXPECT_NE(page.find("✘</span> FAILED: unexpected output"), std::string::npos);
    EXPECT_NE(page.find("✔</span> exact"), std::string::npos);
    // Nothing that a browser would fetch.
    for (const char* fetch : {"src=", "<link", "http://", "https://", "@import"}) {
        SCOPED_TRACE(fetch);
        const std::string without_namespaces = [&] {
            std::string text = page;
            for (const char* ns : {"http://www.w3.org/2000/svg", "http://www.w3.org/1999/xlink"})
                for (std::size_t at; (at = text.find(ns)) != std::string::npos;)
                    text.erase(at, std::string(ns).size());
            return text;
        }();
        EXPECT_EQ(without_namespaces.find(fetch), std::string::npos);
    }
    // Without gnuplot the page says so and the chart checks are skipped, so the test also passes
    // on a machine that lacks it.
    if (page.find("gnuplot not found") == std::string::npos) {
        const std::size_t section = page.find("<section id=\"program-dense-addition\"");
        EXPECT_NE(page.find("<svg", section), std::string::npos);
        // An XML declaration is valid at the head of a standalone SVG file, but not in the middle
        // of an HTML page.
        EXPECT_EQ(page.find("<?xml"), std::string::npos);
    }
}

TEST(ReportHtml, AProgramOnlyTheBaselineMeasuredSaysSoInPlaceOfItsSpeeds) {
    ResultSet set;
    set.builds = {{"base", "/a", "gcc", "-O2", {}}, {"other", "/b", "clang", "-O3", {}}};
    // Both builds measured dense-product but only base measured dense-addition, so one page shows
    // the two outcomes side by side.
    set.results = {test_support::exact_result("base", 8, {1, 1.1, 1.2}, Program::dense_product),
                   test_support::exact_result("other", 8, {0.5, 0.55, 0.6}, Program::dense_product),
                   result("base", 8, {1, 1.1, 1.2})};
    const Comparison comparison = compare_builds({"base", "other"}, set.results);
    const std::string page = results_html({set, comparison});

    const auto section_of = [&](const std::string& program) {
        // The slice ends at the first closing tag, so it relies on sections not being nested. If
        // the section is absent, substr throws and the test fails there.
        const std::size_t start = page.find("<section id=\"program-" + program + "\"");
        return page.substr(start, page.find("</section>", start) - start);
    };
    const std::string addition = section_of("dense-addition");
    EXPECT_NE(addition.find("Only the baseline measured dense-addition"), std::string::npos);
    // The class is left without its closing quote, so a longer class name that begins with
    // "relative" would be caught too.
    EXPECT_EQ(addition.find("class=\"relative"), std::string::npos);
    const std::string product = section_of("dense-product");
    EXPECT_NE(product.find("<table class=\"relative\">"), std::string::npos);
    EXPECT_EQ(product.find("Only the baseline"), std::string::npos);
}
