// Mail without a relay: the mail exchangers of a domain from a DNS MX query
// (c-ares, at a chosen DNS server) and delivery of one plain-text message by
// SMTP (libcurl). Both block the calling thread while they keep its window
// messages flowing.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mailsend {

struct MxRecord {
    int preference = 0;
    std::string host;
};

struct MxAnswer {
    enum class Status {
        Answered,  // at least one record
        NoAnswer,  // the server stayed silent, or answered without records
        Failed,    // an error answer or a failure of the query itself
    };
    Status status = Status::NoAnswer;
    std::vector<MxRecord> records;
    std::string error;  // Failed: why
};

// Asks server (an IP address; empty for the system's resolver) on port for
// the MX records of domain, giving up after timeout_ms.
MxAnswer queryMx(const std::string& server, int port, const std::string& domain, int timeout_ms);

// Host names in the order to try them: lowest preference first, equal
// preferences by host name ignoring case.
std::vector<std::string> exchangerOrder(std::vector<MxRecord> records);

struct Message {
    std::string from;
    std::string to;
    std::string subject;
    std::vector<std::string> bodyLines;
};

// The message as it goes over the wire: headers, a blank line, the body,
// every line ending in CR LF.
std::string messageText(const Message& message);

struct SmtpLimits {
    int connect_timeout_ms = 15000;
    int total_timeout_ms = 60000;
};
SmtpLimits& smtpLimits();

// Delivers message to host:port without authentication. onConnected runs
// once the server has taken the envelope and the message starts to flow.
// False with error set when the server could not be reached or refused it.
bool sendMessage(const std::string& host, int port, const Message& message, std::string& error,
                 const std::function<void()>& onConnected = {});

}  // namespace mailsend
