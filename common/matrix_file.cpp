#include "matrix_file.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

std::runtime_error error_naming(const char* text, const char* path) {
    return std::runtime_error(std::string(text) + path);
}

// The length of the regular file at `path`, or -1 when it cannot be known
// in advance (pipes, devices): then the data read alone finds a short file.
std::int64_t regular_file_length(const char* path) {
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error) return -1;
    return static_cast<std::int64_t>(length);
}

char* bytes_of(void* object) { return static_cast<char*>(object); }
const char* bytes_of(const void* object) { return static_cast<const char*>(object); }

}  // namespace

void read_matrix(const char* path, std::int32_t& n, MatrixValues& values,
                 MissingInputPolicy policy) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        if (policy == MissingInputPolicy::report) {
            std::cerr << missing_input_message;
            std::exit(1);
        }
        throw error_naming("Failed to open ", path);
    }
    const std::int64_t file_length = regular_file_length(path);

    file.read(bytes_of(&n), sizeof n);
    if (!file || n <= 0) throw error_naming("Failed to read matrix size from ", path);

    // Refuse a file too short for its declared size before allocating for it,
    // so a damaged header cannot make us reserve memory for absent data.
    // Dividing the bytes keeps the comparison clear of overflow for any n.
    const std::int64_t count = element_count(n);
    const std::int64_t data_available = file_length - std::int64_t{sizeof n};
    if (file_length >= 0 && data_available / std::int64_t{sizeof(float)} < count)
        throw error_naming("Failed to read matrix data from ", path);

    values.resize(static_cast<std::size_t>(count));
    // One read of the whole array: the file stream hands a read larger than
    // its buffer straight to the system.
    file.read(bytes_of(values.data()), static_cast<std::streamsize>(values.size() * sizeof(float)));
    if (!file) throw error_naming("Failed to read matrix data from ", path);
}

void read_matrix(const char* path, std::int32_t& n, MatrixValues& values) {
    read_matrix(path, n, values, build_missing_input_policy);
}

void write_matrix(const char* path, std::int32_t n, const MatrixValues& values) {
    // An existing regular file (or the target of a link) is overwritten in
    // place and then cut to length. Truncating it at open would make the
    // filesystem release every block of the old result, allocate them again
    // and flush the whole file at close, which for a large matrix costs twice
    // the write itself. Anything else (a missing file, a device) is opened
    // as usual, and so is a file that can be written but not read.
    std::error_code error;
    std::ofstream file;
    if (std::filesystem::is_regular_file(path, error))
        file.open(path, std::ios::in | std::ios::out | std::ios::binary);
    const bool in_place = file.is_open();
    if (!in_place) file.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file.is_open()) throw error_naming("Failed to open ", path);

    if (static_cast<std::int64_t>(values.size()) != element_count(n)) {
        // Left empty, as opening with truncation would have left it.
        if (in_place) {
            file.close();
            file.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
        }
        throw std::runtime_error("Invalid output matrix size.");
    }

    file.write(bytes_of(&n), sizeof n);
    file.write(bytes_of(values.data()),
               static_cast<std::streamsize>(values.size() * sizeof(float)));
    // Closing flushes what is still buffered; a failed flush or close, like
    // a failed write, leaves the stream failed.
    file.close();
    if (!file) throw error_naming("Failed to write matrix to ", path);
    if (in_place) {
        const auto length = static_cast<std::uintmax_t>(sizeof n + values.size() * sizeof(float));
        std::filesystem::resize_file(path, length, error);
        if (error) throw error_naming("Failed to write matrix to ", path);
    }
}
