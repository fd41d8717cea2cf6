/*
 * Runs a UDP DNS responder on a background thread. The constructor binds a loopback socket and
 * starts run, which polls every 50 ms so the destructor's stop flag is seen promptly, and passes
 * each datagram holding at least a header to reply. reply parses the first question, logs it and
 * copies the records under mutex_, then echoes the id and question and appends one MX answer per
 * record. mode_ is atomic and read once per query.
 */
#include "support/dnsserver.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "support/socketutil.h"

namespace testsupport {

namespace {

constexpr int kPoll_ms = 50;
constexpr int kHeaderBytes = 12;
// The DNS type code for MX; any other question type is answered with no records.
constexpr int kTypeMx = 15;
constexpr int kServFail = 2;

// Writes the low 16 bits big-endian, as DNS wants: 300 becomes bytes 0x01 0x2C.
void put16(std::string& out, int value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

int get16(const std::string& in, std::size_t at) {
    return (static_cast<unsigned char>(in[at]) << 8) | static_cast<unsigned char>(in[at + 1]);
}

// Turns dotted text into length-prefixed labels ending in a zero byte: "mx.test" gives \x02 m x
// \x04 t e s t \x00, and an empty name gives the zero byte alone.
std::string encodedName(const std::string& name) {
    std::string out;
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t dot = name.find('.', start);
        if (dot == std::string::npos) dot = name.size();
        out += static_cast<char>(dot - start);
        out += name.substr(start, dot - start);
        start = dot + 1;
    }
    return out + '\0';
}

}  // namespace

DnsServer::DnsServer() {
    socket_ = sockets::bindUdpLoopback(port_);
    thread_ = std::thread([this] { run(); });
}

// Stopping and joining before closing keeps the thread off a closed descriptor; the 50 ms poll
// bounds how long the join waits.
DnsServer::~DnsServer() {
    stop_ = true;
    thread_.join();
    sockets::closeSocket(socket_);
}

void DnsServer::setRecords(std::vector<Mx> records) {
    std::lock_guard lock(mutex_);
    records_ = std::move(records);
}

std::vector<DnsServer::Question> DnsServer::questions() const {
    std::lock_guard lock(mutex_);
    return questions_;
}

void DnsServer::run() {
    // A datagram longer than 512 bytes is cut to 512 by recvfrom.
    char buffer[512];
    while (!stop_) {
        pollfd p{socket_, POLLIN, 0};
        if (::poll(&p, 1, kPoll_ms) <= 0) continue;
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const ssize_t n = ::recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &length);
        // Errors (-1) and datagrams shorter than the 12-byte header are dropped without a reply.
        if (n < kHeaderBytes) continue;
        const std::string answer = reply(std::string(buffer, static_cast<std::size_t>(n)));
        if (!answer.empty())
            ::sendto(socket_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&peer), length);
    }
}

std::string DnsServer::reply(const std::string& query) {
    // The question: labels up to the root, then type and class.
    Question question;
    std::size_t at = kHeaderBytes;
    // Here at ends on the zero byte that closes the name, or past the end on a malformed query.
    while (at < query.size() && query[at] != '\0') {
        const std::size_t label = static_cast<unsigned char>(query[at]);
        if (!question.name.empty()) question.name += '.';
        question.name += query.substr(at + 1, label);
        at += label + 1;
    }
    // The root byte plus two bytes of type and two of class must be present, or nothing is sent.
    if (at + 5 > query.size()) return {};
    const std::size_t questionEnd = at + 5;
    question.type = get16(query, at + 1);
    question.qclass = get16(query, at + 3);
    // The recursion-desired flag is the lowest bit of the third header byte.
    question.recursionDesired = (static_cast<unsigned char>(query[2]) & 0x01) != 0;
    std::vector<Mx> records;
    {
        // The question is logged before the mode check, so tests can also see the queries a Silent
        // server ignored.
        std::lock_guard lock(mutex_);
        questions_.push_back(question);
        records = records_;
    }
    const Mode mode = mode_;
    if (mode == Mode::Silent) return {};
    if (mode == Mode::ServFail || question.type != kTypeMx) records.clear();

    std::string out = query.substr(0, 2);  // the id
    // 0x8180 marks a response with recursion desired and available; ServFail adds rcode 2, giving
    // 0x8182.
    put16(out, 0x8180 | (mode == Mode::ServFail ? kServFail : 0));
    put16(out, 1);
    put16(out, static_cast<int>(records.size()));
    put16(out, 0);
    put16(out, 0);
    out += query.substr(kHeaderBytes, questionEnd - kHeaderBytes);
    for (const Mx& r : records) {
        const std::string exchange = encodedName(r.host);
        // 0xC00C is a compression pointer to offset 12, where the echoed question's name begins.
        put16(out, 0xC000 | kHeaderBytes);  // the question's name
        put16(out, kTypeMx);
        put16(out, 1);
        put16(out, 0);
        // Class 1, then the 32-bit TTL 300 written as two halves 0 and 300.
        put16(out, 300);
        // Data length is two preference bytes plus the encoded name: "mx" encodes to 4 bytes, so
        // 6.
        put16(out, static_cast<int>(exchange.size()) + 2);
        put16(out, r.preference);
        out += exchange;
    }
    return out;
}

}  // namespace testsupport
