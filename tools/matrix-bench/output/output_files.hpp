// Writing results so that no interruption, crash or kill -9 loses a finished
// case or leaves a half-written file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace matrix_bench {

// Writes `text` to a temporary file in the same directory as `path`, flushes
// it to the disk (fsync), renames it over `path` and syncs the directory. A
// reader sees the old file or the new one, never a part. Throws
// std::runtime_error naming `path`; the temporary file is removed then. A
// kill -9 in the middle can leave the hidden temporary (".NAME.XXXXXX")
// beside the target, never a damaged target.
void write_file_atomically(const std::filesystem::path& path, const std::string& text);

// Creates `directory` (with its parents) and proves that it takes files by
// creating and removing a probe file. Nothing when it is ready; otherwise a
// message that names the directory and the reason.
std::optional<std::string> prepare_output_directory(const std::filesystem::path& directory);

}  // namespace matrix_bench
