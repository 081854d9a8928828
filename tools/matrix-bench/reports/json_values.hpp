// Values of a saved results file read leniently, as files of older versions
// need: a missing or mistyped scalar gives its fallback; a list that is not
// a list of the right kind is refused.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace matrix_bench {

// A value that cannot be read; the message says what is wrong with it, and
// the caller puts the key before it ("kernel_ms holds a non-number").
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The value at `key` ("outer.inner" for a key inside an object), or
// nullptr where there is none.
const nlohmann::json* value_at(const nlohmann::json& object, std::string_view key);
// Sets the value at `key`, making the outer object where needed.
void set_value_at(nlohmann::json& object, std::string_view key, nlohmann::json value);

std::string text_or(const nlohmann::json* value, const std::string& fallback);
double number_or(const nlohmann::json* value, double fallback);
std::string text_or(const nlohmann::json& object, const char* key, const std::string& fallback);
double number_or(const nlohmann::json& object, const char* key, double fallback);

// Nothing for no value; BadValue for anything but a list of such values.
std::vector<double> numbers(const nlohmann::json* value);
std::vector<int> integers(const nlohmann::json* value);

}  // namespace matrix_bench
