/*
 * Wraps the POSIX socket calls that the loopback test servers and clients use. boundSocket creates
 * and binds an IPv4 socket and reports the port it got, and listenLoopback and bindUdpLoopback
 * build on it. Every read waits in poll first, so acceptWithin, readLine and readAll give up after
 * the timeout instead of blocking. Failures come back as -1, false or a short result; only a
 * failed socket or bind throws.
 */
#include "support/socketutil.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport::sockets {

namespace {

// port is both input and output: 0 asks the kernel for a free port, and on return port holds the
// one actually bound, read back through getsockname.
int boundSocket(int type, int& port, const std::string& host = "127.0.0.1") {
    const int s = ::socket(AF_INET, type, 0);
    if (s < 0) throw std::runtime_error("socket failed");
    // SO_REUSEADDR lets a test bind again to a port whose earlier socket is still in TIME_WAIT.
    const int yes = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        throw std::runtime_error("bind failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    // Example: port 0 goes in, the kernel picks one such as 40123, getsockname reports it in
    // network order, and ntohs turns it back.
    port = ntohs(address.sin_port);
    return s;
}

bool readable(int socket, int timeout_ms) {
    pollfd p{socket, POLLIN, 0};
    // True only when poll reports data or a hangup before timeout_ms; a timeout (0) and an error
    // (-1) both give false.
    return ::poll(&p, 1, timeout_ms) > 0;
}

}  // namespace

int listenLoopback(int& port, const std::string& host) {
    const int s = boundSocket(SOCK_STREAM, port, host);
    ::listen(s, 8);
    return s;
}

int bindUdpLoopback(int& port) {
    // Reset first, so a UDP socket always gets a free port whatever the caller passed.
    port = 0;
    return boundSocket(SOCK_DGRAM, port);
}

int acceptWithin(int listener, int timeout_ms) {
    if (!readable(listener, timeout_ms)) return -1;
    return ::accept(listener, nullptr, nullptr);
}

int connectLoopback(const std::string& host, int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
        ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

bool readLine(int socket, std::string& line, int timeout_ms) {
    line.clear();
    char c = 0;
    // One byte per recv, so nothing past the line end is consumed and the rest is left for the
    // next call; a timeout, end of stream or error returns false with the partial line left in
    // line.
    while (readable(socket, timeout_ms) && ::recv(socket, &c, 1, 0) == 1) {
        if (c == '\n') {
            // Only a single CR right before the LF is removed, and a bare LF also ends the line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        line += c;
    }
    return false;
}

std::string readAll(int socket, int timeout_ms) {
    std::string data;
    char buffer[4096];
    while (readable(socket, timeout_ms)) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        // 0 means the peer closed and a negative value is an error; either ends the loop, as does
        // a poll timeout.
        if (n <= 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

void sendText(int socket, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the test process; send may take
        // only part of the text, so the loop sends the rest.
        const ssize_t n = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

void closeSocket(int socket) {
    if (socket >= 0) ::close(socket);
}

}  // namespace testsupport::sockets
