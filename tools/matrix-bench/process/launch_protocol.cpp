/*
 * Packs a launch request into bytes, sends it over a Unix socket with two open descriptors
 * attached, and rebuilds it at the other end. send_request encodes first, since the payload's size
 * goes ahead of it in the message that carries the descriptors; receive_request takes the size,
 * then the payload, and decodes it once it is whole. The bytes hold no field names or types, so
 * both ends must agree on the order of the fields. send_all and receive_all also carry the
 * fixed-size replies.
 */
#include "launch_protocol.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <type_traits>
#include <utility>

namespace matrix_bench {

namespace {

// Received descriptors are closed on exec: the program gets its copies
// through dup2 only.
#if defined(MSG_CMSG_CLOEXEC)
constexpr int receive_flags = MSG_CMSG_CLOEXEC;
#else
constexpr int receive_flags = 0;
#endif

// A request's size header with room for the two descriptors that travel
// with it, as one sendmsg/recvmsg message. It points into itself, so it is
// never copied.
struct SizeMessage {
    std::uint64_t size = 0;
    iovec header{&size, sizeof size};
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))]{};
    msghdr message{};

    SizeMessage() {
        message.msg_iov = &header;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    SizeMessage(const SizeMessage&) = delete;
    SizeMessage& operator=(const SizeMessage&) = delete;
};

// Far more than any command line and environment; a larger size is garbage.
constexpr std::uint64_t largest_request = std::uint64_t{1} << 26;

// A request's bytes: counts and lengths as 64-bit numbers, strings raw.
class Writer {
public:
    void number(std::uint64_t value) { bytes_.append(reinterpret_cast<const char*>(&value), 8); }
    void text(const std::string& value) {
        number(value.size());
        bytes_ += value;
    }
    void texts(const std::vector<std::string>& values) {
        number(values.size());
        for (const std::string& value : values) text(value);
    }
    // A 0 or 1 comes first, so an absent string (0) and an empty one (1, then length 0) stay
    // distinct; stdout_target means different things by them.
    template <typename T>
    void maybe(const std::optional<T>& value) {
        number(value.has_value());
        if (!value) return;
        if constexpr (std::is_same_v<T, std::string>)
            text(*value);
        else
            number(static_cast<std::uint64_t>(*value));
    }
    std::string bytes() && { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Walks the bytes with at_, which never passes their end, so subtracting it from their size cannot
// wrap. It keeps a reference: the string must outlive the reader. After a false, the values may be
// half filled.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool number(std::uint64_t& value) {
        if (bytes_.size() - at_ < 8) return false;
        std::memcpy(&value, bytes_.data() + at_, 8);
        at_ += 8;
        return true;
    }
    bool text(std::string& value) {
        std::uint64_t size = 0;
        // Compared with what is left rather than added to at_, since a garbage size near 2^64
        // would overflow the sum. With 20 bytes and at_ at 8, a size of 12 passes and 13 fails.
        if (!number(size) || bytes_.size() - at_ < size) return false;
        value.assign(bytes_, at_, size);
        at_ += size;
        return true;
    }
    bool texts(std::vector<std::string>& values) {
        std::uint64_t count = 0;
        // Each string takes at least the 8 bytes of its length, so a count above the payload's
        // byte count cannot be right and is refused before resize acts on it. A lower count that
        // is still too high fails in the loop, when the bytes run out.
        if (!number(count) || count > bytes_.size()) return false;
        values.resize(count);
        for (std::string& value : values)
            if (!text(value)) return false;
        return true;
    }
    template <typename T>
    bool maybe(std::optional<T>& value) {
        std::uint64_t present = 0;
        if (!number(present)) return false;
        if (present == 0) return true;
        if constexpr (std::is_same_v<T, std::string>) {
            std::string read;
            if (!text(read)) return false;
            value = std::move(read);
        } else {
            std::uint64_t read = 0;
            if (!number(read)) return false;
            value = static_cast<T>(read);
        }
        return true;
    }
    bool at_end() const { return at_ == bytes_.size(); }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

std::string encode(const LaunchRequest& request) {
    Writer writer;
    writer.text(request.program);
    writer.texts(request.arguments);
    writer.texts(request.environment);
    writer.text(request.working_directory);
    writer.maybe(request.stdout_target);
    writer.maybe(request.address_space_limit);
    writer.maybe(request.cpu);
    return std::move(writer).bytes();
}

// Nothing when the bytes are not a whole request.
std::optional<LaunchRequest> decode_request(const std::string& bytes) {
    Reader reader(bytes);
    LaunchRequest request;
    // The order must match encode's; && stops at the first field that fails, and at_end turns away
    // bytes left over after the last one.
    if (reader.text(request.program) && reader.texts(request.arguments) &&
        reader.texts(request.environment) && reader.text(request.working_directory) &&
        reader.maybe(request.stdout_target) && reader.maybe(request.address_space_limit) &&
        reader.maybe(request.cpu) && reader.at_end())
        return request;
    return std::nullopt;
}

}  // namespace

