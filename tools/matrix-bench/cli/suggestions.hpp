// The known name nearest to a misspelt one, for "did you mean" hints.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace matrix_bench {

// Edits (insertions, deletions, substitutions, swaps of two neighbours)
// that turn `a` into `b`: the optimal string alignment distance.
std::size_t edit_distance(const std::string& a, const std::string& b);

// The name in `names` that `word` most likely meant: the only one it is a
// prefix of (at least three letters past any dashes), else the nearest by
// edit distance, if that is at most a third of the name's length (at least
// 1). Ties go to the name listed first. Nothing when no name is near, or
// when `word` has a single letter past its dashes.
std::optional<std::string> nearest_name(const std::string& word,
                                        const std::vector<std::string>& names);

}  // namespace matrix_bench
