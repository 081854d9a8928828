/*
 * Builds matrix files byte by byte, moves raw bytes to and from disk and starts programs in a
 * chosen directory, so that tests can check file formats and results independently of the
 * project's own writer.
 */
#include "test_support.hpp"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

// Copying the bytes keeps the sign of a zero and the payload of a NaN, which a numeric conversion
// would lose.
std::uint32_t bits_of(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float float_from_bits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Shifting puts the low byte first on any host: 258 becomes 02 01 00 00.
std::string int32_image(std::int32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// The number of values is not checked against n, so a caller can also build a malformed image.
std::string matrix_file_image(std::int32_t n, std::span<const float> values) {
    std::string bytes = int32_image(n);
    for (float value : values) bytes += int32_image(static_cast<std::int32_t>(bits_of(value)));
    return bytes;
}

std::string matrix_file_image(std::int32_t n, std::initializer_list<float> values) {
    return matrix_file_image(n, std::span<const float>(values.begin(), values.size()));
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Any working directory already set in options is replaced by directory.
ProgramRun run_program(const fs::path& program, const fs::path& directory, RunOptions options) {
    options.working_directory = directory;
    return run_child(program, options);
}

}  // namespace test_support
