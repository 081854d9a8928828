/*
 * Brings a parsed results document to the layout the reader knows. The version is settled first,
 * and one out of range throws before anything changes; a version 1 document then gets its builds
 * array and renamed outcomes, and last the current version number is written into it.
 */
#include "saved_format.hpp"

#include <fmt/format.h>

#include "builds.hpp"
#include "json_values.hpp"
#include "provenance.hpp"
#include "report_json.hpp"
#include "saved_results.hpp"

namespace matrix_bench {

namespace {

using nlohmann::json;

// The one build of version 1, from its "build" object.
json only_build(const json& document) {
    const json* old = value_at(document, "build");
    // Stands in for a "build" that is absent or not an object, so that each field falls to its
    // default; being a named object, it lets `build` be a plain reference either way.
    const json none = json::object();
    const json& build = old && old->is_object() ? *old : none;
    return {{"name", own_build_name},
            {"directory", text_or(build, "program_directory", "")},
            {"compiler", text_or(build, "compiler", unknown_text)},
            {"flags", text_or(build, "flags", unknown_text)}};
}

void rename_outcomes(json& results) {
    for (json& result : results) {
        // On a non-const object, operator[] would insert a missing key as null, so contains() is
        // asked first.
        if (!result.is_object() || !result.contains("verification")) continue;
        json& verification = result["verification"];
        if (!verification.is_object() || !verification.contains("outcome")) continue;
        json& outcome = verification["outcome"];
        if (outcome == "ok") outcome = "within bound";
        if (outcome == "WRONG") outcome = "wrong";
    }
}

json from_version_1(json document) {
    document["builds"] = json::array({only_build(document)});
    if (document["results"].is_array()) rename_outcomes(document["results"]);
    return document;
}

int version_of(const json& document) {
    const auto found = document.find("format_version");
    if (found == document.end()) return 1;
    if (!found->is_number_integer() || found->get<long long>() < 1)
        throw SavedResultsError(
            fmt::format("format_version {} is not a version of results.json", found->dump()));
    // Compared as long long, before the narrowing to int below: 4294967297 is refused here instead
    // of possibly wrapping to 1.
    if (found->get<long long>() > results_format_version)
        throw SavedResultsError(fmt::format(
            "format_version {} is newer than this matrix-bench reads (up to {}): compare it "
            "with the matrix-bench that wrote it, or a later one",
            found->dump(), results_format_version));
    return found->get<int>();
}

}  // namespace

json upgraded_document(json document) {
    const int version = version_of(document);
    if (version == 1) document = from_version_1(std::move(document));
    document["format_version"] = results_format_version;
    return document;
}

}  // namespace matrix_bench
