// Helpers shared by the tests: scratch directories, raw file images and
// running a built program as a separate process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "matrix_file.hpp"
#include "scratch_directory.hpp"

namespace test_support {

namespace fs = std::filesystem;

using ScratchDir = matrix_bench::ScratchDirectory;

std::uint32_t bits_of(float value);
float float_from_bits(std::uint32_t bits);

// The exact bytes of a matrix file, built without the project's writer.
std::string matrix_file_image(std::int32_t n, std::span<const float> values);
std::string matrix_file_image(std::int32_t n, std::initializer_list<float> values);
std::string int32_image(std::int32_t value);

void write_file(const fs::path& path, const std::string& bytes);
std::string read_file(const fs::path& path);

using ProgramRun = matrix_bench::ChildRun;
using RunOptions = matrix_bench::ChildOptions;

// Runs `program` with `directory` as its working directory and waits for it.
ProgramRun run_program(const fs::path& program, const fs::path& directory, RunOptions options = {});

}  // namespace test_support
