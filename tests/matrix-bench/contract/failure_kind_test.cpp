// The names of the failure kinds: scripts read them, so each is distinct and
// reads back as its kind.
#include "failure_kind.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace matrix_bench;

namespace {

TEST(FailureKind, EveryNameIsDistinctAndReadsBack) {
    std::set<std::string> seen;
    for (int k = static_cast<int>(FailureKind::none); k <= static_cast<int>(FailureKind::unknown);
         ++k) {
        const auto kind = static_cast<FailureKind>(k);
        const std::string name(failure_kind_name(kind));
        SCOPED_TRACE(name);
        EXPECT_TRUE(seen.insert(name).second);
        EXPECT_EQ(failure_kind_named(name), kind);
    }
    EXPECT_EQ(failure_kind_name(FailureKind::exit_status), "exit_status");
    EXPECT_EQ(failure_kind_named("exit status 1"), std::nullopt);
    EXPECT_EQ(failure_kind_named(""), std::nullopt);
}

}  // namespace
