#include "matrix_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

std::runtime_error error_naming(const char* text, const char* path) {
    return std::runtime_error(std::string(text) + path);
}

// Owns one open file descriptor; closing is left to the owner where its
// result matters (the writer), and done here otherwise.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    // Closes now and tells whether the close succeeded.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Reads up to `size` bytes, retrying short reads; returns the bytes read,
// fewer only at end of file or on an error.
std::int64_t read_fully(int fd, void* buffer, std::int64_t size) {
    auto* bytes = static_cast<char*>(buffer);
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes + done, static_cast<std::size_t>(size - done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += got;
    }
    return done;
}

bool write_fully(int fd, const void* buffer, std::int64_t size) {
    const auto* bytes = static_cast<const char*>(buffer);
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, bytes + done, static_cast<std::size_t>(size - done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += put;
    }
    return true;
}

// Bytes between the current offset and the end of a regular file, or -1
// when the file's length cannot be known in advance (pipes, devices).
std::int64_t bytes_left_in_regular_file(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    if (offset < 0) return -1;
    return static_cast<std::int64_t>(status.st_size) - offset;
}

}  // namespace

void read_matrix(const char* path, std::int32_t& n, MatrixValues& values,
                 MissingInputPolicy policy) {
    FileDescriptor file(::open(path, O_RDONLY | O_CLOEXEC));
    if (!file.is_open()) {
        if (policy == MissingInputPolicy::report) {
            std::fputs("Error: File not found\n", stderr);
            std::exit(1);
        }
        throw error_naming("Failed to open ", path);
    }

    if (read_fully(file.get(), &n, sizeof n) != sizeof n || n <= 0)
        throw error_naming("Failed to read matrix size from ", path);

    // Refuse a file too short for its declared size before allocating for it,
    // so a damaged header cannot make us reserve memory for absent data.
    const std::int64_t count = element_count(n);
    const std::int64_t available = bytes_left_in_regular_file(file.get());
    if (available >= 0 && available / std::int64_t{sizeof(float)} < count)
        throw error_naming("Failed to read matrix data from ", path);

    values.resize(static_cast<std::size_t>(count));
    const auto data_bytes = static_cast<std::int64_t>(values.size() * sizeof(float));
    if (read_fully(file.get(), values.data(), data_bytes) != data_bytes)
        throw error_naming("Failed to read matrix data from ", path);
}

void read_matrix(const char* path, std::int32_t& n, MatrixValues& values) {
    read_matrix(path, n, values, build_missing_input_policy);
}

void write_matrix(const char* path, std::int32_t n, const MatrixValues& values) {
    FileDescriptor file(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.is_open()) throw error_naming("Failed to open ", path);

    if (static_cast<std::int64_t>(values.size()) != element_count(n))
        throw std::runtime_error("Invalid output matrix size.");

    const auto data_bytes = static_cast<std::int64_t>(values.size() * sizeof(float));
    const bool written =
        write_fully(file.get(), &n, sizeof n) && write_fully(file.get(), values.data(), data_bytes);
    if (!file.close() || !written) throw error_naming("Failed to write matrix to ", path);
}
