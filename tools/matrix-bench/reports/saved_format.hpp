// Saved results of older layouts turned into today's as they are read, so
// that the reader knows one layout: results.json's format_version says which
// a file has.
//
// Version 1 (no format_version: files from before builds were compared)
// holds one build, described by the object "build"; it becomes the build
// "this-build" of "builds", and the outcomes "ok" and "WRONG" become
// "within bound" and "wrong". Nothing the older file lacks is made up:
// results without occasions stay so (result_fields.hpp reads them as one
// stretch, never paired).
#pragma once

#include <nlohmann/json.hpp>

namespace matrix_bench {

// The document in the layout of results_format_version. Throws
// SavedResultsError, with a message that says why, for a format_version
// that is not one this matrix-bench knows (a later one's included).
nlohmann::json upgraded_document(nlohmann::json document);

}  // namespace matrix_bench
