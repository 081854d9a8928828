// The tables of results.json's keys, a result's and the document's around
// the results, against what the writers make of them, what the reader gives
// back, and what docs/reference.md says of them.
#include "result_fields.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "document_fields.hpp"
#include "fixed_result_set.hpp"
#include "json_values.hpp"
#include "report_json.hpp"
#include "saved_results.hpp"

using namespace matrix_bench;
using nlohmann::json;

namespace {

namespace fs = std::filesystem;

// One row of a reference table, in the same three columns as a declared field. The defaulted
// comparison lets whole vectors be compared, order included.
struct DocumentedField {
    std::string json_key, csv_column, type;
    bool operator==(const DocumentedField&) const = default;
};

// GoogleTest prints mismatched rows through this operator; without it a failure would show raw
// bytes. It has to stay in the type's own namespace to be found.
std::ostream& operator<<(std::ostream& out, const DocumentedField& field) {
    return out << "{" << field.json_key << ", " << field.csv_column << ", " << field.type << "}";
}

// Backticks go first, wherever they stand, then the outer spaces: " `n` " becomes "n".
std::string cell(const std::string& text) {
    std::string trimmed;
    for (char c : text)
        if (c != '`') trimmed += c;
    const auto first = trimmed.find_first_not_of(' ');
    // A blank cell has to return here, because substr would throw when given npos as its start.
    if (first == std::string::npos) return "";
    return trimmed.substr(first, trimmed.find_last_not_of(' ') - first + 1);
}

// The rows of the first table under `heading`: key, CSV column, type.
std::vector<DocumentedField> documented_fields(const fs::path& page, const std::string& heading) {
    // The heading must equal a whole line. If the page can't be opened or the heading isn't there,
    // the reading runs to the end and the list comes back empty, which the tests show as a
    // mismatch.
    std::ifstream in(page);
    std::string line;
    while (std::getline(in, line) && line != heading) {
    }
    std::vector<DocumentedField> fields;
    bool in_table = false;
    while (std::getline(in, line)) {
        // Lines before the table, such as prose under the heading, are skipped; the first line
        // after it that doesn't start with a pipe ends the reading.
        if (line.rfind("|", 0) != 0) {
            if (in_table) break;
            continue;
        }
        in_table = true;
        std::vector<std::string> cells;
        // Dropping the leading pipe makes the key cell 0; otherwise an empty cell would come
        // first. The closing pipe adds no cell, since getline finds nothing after it.
        std::stringstream row(line.substr(1));
        for (std::string text; std::getline(row, text, '|');) cells.push_back(cell(text));
        // Leaves out the header row, which starts with "key", the dashed separator, and rows too
        // short to hold the three columns.
        if (cells.size() < 3 || cells[0] == "key" || cells[0].rfind("---", 0) == 0) continue;
        fields.push_back({cells[0], cells[1], cells[2]});
    }
    return fields;
}

TEST(ResultFields, TheReferenceListsEveryFieldInOrder) {
    std::vector<DocumentedField> declared;
    for (const ResultField& field : result_fields())
        declared.push_back(
            {std::string(field.json_key), std::string(field.csv_column), std::string(field.type)});
    // The reference is looked up in docs, next to the directory that TEST_SOURCE_DIR names.
    const fs::path reference = fs::path(TEST_SOURCE_DIR).parent_path() / "docs" / "reference.md";
    EXPECT_EQ(documented_fields(reference, "### Each result"), declared);
}

// The reference's rows name keys inside the document's ("builds[]",
// "system.before, system.after"); each top-level key once, in order.
TEST(DocumentFields, TheReferenceListsEveryKeyInOrder) {
    std::vector<std::string> declared;
    for (const DocumentField& field : document_fields())
        declared.push_back(std::string(field.json_key));
    const fs::path reference = fs::path(TEST_SOURCE_DIR).parent_path() / "docs" / "reference.md";
    std::vector<std::string> documented;
    for (const DocumentedField& row : documented_fields(reference, "## The keys of results.json")) {
        // Cuts at the first dot, bracket or comma: "builds[]" gives "builds", and a plain key
        // stays whole because npos takes the entire string.
        const std::string key = row.json_key.substr(0, row.json_key.find_first_of(".[,"));
        // Only neighbouring rows of one key are merged. A key that turns up again after another is
        // added twice, so scattered rows fail the comparison.
        if (documented.empty() || documented.back() != key) documented.push_back(key);
    }
    EXPECT_EQ(documented, declared);
}

// The names are those used in the field table. An unknown name gives false, so a new type must be
// added here before a field can use it. "number" also accepts integers, and an empty array passes
// as any of the array types.
bool has_type(const json& value, const std::string& type) {
    const auto all = [&](auto element_is) {
        return value.is_array() && std::all_of(value.begin(), value.end(), element_is);
    };
    if (type == "string") return value.is_string();
    if (type == "string or null") return value.is_string() || value.is_null();
    if (type == "integer") return value.is_number_integer();
    if (type == "number") return value.is_number();
    if (type == "number or null") return value.is_number() || value.is_null();
    if (type == "boolean") return value.is_boolean();
    if (type == "array of numbers") return all([](const json& v) { return v.is_number(); });
    if (type == "array of integers")
        return all([](const json& v) { return v.is_number_integer(); });
    if (type == "array of numbers or nulls")
        return all([](const json& v) { return v.is_number() || v.is_null(); });
    return false;
}

// The fixed results, with the fields the report fixtures leave at their
// defaults given values, so that every field is written somewhere.
ResultSet with_every_field() {
    ResultSet set = report_fixture::fixed_result_set();
    // at() throws if the fixture comes to hold fewer results, rather than writing outside the
    // list. The positions are tied to the fixture's order.
    set.results.at(0).verdict.checked_rows = 16;
    set.results.at(0).stopped_by = StopReason::precision;
    set.results.at(2).precision_asked = false;  // measured with -r N
    set.results.at(7).failure_stderr = "line 1: oops";
    return set;
}

// Goes through compare_builds as the report does, so the entries carry the compared figures as
// well as the measured ones.
json results_of(const ResultSet& set) {
    const Comparison comparison = compare_builds({"base", "fast"}, set.results);
    return results_document({set, comparison})["results"];
}

// The keys of an entry, those inside an object as "outer.inner".
void collect_keys(const json& object, const std::string& prefix,
                  std::map<std::string, json>& keys) {
    // Objects are entered and leave no key of their own: {"a": {"b": 1}} gives "a.b". Arrays are
    // stored whole, and objects inside them are not entered.
    for (const auto& [key, value] : object.items()) {
        if (value.is_object())
            collect_keys(value, prefix + key + ".", keys);
        else
            keys[prefix + key] = value;
    }
}

TEST(ResultFields, EveryKeyWrittenIsDeclaredWithItsType) {
    std::map<std::string, std::string> types;
    // A field with an empty json_key has no place in the JSON, so it is left out; otherwise the
    // last loop would report it as never written.
    for (const ResultField& field : result_fields())
        if (!field.json_key.empty()) types[std::string(field.json_key)] = field.type;
    std::set<std::string> written;
    for (const json& entry : results_of(with_every_field())) {
        std::map<std::string, json> keys;
        collect_keys(entry, "", keys);
        for (const auto& [key, value] : keys) {
            SCOPED_TRACE(key);
            // This has to stop the test before types[key] is used below, since indexing a map with
            // an unknown key would add it with an empty type.
            ASSERT_TRUE(types.count(key)) << "written but not declared";
            EXPECT_TRUE(has_type(value, types[key])) << value.dump() << " is not " << types[key];
            written.insert(key);
        }
    }
    // The keys are gathered over all the results, so a field need appear in just one of them. That
    // is why with_every_field fills in those the fixture leaves out.
    for (const auto& [key, type] : types)
        EXPECT_TRUE(written.count(key)) << key << " never written";
}

// What results.json holds comes back from it: read and compared again, the
// saved results give the very same entries, figures worked out anew included.
TEST(ResultFields, SavedResultsReadBackWhole) {
    const ResultSet set = with_every_field();
    const json written = results_of(set);
    // The copy keeps the builds and context, and just the results are replaced, so a difference
    // can come only from the results' way through the file.
    ResultSet read = set;
    read.results = parse_saved_results(json{{"results", written}}.dump(), "results.json").results;
    const json again = results_of(read);
    // Equal sizes are required before the loop indexes both lists; on a mismatch, the diff shows
    // which keys changed.
    ASSERT_EQ(again.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_TRUE(again[i] == written[i]) << i << ": " << json::diff(written[i], again[i]).dump();
}

// The document's keys that compare reads come back from a written file.
TEST(DocumentFields, SavedDocumentReadBack) {
    ResultSet set = report_fixture::fixed_result_set();
    set.complete = false;
    // Set as a signal number but read back as its name, "SIGINT".
    set.interrupted_by = SIGINT;
    const Comparison comparison = compare_builds({"base", "fast"}, set.results);
    const SavedRun saved = parse_saved_results(results_json({set, comparison}), "results.json");
    const MachineDescription& machine = saved.context.machine;
    EXPECT_EQ(machine.host_name, set.context.machine.host_name);
    EXPECT_EQ(machine.cpu, set.context.machine.cpu);
    EXPECT_EQ(machine.cpu_model, set.context.machine.cpu_model);
    EXPECT_EQ(machine.logical_cpus, set.context.machine.logical_cpus);
    EXPECT_EQ(machine.memory_gib, set.context.machine.memory_gib);
    EXPECT_EQ(machine.operating_system, set.context.machine.operating_system);
    EXPECT_EQ(saved.context.date, set.context.date);
    ASSERT_EQ(saved.builds.size(), set.builds.size());
    for (std::size_t b = 0; b < set.builds.size(); ++b) {
        EXPECT_EQ(saved.builds[b].name, set.builds[b].name);
        EXPECT_EQ(saved.builds[b].directory, set.builds[b].directory);
        EXPECT_EQ(saved.builds[b].compiler, set.builds[b].compiler);
        EXPECT_EQ(saved.builds[b].flags, set.builds[b].flags);
        EXPECT_EQ(saved.builds[b].executables, set.builds[b].executables);
    }
    // The count is enough here, since SavedResultsReadBackWhole compares the entries themselves.
    EXPECT_EQ(saved.results.size(), set.results.size());
    EXPECT_FALSE(saved.complete);
    EXPECT_EQ(saved.interrupted_by, "SIGINT");
    // The median is written out rather than taken from set, so changing the fixture's probes means
    // changing this value.
    EXPECT_EQ(saved.probe_medians_ms, std::vector<double>{5.0});
}

// A list that is not a list of its kind names its key; a list of another
// length than the runs' is dropped, as runs that were not recorded.
TEST(ResultFields, MalformedRunListsInSavedResults) {
    // Completes the given keys to a result with two runs, wraps it as the only entry of a document
    // and returns that entry by value, so it outlives the parsed document.
    const auto read = [](json extra) {
        extra["program"] = "dense-product";
        extra["n"] = 8;
        extra["kernel_ms"] = {1.0, 2.0};
        return parse_saved_results(json{{"results", {extra}}}.dump(), "r.json").results.at(0);
    };
    try {
        // The first occasion is valid and the second is not, so the reader has to check beyond the
        // first element. Getting past this call means that nothing was thrown.
        read({{"run_occasions", {0, 1.5}}});
        ADD_FAILURE() << "read a non-integer occasion";
    } catch (const SavedResultsError& error) {
        EXPECT_NE(std::string(error.what()).find("run_occasions holds a non-integer"),
                  std::string::npos)
            << error.what();
    }
    // kernel_ms sets the number of runs, two. The single wall time goes to the first run and the
    // second keeps 0. One occasion and three paddings don't match two runs, so both lists are
    // dropped, and the runs read as one stretch, without a setup, in round 1.
    const CaseResult short_lists = read(
        {{"wall_ms", {5.0}}, {"run_occasions", {0}}, {"environment_padding_bytes", {1, 2, 3}}});
    ASSERT_EQ(short_lists.runs.size(), 2u);
    EXPECT_EQ(short_lists.runs[0].wall_ms, 5.0);
    EXPECT_EQ(short_lists.runs[1].wall_ms, 0.0);
    EXPECT_EQ(short_lists.spread, RunSpread::one_stretch);
    EXPECT_FALSE(short_lists.runs[0].setup);
    EXPECT_EQ(short_lists.runs[1].round, 1);
}

}  // namespace
