/*
 * Accepts one SMTP connection at a time on a background thread, listening on the given host and
 * port, and stores each finished message under mutex_ for mails() to copy. session keeps one Mail
 * draft: MAIL starts it afresh, RCPT adds recipients unless refuse_ is set, and DATA gathers lines
 * up to a lone dot and stores a copy. run polls every 50 ms so the destructor's stop_ is seen.
 */
#include "support/smtpserver.h"

#include <cctype>

#include "support/socketutil.h"

namespace testsupport {

namespace {

constexpr int kPoll_ms = 50;
constexpr int kIdle_ms = 5000;

// Bytes pass through unsigned char so that toupper gets no negative values.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "FROM:<a@b>" -> "a@b"
std::string pathOf(const std::string& argument) {
    const std::size_t open = argument.find('<');
    const std::size_t close = argument.rfind('>');
    // Without angle brackets the argument comes back whole: "FROM:a@b" stays "FROM:a@b".
    if (open == std::string::npos || close == std::string::npos || close < open) return argument;
    return argument.substr(open + 1, close - open - 1);
}

}  // namespace

SmtpServer::SmtpServer(const std::string& host, int port) : port_(port) {
    listener_ = sockets::listenLoopback(port_, host);
    thread_ = std::thread([this] { run(); });
}

SmtpServer::~SmtpServer() {
    stop_ = true;
    thread_.join();
    sockets::closeSocket(listener_);
}

std::vector<SmtpServer::Mail> SmtpServer::mails() const {
    std::lock_guard lock(mutex_);
    return mails_;
}

void SmtpServer::run() {
    while (!stop_) {
        const int socket = sockets::acceptWithin(listener_, kPoll_ms);
        if (socket < 0) continue;
        // Counted before the session, so connections that send nothing count too.
        ++connections_;
        session(socket);
        sockets::closeSocket(socket);
    }
}

void SmtpServer::session(int socket) {
    sockets::sendText(socket, "220 test mail server\r\n");
    Mail mail;
    std::string line;
    while (!stop_ && sockets::readLine(socket, line, kIdle_ms)) {
        // Only the first four characters are the verb, so "mail from" matches MAIL, and shorter
        // lines fall through to 502.
        const std::string verb = upper(line.substr(0, 4));
        if (verb == "EHLO" || verb == "HELO") {
            sockets::sendText(socket, "250 test mail server\r\n");
        } else if (verb == "MAIL") {
            mail = Mail{};
            mail.from = pathOf(line.substr(5));
            sockets::sendText(socket, "250 ok\r\n");
        } else if (verb == "RCPT") {
            // A refused recipient is not added, so if every RCPT was refused, DATA then gets 503.
            if (refuse_) {
                sockets::sendText(socket, "550 no such user here\r\n");
                continue;
            }
            mail.recipients.push_back(pathOf(line.substr(5)));
            sockets::sendText(socket, "250 ok\r\n");
        } else if (verb == "DATA") {
            if (mail.recipients.empty()) {
                sockets::sendText(socket, "503 no recipients\r\n");
                continue;
            }
            sockets::sendText(socket, "354 go ahead\r\n");
            while (sockets::readLine(socket, line, kIdle_ms) && line != ".") mail.data += line + "\r\n";
            {
                std::lock_guard lock(mutex_);
                // The message is stored when the dot arrives, or when reading stops before it.
                mails_.push_back(mail);
            }
            sockets::sendText(socket, "250 queued\r\n");
        } else if (verb == "QUIT") {
            sockets::sendText(socket, "221 bye\r\n");
            return;
        } else if (verb == "RSET" || verb == "NOOP") {
            sockets::sendText(socket, "250 ok\r\n");
        } else {
            // Verbs not handled above, such as VRFY, get 502.
            sockets::sendText(socket, "502 not implemented\r\n");
        }
    }
}

}  // namespace testsupport
