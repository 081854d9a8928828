// Saved results combined for `compare`: which differences its notes show.
#include "saved_results.hpp"

#include <gtest/gtest.h>

using namespace matrix_bench;

TEST(CompareNotes, AnUnknownCompilerIsNoDifference) {
    const auto saved = [](const std::string& file, const std::string& compiler) {
        SavedRun run;
        run.file = file;
        run.builds.push_back({file, "/" + file, compiler, "-O2", {}});
        return run;
    };
    const auto notes_of = [](const ResultSet& set) {
        std::string text;
        for (const std::string& note : set.notes) text += note + "\n";
        return text;
    };
    const std::string unknown_one =
        notes_of(combine_saved_runs({saved("a", "GCC: (Debian 12.2.0-14) 12.2.0"),
                                     saved("b", "unknown")}));
    EXPECT_EQ(unknown_one.find("Compilers differ"), std::string::npos) << unknown_one;
    const std::string both_known =
        notes_of(combine_saved_runs({saved("a", "GCC: (Debian 12.2.0-14) 12.2.0"),
                                     saved("b", "Debian clang version 14.0.6"), saved("c", "unknown")}));
    EXPECT_NE(both_known.find("Compilers differ: a: GCC: (Debian 12.2.0-14) 12.2.0; b: Debian "
                              "clang version 14.0.6\n"),
              std::string::npos)
        << both_known;
}
