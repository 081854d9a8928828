/*
 * Turns the builds that the user names into directories of programs to run, reports what would
 * keep a run from starting, and sets the order in which builds take turns. parse_build gives a
 * name and a directory; use_programs_of_build_tree may then move the directory to its bin/, which
 * has to come before build_problems, or that would report the programs as missing. round_order
 * works on indexes alone.
 */
#include "builds.hpp"

#include <unistd.h>

#include <algorithm>
#include <map>

namespace matrix_bench {

namespace fs = std::filesystem;

std::string default_build_name(const fs::path& directory) {
    // Absolute, so that "." and ".." have names; links are not followed, so
    // that a link is named as the user wrote it.
    std::error_code error;
    fs::path path = fs::absolute(directory, error).lexically_normal();
    if (error) path = directory.lexically_normal();
    if (path.filename().empty()) path = path.parent_path();  // a trailing '/'
    // /work/build/bin gives "build", but /bin keeps its own name because its parent has none. The
    // root directory ends up with an empty name, which build_problems reports.
    if (path.filename() == "bin" && !path.parent_path().filename().empty())
        path = path.parent_path();
    return path.filename().string();
}

// gcc=/opt/a is the name gcc and a directory, a=b=c the name a and the directory b=c, while ./a=b
// and =dir are directories as a whole. gcc= gives an empty directory, which build_problems
// reports.
Build parse_build(const std::string& text) {
    const auto equals = text.find('=');
    if (equals != std::string::npos && equals > 0 &&
        text.substr(0, equals).find('/') == std::string::npos)
        return {text.substr(0, equals), text.substr(equals + 1)};
    return {default_build_name(text), text};
}

namespace {

// access also grants X_OK on a directory that can be searched, hence the second test.
bool is_executable(const fs::path& file) {
    return ::access(file.c_str(), X_OK) == 0 && !fs::is_directory(file);
}

// Callers compare the result's size with that of programs: equal sizes mean that none is missing.
std::vector<Program> programs_in(const fs::path& directory, const std::vector<Program>& programs) {
    std::vector<Program> present;
    for (Program program : programs)
        if (is_executable(directory / program_name(program))) present.push_back(program);
    return present;
}

bool is_build_tree(const fs::path& directory) {
    std::error_code error;
    return fs::exists(directory / "CMakeCache.txt", error) ||
           fs::is_directory(directory / "bin", error);
}

std::string comma_list(const std::vector<Program>& programs) {
    std::string text;
    for (Program program : programs) {
        if (!text.empty()) text += ',';
        text += program_name(program);
    }
    return text;
}

}  // namespace

std::optional<std::string> use_programs_of_build_tree(Build& build,
                                                      const std::vector<Program>& programs) {
    if (programs_in(build.directory, programs).size() == programs.size()) return std::nullopt;
    const fs::path bin = build.directory / "bin";
    // A bin/ with only some of the programs is not taken; the build stays as it was.
    if (programs_in(bin, programs).size() != programs.size()) return std::nullopt;
    // Written before the directory changes, since it quotes the old one.
    std::string note = "build " + build.name + ": " + build.directory.string() +
                       " is a build tree; measuring the programs in " + bin.string();
    build.directory = bin;
    return note;
}

std::vector<std::string> build_problems(const std::vector<Build>& builds,
                                        const std::vector<Program>& programs) {
    std::vector<std::string> problems;
    std::map<std::string, fs::path> directory_named;
    for (const Build& build : builds) {
        // At most one complaint about the name per build. emplace keeps the first directory, so a
        // third build of one name is reported against the first. The characters are tested as
        // unsigned, or the bytes of a UTF-8 name could count as negative and so as control
        // characters.
        if (build.name.empty()) {
            problems.push_back("build " + build.directory.string() + " has an empty name");
        } else if (std::any_of(build.name.begin(), build.name.end(),
                               [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
            problems.push_back("build name with a control character: " + build.directory.string());
        } else if (const auto [named, fresh] = directory_named.emplace(build.name, build.directory);
                   !fresh) {
            problems.push_back("two builds are named " + build.name + " (" +
                               named->second.string() + " and " + build.directory.string() +
                               "): tell them apart with -b NAME=DIR");
        }
        std::error_code error;
        if (!fs::is_directory(build.directory, error)) {
            problems.push_back("build " + build.name + ": no directory " +
                               build.directory.string() +
                               " (-b names the directory that holds the programs)");
            // Otherwise every program would be reported missing from a directory that is not
            // there.
            continue;
        }
        const std::vector<Program> present = programs_in(build.directory, programs);
        for (Program program : programs)
            if (std::find(present.begin(), present.end(), program) == present.end())
                problems.push_back("no executable " +
                                   (build.directory / program_name(program)).string() + " (build " +
                                   build.name + ")");
        if (present.size() == programs.size()) continue;
        if (is_build_tree(build.directory))
            problems.push_back(
                build.directory.string() + " looks like a CMake build tree: did you mean " +
                (build.directory / "bin").string() + "? (its programs are built by cmake --build " +
                build.directory.string() + ")");
        else if (!present.empty())
            problems.push_back("to run the programs that build " + build.name +
                               " has, name them with -p " + comma_list(present));
    }
    return problems;
}

// Both rounds of a pair share a start, as round / 2 drops the remainder. Three builds run 0 1 2, 2
// 1 0, 1 2 0, 0 2 1, 2 0 1, 1 0 2, and round 6 begins again. Within a pair, a build at place p is
// next at place 2 - p, so its two places add up to the same for each build. No builds give an
// empty order.
std::vector<std::size_t> round_order(std::size_t build_count, int round) {
    std::vector<std::size_t> order;
    const auto start = static_cast<std::size_t>(round / 2);
    for (std::size_t i = 0; i < build_count; ++i) order.push_back((start + i) % build_count);
    if (round % 2 == 1) std::reverse(order.begin(), order.end());
    return order;
}

}  // namespace matrix_bench
