/*
 * Keeps captured output in a file without a name, so the system frees it once the last descriptor
 * is closed. The constructor tries memory first and falls back to a temporary file. size and
 * contents ask the descriptor anew on each call, so they see what has been written meanwhile.
 */
#include "capture_file.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace matrix_bench {

namespace {

int unlinked_temporary_fd() {
    const char* tmpdir = ::getenv("TMPDIR");
    std::string pattern = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
    pattern += "/matrix-bench-capture-XXXXXX";
    // mkstemp writes the chosen name into pattern, which the unlink then uses.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot create a capture file");
    ::unlink(pattern.c_str());
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

}  // namespace

CaptureFile::CaptureFile() : fd_(-1) {
#if defined(__linux__)
    // Sandboxes may refuse memfd_create; the temporary file still works there.
    fd_ = ::memfd_create("matrix-bench-capture", MFD_CLOEXEC);
#endif
    if (fd_ < 0) fd_ = unlinked_temporary_fd();
}

CaptureFile CaptureFile::unlinked_temporary() { return CaptureFile(unlinked_temporary_fd()); }

CaptureFile::~CaptureFile() {
    // A moved-from object holds -1 and must not close the descriptor it gave away.
    if (fd_ >= 0) ::close(fd_);
}

std::uint64_t CaptureFile::size() const {
    struct stat status {};
    return ::fstat(fd_, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

std::string CaptureFile::contents(std::uint64_t limit) const {
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    ssize_t got;
    // pread leaves the file offset alone. A descriptor made by dup2 shares that offset, so a plain
    // read would move the place where the child writes next.
    while (text.size() < limit && (got = ::pread(fd_, buffer,
                                                 static_cast<std::size_t>(std::min<std::uint64_t>(
                                                     sizeof buffer, limit - text.size())),
                                                 offset)) != 0) {
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "cannot read a capture file");
        }
        text.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
    return text;
}

}  // namespace matrix_bench
