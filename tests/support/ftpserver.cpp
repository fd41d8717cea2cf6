/*
 * Serves one FTP control connection at a time on a background thread: run accepts with a 50 ms
 * poll so stop_ is noticed, and session handles commands until QUIT, stop_ or a failed read. Login
 * state and the data address live only inside session, so each new connection starts logged out
 * with no address. Files, the append log, the command log and the transfer refusal are shared with
 * the test thread under mutex_; refuse_ and stop_ are atomics. Uploads use active mode: the client
 * names an address with EPRT or PORT and the server connects to it for one STOR or APPE.
 */
#include "support/ftpserver.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "support/socketutil.h"

namespace testsupport {

namespace {

constexpr int kPoll_ms = 50;
constexpr int kIdle_ms = 5000;

// "|1|127.0.0.1|5282|" (EPRT) or "127,0,0,1,20,162" (PORT).
bool dataAddress(const std::string& verb, const std::string& argument, std::string& host, int& port) {
    if (verb == "EPRT") {
        // The delimiter is whatever the first character is; at least one more character must
        // follow it.
        if (argument.size() < 2) return false;
        const char d = argument[0];
        std::vector<std::string> parts;
        std::stringstream in(argument.substr(1));
        for (std::string part; std::getline(in, part, d);) parts.push_back(part);
        // Protocol 1 (IPv4) is the only one taken, and a host and port field must follow.
        if (parts.size() < 3 || parts[0] != "1") return false;
        host = parts[1];
        port = std::atoi(parts[2].c_str());
        return port > 0;
    }
    std::vector<int> numbers;
    std::stringstream in(argument);
    for (std::string part; std::getline(in, part, ',');) numbers.push_back(std::atoi(part.c_str()));
    if (numbers.size() != 6) return false;
    host = std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2]) + "." +
           std::to_string(numbers[3]);
    // The last two numbers are the port's high and low bytes: 20,162 gives 20 * 256 + 162 = 5282.
    port = numbers[4] * 256 + numbers[5];
    return true;
}

}  // namespace

FtpServer::FtpServer(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password)) {
    listener_ = sockets::listenLoopback(port_);
    thread_ = std::thread([this] { run(); });
}

// Joining before closing keeps the thread off a closed listener; the 50 ms accept poll bounds the
// wait.
FtpServer::~FtpServer() {
    stop_ = true;
    thread_.join();
    sockets::closeSocket(listener_);
}

void FtpServer::setFile(const std::string& name, const std::string& contents) {
    std::lock_guard lock(mutex_);
    files_[name] = contents;
}

void FtpServer::refuseTransfers(const std::string& reply) {
    std::lock_guard lock(mutex_);
    transferRefusal_ = reply;
}

std::string FtpServer::file(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto it = files_.find(name);
    // A missing file reads as an empty string, the same as an empty file.
    return it == files_.end() ? std::string() : it->second;
}

std::vector<std::pair<std::string, std::string>> FtpServer::appends() const {
    std::lock_guard lock(mutex_);
    return appends_;
}

std::vector<std::string> FtpServer::commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

void FtpServer::run() {
    while (!stop_) {
        const int control = sockets::acceptWithin(listener_, kPoll_ms);
        if (control < 0) continue;
        session(control);
        // A second client waits in the listen queue until this session ends.
        sockets::closeSocket(control);
    }
}

void FtpServer::session(int control) {
    sockets::sendText(control, "220 test server ready\r\n");
    std::string user;
    bool loggedIn = false;
    std::string dataHost;
    int dataPort = 0;
    std::string line;
    // When stop_ is set or the read fails, the session just ends, with no 221 reply.
    while (!stop_ && sockets::readLine(control, line, kIdle_ms)) {
        const std::size_t space = line.find(' ');
        std::string verb = line.substr(0, space);
        // Verbs match in any case; the argument keeps its case.
        for (char& c : verb) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
        {
            std::lock_guard lock(mutex_);
            // Every line is logged before it is handled, rejected ones too, with only the password
            // hidden.
            commands_.push_back(verb == "PASS" ? "PASS ****" : line);
        }
        if (verb == "USER") {
            user = argument;
            sockets::sendText(control, "331 password please\r\n");
        } else if (verb == "PASS") {
            // refuse_ beats correct credentials, and a failed PASS logs out an already logged-in
            // session.
            loggedIn = !refuse_ && user == user_ && argument == password_;
            sockets::sendText(control, loggedIn ? "230 logged in\r\n" : "530 login incorrect\r\n");
        } else if (verb == "QUIT") {
            sockets::sendText(control, "221 bye\r\n");
            return;
        } else if (!loggedIn) {
            sockets::sendText(control, "530 please log in\r\n");
        } else if (verb == "PWD") {
            sockets::sendText(control, "257 \"/\" is the current directory\r\n");
        } else if (verb == "CWD") {
            sockets::sendText(control, "250 ok\r\n");
        } else if (verb == "TYPE") {
            sockets::sendText(control, "200 type set\r\n");
        } else if (verb == "EPRT" || verb == "PORT") {
            const bool ok = dataAddress(verb, argument, dataHost, dataPort);
            sockets::sendText(control, ok ? "200 ok\r\n" : "501 bad address\r\n");
        } else if (verb == "APPE" || verb == "STOR") {
            std::string refusal;
            {
                std::lock_guard lock(mutex_);
                refusal = transferRefusal_;
            }
            // A refusal comes before the address check, so the address given stays set for the
            // next transfer.
            if (!refusal.empty()) {
                sockets::sendText(control, refusal + "\r\n");
                continue;
            }
            // A port of zero means no EPRT or PORT has been accepted since the last transfer.
            if (dataPort == 0) {
                sockets::sendText(control, "425 no data connection\r\n");
                continue;
            }
            sockets::sendText(control, "150 opening data connection\r\n");
            const int data = sockets::connectLoopback(dataHost, dataPort);
            // The address is used up whether or not the connection opens, so each transfer needs
            // its own EPRT or PORT.
            dataPort = 0;
            if (data < 0) {
                sockets::sendText(control, "425 cannot open data connection\r\n");
                continue;
            }
            const std::string bytes = sockets::readAll(data, kIdle_ms);
            sockets::closeSocket(data);
            {
                std::lock_guard lock(mutex_);
                if (verb == "APPE") {
                    // APPE on an unknown name starts an empty file and appends to it, and is
                    // logged in appends_; STOR replaces the file and is not logged.
                    files_[argument] += bytes;
                    appends_.emplace_back(argument, bytes);
                } else {
                    files_[argument] = bytes;
                }
            }
            sockets::sendText(control, "226 transfer complete\r\n");
        } else {
            // Commands not handled above, such as RETR or LIST, get 502 after login.
            sockets::sendText(control, "502 not implemented\r\n");
        }
    }
}

}  // namespace testsupport
