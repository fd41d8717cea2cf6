// A small DNS server over UDP on 127.0.0.1 for tests: answers MX questions
// with the records it is given, stays silent, or answers SERVFAIL. It records
// the questions it got.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class DnsServer {
public:
    enum class Mode { Answer, Silent, ServFail };
    struct Mx {
        int preference = 0;
        std::string host;
    };
    struct Question {
        std::string name;
        int type = 0;
        int qclass = 0;
        bool recursionDesired = false;
    };

    DnsServer();
    ~DnsServer();
    DnsServer(const DnsServer&) = delete;
    DnsServer& operator=(const DnsServer&) = delete;

    int port() const { return port_; }
    void setMode(Mode mode) { mode_ = mode; }
    void setRecords(std::vector<Mx> records);
    std::vector<Question> questions() const;

private:
    void run();
    std::string reply(const std::string& query);

    std::atomic<Mode> mode_{Mode::Answer};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<Mx> records_;
    std::vector<Question> questions_;
    int socket_ = -1;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace testsupport
