// What matrix-bench and its launcher (matrix-bench-launch, launcher_main.cpp)
// say to each other over a Unix socket. Both are built from the same tree,
// so the replies are plain structs sent as bytes.
//
// One run is four messages:
//   request  matrix-bench -> launcher: a LaunchRequest, with the two capture
//            files' descriptors attached
//   started  launcher -> matrix-bench: Started (the pid, or why fork failed)
//   exited   launcher -> matrix-bench: Exited, once the program has ended;
//            it stays an unreaped zombie, so its pid and group id cannot be
//            reused while matrix-bench still kills the group
//   reap     matrix-bench -> launcher: one byte; the launcher reaps the
//            program and answers Reaped
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace matrix_bench {

struct LaunchRequest {
    std::string program;                   // an absolute path
    std::vector<std::string> arguments;    // argv, argv[0] included
    std::vector<std::string> environment;  // the program's whole environment
    std::string working_directory;         // an absolute path
    // As ChildOptions::stdout_target: none captures, empty closes, a name
    // (opened after changing to the working directory) receives it.
    std::optional<std::string> stdout_target;
    std::optional<std::uint64_t> address_space_limit;
    std::optional<int> cpu;
};

struct Started {
    std::int32_t fork_error = 0;  // errno of a failed fork, 0 when it started
    std::int32_t pid = 0;
};

struct Exited {
    // From right before the fork to right when waitid saw the exit.
    std::int64_t wall_ns = 0;
};

struct Reaped {
    std::int32_t status = 0;  // as wait4 gives it
    std::int64_t user_us = 0;
    std::int64_t system_us = 0;
    std::int64_t max_resident = 0;  // ru_maxrss as the system gives it
};

// Blocking transfers that retry after EINTR and short counts. False when the
// other side has gone (end of file, a reset or a broken pipe).
bool send_all(int socket, const void* data, std::size_t size);
bool receive_all(int socket, void* data, std::size_t size);

// A request with the descriptors attached to its first bytes.
bool send_request(int socket, const LaunchRequest& request, int out_fd, int err_fd);
// Nothing at end of file or on a malformed request; the two descriptors
// received come back in out_fd and err_fd (-1 when none came).
std::optional<LaunchRequest> receive_request(int socket, int& out_fd, int& err_fd);

template <typename Message>
bool send_message(int socket, const Message& message) {
    return send_all(socket, &message, sizeof message);
}

template <typename Message>
std::optional<Message> receive_message(int socket) {
    Message message{};
    if (!receive_all(socket, &message, sizeof message)) return std::nullopt;
    return message;
}

}  // namespace matrix_bench
