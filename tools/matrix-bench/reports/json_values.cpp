/*
 * Looks up, sets and converts values inside parsed JSON. The lookup returns nullptr for an absent
 * value, which the converters accept, so calls nest without checks between them. A scalar of the
 * wrong kind gives the fallback, while a list throws BadValue at its first wrong element.
 */
#include "json_values.hpp"

namespace matrix_bench {

using nlohmann::json;

// Splits at the first dot and recurses on the rest: "a.b.c" finds "a", then "b.c" inside it. The
// result points into `object` and is valid only while that value lives unchanged.
const json* value_at(const json& object, std::string_view key) {
    const std::size_t dot = key.find('.');
    if (!object.is_object()) return nullptr;
    const auto found = object.find(std::string(key.substr(0, dot)));
    if (found == object.end()) return nullptr;
    return dot == std::string_view::npos ? &*found : value_at(*found, key.substr(dot + 1));
}

void set_value_at(json& object, std::string_view key, json value) {
    const std::size_t dot = key.find('.');
    // operator[] inserts null for a missing key, and the next level's operator[] turns that null
    // into an object.
    json& inner = object[std::string(key.substr(0, dot))];
    if (dot == std::string_view::npos)
        inner = std::move(value);
    else
        set_value_at(inner, key.substr(dot + 1), std::move(value));
}

std::string text_or(const json* value, const std::string& fallback) {
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

double number_or(const json* value, double fallback) {
    return value && value->is_number() ? value->get<double>() : fallback;
}

std::string text_or(const json& object, const char* key, const std::string& fallback) {
    return text_or(value_at(object, key), fallback);
}

double number_or(const json& object, const char* key, double fallback) {
    return number_or(value_at(object, key), fallback);
}

namespace {

// The elements of a list of which each passes `is`, as T.
template <typename T>
std::vector<T> list_of(const json* value, bool (json::*is)() const noexcept, const char* refusal) {
    std::vector<T> values;
    if (!value) return values;
    if (!value->is_array()) throw BadValue("is not an array");
    for (const json& element : *value) {
        if (!(element.*is)()) throw BadValue(refusal);
        values.push_back(element.get<T>());
    }
    return values;
}

}  // namespace

std::vector<double> numbers(const json* value) {
    return list_of<double>(value, &json::is_number, "holds a non-number");
}

std::vector<int> integers(const json* value) {
    // 2.0 is parsed as a float, so it is refused here.
    return list_of<int>(value, &json::is_number_integer, "holds a non-integer");
}

}  // namespace matrix_bench
