// A small SMTP server on 127.0.0.1 for tests: records the envelope and data
// of every message it accepts, or refuses them (recipient rejected). One
// client at a time, on a thread of its own.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class SmtpServer {
public:
    struct Mail {
        std::string from;                     // MAIL FROM argument
        std::vector<std::string> recipients;  // RCPT TO arguments
        std::string data;                     // lines up to the lone ".", CR LF kept
    };

    // Listens on host (a loopback address) and port, a free one when 0.
    explicit SmtpServer(const std::string& host = "127.0.0.1", int port = 0);
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    int port() const { return port_; }
    void refuse(bool refuse) { refuse_ = refuse; }
    std::vector<Mail> mails() const;
    int connections() const { return connections_; }

private:
    void run();
    void session(int socket);

    std::atomic<bool> refuse_{false};
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<Mail> mails_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace testsupport
