#pragma once
// What the simulated chain's JACK client (a program of its own, so that
// libjack's per-process state of the test process holds only the editor's
// clients) and the test process say to each other over its stdin and
// stdout: frames of a kind, a 32-bit length and that many bytes.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <unistd.h>

namespace zultest::chainpipe {

enum Kind : char {
    Name = 'n',   // to the test: the client's name, the first frame
    Event = 'e',  // either way: one MIDI event, arrived on "in" or to send on "out"
    Sent = 's',   // to the test: one more event has left on "out"
    Gone = 'g',   // to the test: the server ended; the client's last frame
};

constexpr std::size_t kHeader = 1 + sizeof(std::uint32_t);

inline std::string frame(Kind kind, std::string_view payload = {})
{
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::string f(kHeader, static_cast<char>(kind));
    std::memcpy(f.data() + 1, &length, sizeof(length));
    f.append(payload);
    return f;
}

// Hands each whole frame at the front of buffer to take(kind, payload) and
// removes them; a partial frame stays for the next read.
template <typename Take>
void takeFrames(std::string& buffer, Take take)
{
    std::size_t at = 0;
    while (buffer.size() - at >= kHeader) {
        std::uint32_t length = 0;
        std::memcpy(&length, buffer.data() + at + 1, sizeof(length));
        if (buffer.size() - at - kHeader < length)
            break;
        take(static_cast<Kind>(buffer[at]), std::string_view(buffer).substr(at + kHeader, length));
        at += kHeader + length;
    }
    buffer.erase(0, at);
}

// Appends what one read of fd gives; false at its end or on an error.
inline bool readSome(int fd, std::string& buffer)
{
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n > 0) {
            buffer.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
        if (n == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace zultest::chainpipe