bool send_all(int socket, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL: a launcher that has gone is an error to report, not
        // a SIGPIPE that ends matrix-bench.
        const ssize_t sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool receive_all(int socket, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::recv(socket, bytes, size, 0);
        if (got < 0 && errno == EINTR) continue;
        // 0 is the end of the stream, a failure here even halfway through the data; it sets no
        // errno, so EINTR is looked for only below 0.
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool send_request(int socket, const LaunchRequest& request, int out_fd, int err_fd) {
    const std::string payload = encode(request);
    SizeMessage head;
    head.size = payload.size();
    msghdr& message = head.message;
    cmsghdr* descriptors = CMSG_FIRSTHDR(&message);
    descriptors->cmsg_level = SOL_SOCKET;
    descriptors->cmsg_type = SCM_RIGHTS;
    // CMSG_LEN leaves out the trailing padding that CMSG_SPACE counts; receive_request compares
    // against this exact length.
    descriptors->cmsg_len = CMSG_LEN(2 * sizeof(int));
    const int fds[2] = {out_fd, err_fd};
    std::memcpy(CMSG_DATA(descriptors), fds, sizeof fds);
    ssize_t sent;
    while ((sent = ::sendmsg(socket, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    if (sent < 0) return false;
    // The descriptors left with the first bytes, so what remains of the size goes without them, as
    // plain data: if sendmsg took 3 of the 8 bytes, 5 follow.
    const std::size_t rest = sizeof head.size - static_cast<std::size_t>(sent);
    return send_all(socket, reinterpret_cast<const char*>(&head.size) + sent, rest) &&
           send_all(socket, payload.data(), payload.size());
}

std::optional<LaunchRequest> receive_request(int socket, int& out_fd, int& err_fd) {
    out_fd = err_fd = -1;
    SizeMessage head;
    msghdr& message = head.message;
    std::uint64_t& size = head.size;
    ssize_t got;
    while ((got = ::recvmsg(socket, &message, receive_flags)) < 0 && errno == EINTR) {
    }
    if (got <= 0) return std::nullopt;
    for (cmsghdr* part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part)) {
        if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_RIGHTS ||
            part->cmsg_len != CMSG_LEN(2 * sizeof(int)))
            continue;
        int fds[2];
        std::memcpy(fds, CMSG_DATA(part), sizeof fds);
        // Now open in this process and the caller's to close, also when a later step returns
        // nothing.
        out_fd = fds[0];
        err_fd = fds[1];
    }
    const std::size_t rest = sizeof size - static_cast<std::size_t>(got);
    // The limit is tested only once all 8 bytes of the size are in, and before the payload is
    // allocated. It is 67108864 bytes (64 MiB), a size still accepted.
    if (!receive_all(socket, reinterpret_cast<char*>(&size) + got, rest) || size > largest_request)
        return std::nullopt;
    std::string payload(size, '\0');
    if (!receive_all(socket, payload.data(), payload.size())) return std::nullopt;
    return decode_request(payload);
}

}  // namespace matrix_bench
