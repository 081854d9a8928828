// What is wrong with a matrix file, told apart before it is read, so that a
// verdict can say more than that reading it failed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace matrix_bench {

// One message for each fault, naming the file: missing, too short for its
// side length field, a side length below 1, or fewer bytes than the side
// length declares (4 + 4·n²). Nothing for a sound file, and nothing for
// anything but a regular file (a pipe's length is not known in advance):
// reading it tells then.
std::optional<std::string> matrix_file_problem(const std::filesystem::path& path);

}  // namespace matrix_bench
