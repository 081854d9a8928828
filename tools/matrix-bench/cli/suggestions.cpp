/*
 * Finds the known name that a misspelt word most likely stands for. nearest_name first looks for a
 * single name that the word begins, and only without one does it score each name with
 * edit_distance. Leading dashes do not count as letters in its length limits, but they do count as
 * characters in the distance.
 */
#include "suggestions.hpp"

#include <algorithm>

namespace matrix_bench {

std::size_t edit_distance(const std::string& a, const std::string& b) {
    // distance[i][j]: edits from the first i letters of a to the first j of b.
    std::vector<std::vector<std::size_t>> distance(a.size() + 1,
                                                   std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) distance[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) distance[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution = a[i - 1] == b[j - 1] ? 0 : 1;
            distance[i][j] = std::min({distance[i - 1][j] + 1, distance[i][j - 1] + 1,
                                       distance[i - 1][j - 1] + substitution});
            // A swap of neighbours costs one edit: for "ab" and "ba" the step above gives 2, and
            // this one gives distance[0][0] + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                distance[i][j] = std::min(distance[i][j], distance[i - 2][j - 2] + 1);
        }
    }
    return distance[a.size()][b.size()];
}

namespace {

std::size_t letters_past_dashes(const std::string& word) {
    // For a word of dashes alone the search returns npos, which min cuts to the word's size, so
    // the result is 0.
    return word.size() - std::min(word.find_first_not_of('-'), word.size());
}

}  // namespace

std::optional<std::string> nearest_name(const std::string& word,
                                        const std::vector<std::string>& names) {
    if (letters_past_dashes(word) >= 3) {
        std::vector<std::string> extended;
        for (const std::string& name : names)
            if (name.size() > word.size() && name.compare(0, word.size(), word) == 0)
                extended.push_back(name);
        // With two or more completions the prefix does not decide, and the edit distance has to.
        if (extended.size() == 1) return extended.front();
    }
    // One letter is as near to every other as to the one meant.
    if (letters_past_dashes(word) < 2) return std::nullopt;
    std::optional<std::string> nearest;
    std::size_t nearest_distance = 0;
    for (const std::string& name : names) {
        const std::size_t distance = edit_distance(word, name);
        // "--repeat" has six letters past its dashes and allows 2 edits; "-n" has one, and the
        // lower bound still allows 1.
        const std::size_t allowed = std::max<std::size_t>(1, letters_past_dashes(name) / 3);
        if (distance <= allowed && (!nearest || distance < nearest_distance)) {
            nearest = name;
            nearest_distance = distance;
        }
    }
    return nearest;
}

}  // namespace matrix_bench
