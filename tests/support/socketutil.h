// Small blocking socket helpers shared by the loopback test servers.
#pragma once

#include <string>

namespace testsupport::sockets {

// A listening TCP socket on host (a loopback address) and port, a free one
// when port is 0; returns the descriptor and sets port. Throws
// std::runtime_error on failure.
int listenLoopback(int& port, const std::string& host = "127.0.0.1");
// A UDP socket bound to a free port of 127.0.0.1.
int bindUdpLoopback(int& port);
// Waits up to timeout_ms for a connection; -1 when none came.
int acceptWithin(int listener, int timeout_ms);
// Connects to 127.0.0.1:port; -1 on failure.
int connectLoopback(const std::string& host, int port);
// Reads one line ending in LF (the CR LF stripped); false at the end of the
// stream or after timeout_ms without data.
bool readLine(int socket, std::string& line, int timeout_ms);
// Reads everything until the peer closes.
std::string readAll(int socket, int timeout_ms);
void sendText(int socket, const std::string& text);
void closeSocket(int socket);

}  // namespace testsupport::sockets
