// `matrix-bench run --help` and docs/reference.md say the same about run's
// options: each option in both, in the reference's synopsis too, the same
// defaults, and the same numbers and the same "before/after every ..."
// moments in each option's description.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "test_support.hpp"

namespace {

using namespace test_support;

struct OptionText {
    std::set<std::string> names;  // "-n", "--sizes"
    std::string default_value;    // empty when none is shown
    std::string text;             // the rest: type, range and description
};

// Every match of `pattern` in `text`, its first group where it has one.
std::set<std::string> matches_in(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it)
        found.insert(it->size() > 1 ? (*it)[1].str() : it->str());
    return found;
}

std::set<std::string> option_names_in(const std::string& text) {
    return matches_in(text, std::regex(R"((?:^|[^\w-])(--?[a-z][\w-]*))"));
}

// CLI11's help: "  -n,--sizes INT:INT in [1 - 46340]=[256,512,1024] ..." then the
// description on the same line or the next.
std::vector<OptionText> help_options(const std::string& help) {
    const std::regex option_line(
        R"(^  (-[\w,-]+)(?: [A-Z]+(?::(?:[A-Z]+ in \[[^\]]*\]|[^\s=]+))?(?:=(\S+))?)?(.*)$)");
    std::vector<OptionText> options;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, option_line)) {
            OptionText option;
            option.names = option_names_in(match[1]);
            option.default_value = match[2];
            option.default_value.erase(
                std::remove_if(option.default_value.begin(), option.default_value.end(),
                               [](char c) { return c == '[' || c == ']'; }),
                option.default_value.end());
            option.text = line.substr(2 + match[1].length());
            if (!option.names.count("--help")) options.push_back(option);
        } else if (!options.empty() && line.rfind("    ", 0) == 0) {
            options.back().text += " " + line;
        }
    }
    return options;
}

std::string without_backticks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
    return text;
}

// The rows of the option table under "### run": | names | default | effect |.
std::vector<OptionText> reference_options(const std::string& section) {
    std::vector<OptionText> rows;
    // A cell may hold an escaped bar: `--cpu auto\|none\|N`.
    const std::regex row(R"(^\| (`-(?:[^|\\]|\\.)*) \|\s*([^|]*?)\s*\| (.*) \|$)");
    std::istringstream lines(section);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, row)) continue;
        rows.push_back({option_names_in(match[1]), without_backticks(match[2]),
                        match[2].str() + " " + match[3].str()});
    }
    return rows;
}

std::set<std::string> numbers_in(const std::string& text) {
    return matches_in(text, std::regex(R"((?:^|[^\w.])(\d+(?:\.\d+)?)(?![\w.]))"));
}

// "before every occasion", "after each case's", "before the first case".
std::set<std::string> moments_in(const std::string& text) {
    return matches_in(text, std::regex(R"((?:before|after) (?:every|each|the first) [\w']+)"));
}

TEST(HelpAndReference, RunOptionsAgree) {
    ScratchDir dir;
    RunOptions help_run;
    help_run.arguments = {"run", "--help"};
    const ProgramRun help =
        run_program(fs::path(PROGRAM_DIR) / "matrix-bench", dir.path(), help_run);
    ASSERT_EQ(help.exit_status, 0);
    const std::vector<OptionText> options = help_options(help.out);
    ASSERT_GE(options.size(), 15u) << help.out;

    const std::string reference =
        read_file(fs::path(TEST_SOURCE_DIR) / ".." / "docs" / "reference.md");
    const std::size_t run_section = reference.find("\n### run\n");
    ASSERT_NE(run_section, std::string::npos);
    const std::vector<OptionText> rows = reference_options(
        reference.substr(run_section, reference.find("\n### ", run_section + 1) - run_section));
    const std::size_t synopsis_start = reference.find("matrix-bench run ");
    const std::string synopsis = reference.substr(
        synopsis_start, reference.find("matrix-bench compare", synopsis_start) - synopsis_start);

    std::set<std::string> documented;
    for (const OptionText& option : options) {
        SCOPED_TRACE(*std::max_element(
            option.names.begin(), option.names.end(),
            [](const std::string& a, const std::string& b) { return a.size() < b.size(); }));
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const OptionText& row) {
            return std::any_of(option.names.begin(), option.names.end(),
                               [&](const std::string& n) { return row.names.count(n) > 0; });
        });
        ASSERT_NE(row, rows.end()) << "no row in the reference's table of run's options";
        documented.insert(row->names.begin(), row->names.end());
        EXPECT_TRUE(std::any_of(
            option.names.begin(), option.names.end(),
            [&](const std::string& n) { return option_names_in(synopsis).count(n) > 0; }))
            << "not in the reference's synopsis of run";
        if (!option.default_value.empty()) {
            EXPECT_EQ(row->default_value, option.default_value);
        }
        for (const std::string& number : numbers_in(option.text))
            EXPECT_TRUE(numbers_in(row->text).count(number)) << number << " only in --help";
        for (const std::string& moment : moments_in(option.text))
            EXPECT_NE(row->text.find(moment), std::string::npos)
                << "\"" << moment << "\" only in --help";
        for (const std::string& moment : moments_in(row->text))
            EXPECT_NE(option.text.find(moment), std::string::npos)
                << "\"" << moment << "\" only in the reference";
    }
    for (const OptionText& row : rows)
        for (const std::string& name : row.names)
            EXPECT_TRUE(documented.count(name)) << name << " is in the reference but not in --help";
}

}  // namespace
