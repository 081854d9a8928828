// `matrix-bench COMMAND --help` and the docs say the same about the options
// of run, compare and conform: each option in both, in the reference's
// synopsis too, the same defaults, and the same numbers and the same
// "before/after every ..." moments in each option's description.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "test_support.hpp"

namespace {

using namespace test_support;

struct OptionText {
    std::set<std::string> names;  // "-n", "--sizes"
    std::string default_value;    // empty when none is given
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

// What follows "(default: " in a description, to its closing parenthesis.
std::string default_in_description(const std::string& text) {
    const std::string opening = "(default: ";
    const std::size_t start = text.find(opening);
    if (start == std::string::npos) return "";
    int depth = 1;
    std::size_t end = start + opening.size();
    for (; end < text.size(); ++end) {
        depth += text[end] == '(';
        depth -= text[end] == ')';
        if (depth == 0) break;
    }
    return text.substr(start + opening.size(), end - start - opening.size());
}

// CLI11's help: "  -n,--sizes INT:INT in [1 - 46340]=[256,512,1024] ..." then the
// description on the same line or the next. The default is the one after
// "=", else the description's "(default: ...)".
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
    for (OptionText& option : options)
        if (option.default_value.empty())
            option.default_value = default_in_description(option.text);
    return options;
}

std::string without_backticks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
    return text;
}

// The rows of an option table: | names | default | effect |.
std::vector<OptionText> documented_options(const std::string& section) {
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

std::string doc(const std::string& name) {
    return read_file(fs::path(TEST_SOURCE_DIR) / ".." / "docs" / name);
}

// The text of `page` from the line `heading` to the next heading, or to the
// first "## " heading when `heading` is empty.
std::string section_of(const std::string& page, const std::string& heading) {
    const std::size_t start = heading.empty() ? 0 : page.find("\n" + heading + "\n");
    if (start == std::string::npos) return "";
    return page.substr(start, page.find(heading.empty() ? "\n## " : "\n#", start + 1) - start);
}

// The synopsis lines of `command` in `page`: from "matrix-bench COMMAND " to
// the next command's line or the end of the block.
std::string synopsis_of(const std::string& page, const std::string& command) {
    const std::regex start("(^|\n)matrix-bench " + command + " +");
    std::smatch match;
    if (!std::regex_search(page, match, start)) return "";
    const std::size_t from = static_cast<std::size_t>(match.position(0) + match[1].length());
    const std::size_t next = page.find("\nmatrix-bench ", from + 1);
    const std::size_t fence = page.find("\n```", from + 1);
    return page.substr(from, std::min(next, fence) - from);
}

struct CommandDocs {
    std::string command;
    std::string page;     // under docs/
    std::string heading;  // its option table's section ("" for the page's top)
    std::size_t fewest;   // options --help is known to list, as a check of the parsing
};

void PrintTo(const CommandDocs& docs, std::ostream* out) { *out << docs.command; }

class HelpAndReference : public ::testing::TestWithParam<CommandDocs> {};

TEST_P(HelpAndReference, OptionsAgree) {
    const CommandDocs& docs = GetParam();
    ScratchDir dir;
    RunOptions help_run;
    help_run.arguments = {docs.command, "--help"};
    const ProgramRun help =
        run_program(fs::path(PROGRAM_DIR) / "matrix-bench", dir.path(), help_run);
    ASSERT_EQ(help.exit_status, 0);
    const std::vector<OptionText> options = help_options(help.out);
    ASSERT_GE(options.size(), docs.fewest) << help.out;

    const std::string page = doc(docs.page);
    const std::vector<OptionText> rows = documented_options(section_of(page, docs.heading));
    ASSERT_FALSE(rows.empty()) << "no option table in docs/" << docs.page;
    // The reference's synopsis, and the page's own where it has one.
    std::vector<std::string> synopses{synopsis_of(doc("reference.md"), docs.command)};
    if (docs.page != "reference.md" && !synopsis_of(page, docs.command).empty())
        synopses.push_back(synopsis_of(page, docs.command));
    ASSERT_FALSE(synopses.front().empty()) << "no synopsis of " << docs.command;

    std::set<std::string> in_help;
    for (const OptionText& option : options) {
        in_help.insert(option.names.begin(), option.names.end());
        SCOPED_TRACE(*std::max_element(
            option.names.begin(), option.names.end(),
            [](const std::string& a, const std::string& b) { return a.size() < b.size(); }));
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const OptionText& row) {
            return std::any_of(option.names.begin(), option.names.end(),
                               [&](const std::string& n) { return row.names.count(n) > 0; });
        });
        if (row == rows.end()) {
            ADD_FAILURE() << "in --help, but not in the table of docs/" << docs.page;
            continue;
        }
        for (const std::string& synopsis : synopses)
            EXPECT_TRUE(std::any_of(
                option.names.begin(), option.names.end(),
                [&](const std::string& n) { return option_names_in(synopsis).count(n) > 0; }))
                << "not in the synopsis: " << synopsis;
        EXPECT_EQ(row->default_value, option.default_value) << "the default";
        for (const std::string& number : numbers_in(option.text))
            EXPECT_TRUE(numbers_in(row->text).count(number)) << number << " only in --help";
        for (const std::string& moment : moments_in(option.text))
            EXPECT_NE(row->text.find(moment), std::string::npos)
                << "\"" << moment << "\" only in --help";
        for (const std::string& moment : moments_in(row->text))
            EXPECT_NE(option.text.find(moment), std::string::npos)
                << "\"" << moment << "\" only in the docs";
    }
    for (const OptionText& row : rows)
        for (const std::string& name : row.names)
            EXPECT_TRUE(in_help.count(name))
                << name << " is in docs/" << docs.page << " but not in --help";
    for (const std::string& synopsis : synopses)
        for (const std::string& name : option_names_in(synopsis))
            EXPECT_TRUE(in_help.count(name)) << name << " is in the synopsis but not in --help";
}

INSTANTIATE_TEST_SUITE_P(Commands, HelpAndReference,
                         ::testing::Values(CommandDocs{"run", "reference.md", "### run", 15},
                                           CommandDocs{"compare", "reference.md", "### compare", 2},
                                           CommandDocs{"conform", "conform.md", "", 7}),
                         [](const ::testing::TestParamInfo<CommandDocs>& info) {
                             return info.param.command;
                         });

}  // namespace
