/*
 * Runs a QTcpServer on its own thread, created inside run so that its socket belongs to that
 * thread; the constructor waits on a promise for the port and throws when listening fails.
 * ThreadedServer gives each accepted descriptor a new std::thread, which wraps it in a QTcpSocket,
 * calls answer, then closes the connection. answer reads the request head, counts the hit and
 * looks up the path's Reply under mutex_, then writes a head and body shaped by the reply's Fault.
 * The destructor sets stop_ and joins run, whose ThreadedServer joins every connection thread as
 * it is destroyed.
 */
#include "support/httpserver.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

constexpr int kAcceptPoll_ms = 50;
constexpr int kReadWait_ms = 2000;

// Codes not listed get the phrase "Status"; the number itself is still sent.
const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

// With no event loop running, the socket only writes during these waits; the loop ends once the
// buffer is empty or a 2 s wait fails.
void send(QTcpSocket& socket, const std::string& bytes) {
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kReadWait_ms)) {
    }
}

// Hands every connection to a thread of its own, so that a slow reply
// holds up no other request.
class ThreadedServer : public QTcpServer {
public:
    explicit ThreadedServer(std::function<void(qintptr)> handle) : handle_(std::move(handle)) {}
    ~ThreadedServer() override {
        // Connection threads pile up until the server is destroyed here, and each one is joined.
        for (auto& t : threads_) t.join();
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        // Each handler uses blocking socket calls, since it runs outside the server's event loop.
        threads_.emplace_back([this, descriptor] { handle_(descriptor); });
    }

private:
    std::function<void(qintptr)> handle_;
    std::vector<std::thread> threads_;
};

}  // namespace

HttpServer::HttpServer() {
    // run only touches ready up to set_value, and the constructor cannot return before get does,
    // so the reference to this local stays valid.
    std::promise<int> ready;
    std::future<int> port = ready.get_future();
    thread_ = std::thread([this, &ready] { run(&ready); });
    port_ = port.get();
    // A port of 0 means listen failed and run has returned, so the join ends at once.
    if (port_ <= 0) {
        thread_.join();
        throw std::runtime_error("the test HTTP server could not listen");
    }
}

HttpServer::~HttpServer() {
    stop_ = true;
    thread_.join();
}

void HttpServer::serve(const std::string& path, const std::string& body) {
    Reply reply;
    reply.body = body;
    serve(path, reply);
}

void HttpServer::serve(const std::string& path, const Reply& reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = reply;
}

void HttpServer::redirect(const std::string& path, const std::string& target) {
    Reply reply;
    reply.status = 302;
    reply.location = target;
    serve(path, reply);
}

void HttpServer::remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    replies_.erase(path);
}

std::string HttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int HttpServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

void HttpServer::run(std::promise<int>* ready) {
    ThreadedServer server([this](qintptr descriptor) {
        QTcpSocket socket;
        if (!socket.setSocketDescriptor(descriptor)) return;
        answer(&socket);
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(kReadWait_ms);
    });
    // Port 0 lets the system pick a free port, which serverPort then reports.
    const bool listening = server.listen(QHostAddress::LocalHost, 0);
    ready->set_value(listening ? server.serverPort() : 0);
    if (!listening) return;
    while (!stop_) server.waitForNewConnection(kAcceptPoll_ms);
    server.close();
}

void HttpServer::answer(void* opaque) {
    QTcpSocket& socket = *static_cast<QTcpSocket*>(opaque);
    QByteArray request;
    // Only the head is read, up to the blank line; a request whose head does not arrive within 2 s
    // gets no reply.
    while (!request.contains("\r\n\r\n")) {
        if (!socket.waitForReadyRead(kReadWait_ms)) return;
        request += socket.readAll();
    }
    // The path is the request line's second word: "GET /a.bin HTTP/1.1" gives "/a.bin", query
    // string included; a line without it is taken as "/".
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const std::string path = words.size() >= 2 ? words[1].toStdString() : std::string("/");

    Reply reply;
    {
        std::lock_guard lock(mutex_);
        // Counted before the lookup, so requests that get a 404 are counted too.
        ++hits_[path];
        auto it = replies_.find(path);
        if (it != replies_.end()) {
            reply = it->second;
        } else {
            reply.status = 404;
            reply.body = "<html><body>Not found</body></html>";
        }
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
    if (!reply.location.empty()) {
        // rfind with position 0 tests for a leading slash; a target like "/b" becomes this
        // server's full address.
        const std::string target = reply.location.rfind("/", 0) == 0 ? url(reply.location) : reply.location;
        head += "Location: " + target + "\r\n";
    }
    // Without the length, the client can only find the end of the body when the connection closes.
    if (reply.fault != Fault::NoLength) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += "\r\n";
    send(socket, head);

    switch (reply.fault) {
        case Fault::Truncated:
            // A 10-byte body is announced as 10 and only 5 are sent.
            send(socket, reply.body.substr(0, reply.body.size() / 2));
            break;
        case Fault::Slow:
            // A 200-byte body with 64-byte chunks goes out as 64, 64, 64 and 8, each after the
            // delay; the loop stops early on stop_ or when the client drops.
            for (std::size_t at = 0; at < reply.body.size() && !stop_ && socket.state() == QAbstractSocket::ConnectedState;
                 at += reply.chunk_bytes) {
                QThread::msleep(static_cast<unsigned long>(reply.chunk_delay_ms));
                send(socket, reply.body.substr(at, reply.chunk_bytes));
            }
            break;
        default:
            send(socket, reply.body);
            break;
    }
}

}  // namespace testsupport
