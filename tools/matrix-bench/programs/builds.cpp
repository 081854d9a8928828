#include "builds.hpp"

#include <unistd.h>

#include <algorithm>
#include <set>

namespace matrix_bench {

namespace fs = std::filesystem;

Build parse_build(const std::string& text) {
    const auto equals = text.find('=');
    if (equals != std::string::npos && equals > 0 &&
        text.substr(0, equals).find('/') == std::string::npos)
        return {text.substr(0, equals), text.substr(equals + 1)};
    std::error_code error;
    fs::path directory = fs::weakly_canonical(text, error);
    if (error) directory = fs::path(text).lexically_normal();
    std::string name = directory.filename().string();
    if (name.empty()) name = directory.parent_path().filename().string();
    return {name, text};
}

std::vector<std::string> build_problems(const std::vector<Build>& builds,
                                        const std::vector<Program>& programs) {
    std::vector<std::string> problems;
    std::set<std::string> names;
    for (const Build& build : builds) {
        if (build.name.empty())
            problems.push_back("build " + build.directory.string() + " has an empty name");
        else if (std::any_of(build.name.begin(), build.name.end(),
                             [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
            problems.push_back("build name with a control character: " + build.directory.string());
        else if (!names.insert(build.name).second)
            problems.push_back("two builds are named " + build.name);
        for (Program program : programs) {
            const fs::path binary = build.directory / program_name(program);
            if (::access(binary.c_str(), X_OK) != 0 || fs::is_directory(binary))
                problems.push_back("no executable " + binary.string() + " (build " + build.name +
                                   ")");
        }
    }
    return problems;
}

std::vector<std::size_t> round_order(std::size_t build_count, int round) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < build_count; ++i)
        order.push_back((static_cast<std::size_t>(round) + i) % build_count);
    return order;
}

}  // namespace matrix_bench
