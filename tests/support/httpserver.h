// A small HTTP server on 127.0.0.1 for tests: serves bodies from a map of
// paths, and misbehaves on demand (error status, no length, a body cut short,
// slow chunks, redirects). It listens on a thread of its own and answers each
// connection on another; every reply closes its connection.
#pragma once

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class HttpServer {
public:
    enum class Fault {
        None,
        NoLength,   // no Content-Length; the body ends when the connection closes
        Truncated,  // announces the whole length, sends half the body, closes
        Slow,       // sends the body in chunks with a pause before each
    };

    struct Reply {
        int status = 200;
        std::string body;
        Fault fault = Fault::None;
        std::string location;          // a Location header (redirects)
        int chunk_delay_ms = 0;        // Fault::Slow: pause before each chunk
        std::size_t chunk_bytes = 64;  // Fault::Slow: bytes per chunk
    };

    // Starts listening on a free port of 127.0.0.1.
    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void serve(const std::string& path, const std::string& body);
    void serve(const std::string& path, const Reply& reply);
    // path redirects (302) to target, which may be a path of this server or a whole address.
    void redirect(const std::string& path, const std::string& target);
    void remove(const std::string& path);

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" + path
    std::string url(const std::string& path) const;
    // How many requests asked for path (served or not).
    int hits(const std::string& path) const;

private:
    void run(std::promise<int>* ready);
    void answer(void* socket);

    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> hits_;
    std::atomic<bool> stop_{false};
    int port_ = 0;
    std::thread thread_;
};

}  // namespace testsupport
