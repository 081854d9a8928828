// A nameless file that collects one output stream of a child process. A file
// rather than a pipe: the child never blocks on a full pipe, and a
// grandchild that keeps the stream open cannot hold up the reader.
#pragma once

#include <cstdint>
#include <string>

namespace matrix_bench {

class CaptureFile {
public:
    // An in-memory file where the system offers one (memfd_create on Linux),
    // otherwise an unlinked temporary file.
    CaptureFile();
    // Always an unlinked file under $TMPDIR (or /tmp): the portable way.
    static CaptureFile unlinked_temporary();

    CaptureFile(CaptureFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;
    CaptureFile& operator=(CaptureFile&&) = delete;
    ~CaptureFile();

    // Close-on-exec; the child gets it through dup2.
    int fd() const { return fd_; }
    // Everything written so far, from the start of the file, up to `limit` bytes.
    std::string contents(std::uint64_t limit = UINT64_MAX) const;
    // The bytes written so far.
    std::uint64_t size() const;

private:
    explicit CaptureFile(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace matrix_bench
