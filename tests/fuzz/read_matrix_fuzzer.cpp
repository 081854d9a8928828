// libFuzzer target for the matrix reader: every input, written to a file,
// must read back under both missing-input policies either as a matrix that
// holds exactly the file's first 4 + 4 n^2 bytes, or fail with one of the
// reader's own errors. Anything else aborts, which the fuzzer reports.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "matrix_file.hpp"

namespace {

const std::string& scratch_file() {
    static const std::string path = [] {
        char pattern[] = "/tmp/read-matrix-fuzz-XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd < 0) std::abort();
        ::close(fd);
        return std::string(pattern);
    }();
    return path;
}

void write_input(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
}

void check_read(const std::string& path, const std::uint8_t* data, std::size_t size,
                MissingInputPolicy policy) {
    std::int32_t n = 0;
    MatrixValues values;
    try {
        read_matrix(path.c_str(), n, values, policy);
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        if (message != "Failed to read matrix size from " + path &&
            message != "Failed to read matrix data from " + path)
            std::abort();
        return;
    }
    const std::uint64_t count = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n);
    if (n < 1 || values.size() != count || size < 4 + 4 * count) std::abort();
    if (std::memcmp(&n, data, 4) != 0 || std::memcmp(values.data(), data + 4, 4 * count) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratch_file();
    write_input(path, data, size);
    check_read(path, data, size, MissingInputPolicy::quiet);
    check_read(path, data, size, MissingInputPolicy::report);
    return 0;
}
