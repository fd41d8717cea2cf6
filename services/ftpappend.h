// Appending a local file to a file on an FTP server (libcurl): log-on, append
// in binary mode over an active data connection, disconnect.
#pragma once

#include <functional>
#include <string>

namespace ftpappend {

struct Account {
    std::string host;
    int port = 21;
    std::string user;
    std::string password;
};

struct Limits {
    int connect_timeout_ms = 15000;
    int total_timeout_ms = 60000;
};
Limits& limits();

// Appends the bytes of localFile to remoteName in the account's start
// directory. Blocks the calling thread; onTransfer runs on it once the server
// took the log-on and the data starts to flow. On failure error says why.
bool appendFile(const Account& account, const std::string& remoteName, const std::string& localFile,
                std::string& error, const std::function<void()>& onTransfer = {});

}  // namespace ftpappend
