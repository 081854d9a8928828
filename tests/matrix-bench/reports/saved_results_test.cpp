// Saved results read back: the failure kind where the file records one, and
// files from before it was recorded.
#include "saved_results.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace matrix_bench;

namespace {

TEST(SavedResults, FailureKindReadBackOrLeftUnknown) {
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
        nlohmann::json entry = c.entry;
        entry["program"] = "dense-product";
        entry["n"] = 8;
        const nlohmann::json document = {{"results", {entry}}};
        const SavedRun saved = parse_saved_results(document.dump(), "results.json");
        ASSERT_EQ(saved.results.size(), 1u);
        EXPECT_EQ(saved.results[0].failure_kind, c.kind);
        EXPECT_EQ(saved.results[0].failure, c.entry["failure"].get<std::string>());
    }
}

}  // namespace
