// A small FTP server on 127.0.0.1 for tests: one account, files kept in
// memory, appends (APPE) recorded, data connections in active mode (EPRT or
// PORT). It can refuse every log-in. One client at a time, on a thread of its own.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class FtpServer {
public:
    FtpServer(std::string user, std::string password);
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    int port() const { return port_; }
    void refuseLogins(bool refuse) { refuse_ = refuse; }
    // Answers every append or store with this reply line ("550 ..."), opening
    // no data connection; an empty line takes them again.
    void refuseTransfers(const std::string& reply);
    void setFile(const std::string& name, const std::string& contents);
    std::string file(const std::string& name) const;
    // Every append as (file name, bytes), in order.
    std::vector<std::pair<std::string, std::string>> appends() const;
    // The commands the clients sent (the password masked).
    std::vector<std::string> commands() const;

private:
    void run();
    void session(int control);

    std::string user_;
    std::string password_;
    std::atomic<bool> refuse_{false};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::vector<std::pair<std::string, std::string>> appends_;
    std::vector<std::string> commands_;
    std::string transferRefusal_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace testsupport
