// Hints for command lines that do not parse: the nearest known command or
// option, and where the known ones are listed when none is near.
#include "usage_hints.hpp"

#include <gtest/gtest.h>

#include "suggestions.hpp"

using namespace matrix_bench;

namespace {

TEST(NearestName, PrefixesAndSmallEditsFindTheNameMeant) {
    const std::vector<std::string> names{"--repetitions", "--sizes", "--seed", "--scratch", "-s"};
    struct Case {
        std::string word;
        std::optional<std::string> nearest;
    };
    const Case cases[] = {
        {"--repetition", "--repetitions"},  // a letter missing
        {"--szies", "--sizes"},             // two letters swapped count as one edit
        {"--rep", "--repetitions"},         // the only name it begins
        {"--se", std::nullopt},             // begins two names, and too short to tell
        {"--sed", "--seed"},
        {"--verbose", std::nullopt},  // nothing near
        {"-x", std::nullopt},         // one letter is near every short name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(nearest_name(c.word, names), c.nearest);
    }
    EXPECT_EQ(edit_distance("compare", "comapre"), 1u);
    EXPECT_EQ(edit_distance("", "run"), 3u);
}

TEST(UsageHint, NamesTheUnknownCommandOrOptionAndTheNearestKnownOne) {
    CLI::App app;
    app.add_flag("--quiet");
    CLI::App* run = app.add_subcommand("run");
    int repetitions = 0;
    std::vector<int> sizes;
    run->add_option("-r,--repetitions", repetitions);
    run->add_option("-n,--sizes", sizes)->delimiter(',');
    app.add_subcommand("compare");

    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> hint;
    };
    const Case cases[] = {
        {{"runn"}, "unknown command 'runn': did you mean 'run'?"},
        {{"comapre", "a.json"}, "unknown command 'comapre': did you mean 'compare'?"},
        {{"frobnicate"}, "unknown command 'frobnicate'; the commands are run, compare"},
        {{"run", "--repetition", "3"},
         "run: unknown option '--repetition': did you mean '--repetitions'?"},
        {{"run", "-r", "3", "--sizez=4,8"},
         "run: unknown option '--sizez': did you mean '--sizes'?"},
        {{"run", "--colour"},
         "run: unknown option '--colour'; 'matrix-bench run --help' lists the options"},
        {{"--quite", "run"}, "unknown option '--quite': did you mean '--quiet'?"},
        // Known options, values that look like options, and what follows "--".
        {{"run", "-r3", "--repetitions=4", "-n", "-1", "--", "--anything"}, std::nullopt},
        {{"run", "extra"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(usage_hint(app, c.arguments), c.hint);
    }
}

}  // namespace
