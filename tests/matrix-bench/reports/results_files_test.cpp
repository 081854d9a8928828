// Every report's whole output for one fixed set of results, against the
// files under tests/fixtures/reports/: a broken column or a changed word
// shows at once. A deliberate change of a report regenerates them (see
// tests/fixtures/reports/README.md); nothing else does.
#include "results_files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "fixed_result_set.hpp"
#include "test_support.hpp"

using namespace matrix_bench;

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

const fs::path fixtures = fs::path(TEST_SOURCE_DIR) / "fixtures" / "reports";

bool updating() {
    const char* update = std::getenv("UPDATE_FIXTURES");
    return update && std::string(update) == "1";
}

// Compares `text` with the fixture, or with UPDATE_FIXTURES=1 rewrites it.
void check_against_fixture(const fs::path& fixture, const std::string& text) {
    SCOPED_TRACE(fixture.string());
    if (updating()) {
        fs::create_directories(fixture.parent_path());
        write_file(fixture, text);
        std::cout << "rewrote " << fixture.string() << "\n";
        return;
    }
    ASSERT_TRUE(fs::exists(fixture)) << "no fixture: UPDATE_FIXTURES=1 writes it";
    EXPECT_EQ(text, read_file(fixture));
}

// The fixtures in `directory` that no report makes any more.
std::set<std::string> stale_files(const fs::path& directory, const std::set<std::string>& made) {
    std::set<std::string> stale;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.is_regular_file() && entry.path().filename() != "README.md" &&
            !made.count(entry.path().filename().string()))
            stale.insert(entry.path().filename().string());
    return stale;
}

class ResultsFiles : public testing::Test {
protected:
    const ResultSet results_ = report_fixture::fixed_result_set();
    const Comparison comparison_ = compare_builds({"base", "fast"}, results_.results);
    const ReportInput input_{results_, comparison_};
};

TEST_F(ResultsFiles, EachReportIsItsFixture) {
    std::set<std::string> made;
    for (const ReportFile& file : report_files()) {
        made.insert(file.name);
        check_against_fixture(fixtures / file.name, file.write(input_));
    }
    if (!updating()) {
        EXPECT_EQ(stale_files(fixtures, made), std::set<std::string>{});
    }
}

TEST_F(ResultsFiles, EachGroupOfFilesIsItsFixtures) {
    for (const ReportFileGroup& group : report_file_groups()) {
        SCOPED_TRACE(group.what);
        const fs::path directory = fixtures / group.what;
        const ReportFiles files = group.write(input_);
        ASSERT_FALSE(files.empty());
        std::set<std::string> made;
        for (const auto& [name, text] : files) {
            made.insert(name);
            check_against_fixture(directory / name, text);
        }
        if (!updating()) {
            EXPECT_EQ(stale_files(directory, made), std::set<std::string>{});
        }
    }
}

}  // namespace
