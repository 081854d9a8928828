/*
 * Builds CLI11 validators that answer an empty string to accept a value and the text of the
 * refusal otherwise. Each carries a second string, the description that the help shows for the
 * option's values.
 */
#include "option_checks.hpp"

#include <algorithm>
#include <charconv>

#include "suggestions.hpp"

namespace matrix_bench {

// The lambda keeps its own copies of the names, because the validator is used after this call has
// returned. The plural is `what` plus "s", so `what` has to be a noun that takes one.
CLI::Validator known_name(std::vector<std::string> names, const std::string& what) {
    std::string listed;
    for (const std::string& name : names) listed += (listed.empty() ? "" : ", ") + name;
    return CLI::Validator(
        [names, what, listed](const std::string& value) -> std::string {
            if (std::find(names.begin(), names.end(), value) != names.end()) return "";
            const std::string unknown = "unknown " + what + " '" + value + "'";
            if (const auto nearest = nearest_name(value, names))
                return unknown + ": did you mean '" + *nearest + "'?";
            return unknown + "; the " + what + "s are " + listed;
        },
        "{" + listed + "}");
}

CLI::Validator side_length(std::int32_t largest) {
    return CLI::Validator(
        [largest](const std::string& value) -> std::string {
            // Wider than the option's range, so that 3000000000 still parses and gets the range
            // message. "12x" stops before its end and is left to the conversion, as is a number
            // too big for long long.
            long long n = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
            // Not a number: the parser's conversion says so.
            if (error != std::errc() || end != value.data() + value.size()) return "";
            if (n >= 1 && n <= largest) return "";
            return "side length " + value + " is out of range: it goes from 1 to " +
                   std::to_string(largest) +
                   ", the largest n whose n² elements a signed 32-bit index can count";
        },
        "INT in [1 - " + std::to_string(largest) + "]");
}

}  // namespace matrix_bench
