#include "stalled_pipe.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace matrix_bench {

namespace {

using namespace std::chrono_literals;

// How often a waiting writer looks whether it should give up.
constexpr auto slice = 10ms;

}  // namespace

StalledPipe::StalledPipe(std::filesystem::path path, std::string bytes,
                         std::chrono::milliseconds stall)
    : path_(std::move(path)), bytes_(std::move(bytes)), stall_(stall) {
    if (::mkfifo(path_.c_str(), 0600) != 0)
        throw std::system_error(errno, std::generic_category(), "mkfifo " + path_.string());
    writer_ = std::thread([this] { serve(); });
}

StalledPipe::~StalledPipe() {
    stop_ = true;
    writer_.join();
}

bool StalledPipe::wait_unless_stopped(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        if (stop_) return false;
        std::this_thread::sleep_for(slice);
    }
    return !stop_;
}

// Non-blocking, so that a reader that stops reading cannot hold the thread.
bool StalledPipe::write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        if (stop_) return false;
        const ssize_t written = ::write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) return false;  // reader gone
        pollfd ready{fd, POLLOUT, 0};
        ::poll(&ready, 1, static_cast<int>(slice.count()));
    }
    return true;
}

void StalledPipe::serve() {
    // A reader that closes early makes the write fail with EPIPE instead of
    // ending matrix-bench; a SIGPIPE left pending dies with this thread.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    // Opening for writing without blocking fails (ENXIO) until a reader
    // has the pipe open.
    int fd = -1;
    while (fd < 0) {
        if (stop_) return;
        fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) std::this_thread::sleep_for(slice);
    }
    const std::size_t head = bytes_.size() >= 4 ? bytes_.size() - 4 : 0;
    const bool sent = write_all(fd, bytes_.data(), head) && wait_unless_stopped(stall_) &&
                      write_all(fd, bytes_.data() + head, bytes_.size() - head);
    delivered_ = sent;
    ::close(fd);
}

}  // namespace matrix_bench
