#include "services/ftpappend.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

namespace ftpappend {

namespace {

// The server's last reply line on the control connection, e.g. "550 No such
// file". Once the server answered, libcurl's error text may describe an
// earlier step that it went past rather than the one that failed.
struct Replies {
    std::string pending;  // a line not yet ended
    std::string last;
};

int watchReplies(CURL*, curl_infotype type, char* data, std::size_t size, void* userdata) {
    if (type != CURLINFO_HEADER_IN) return 0;
    auto* replies = static_cast<Replies*>(userdata);
    replies->pending.append(data, size);
    for (std::size_t end = replies->pending.find('\n'); end != std::string::npos; end = replies->pending.find('\n')) {
        std::string line = replies->pending.substr(0, end);
        replies->pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) replies->last = line;
    }
    return 0;
}

// A reply line fit to show: printable ASCII only, and not too long.
std::string shownReply(const std::string& line) {
    constexpr std::size_t kLongest = 200;
    std::string out;
    for (const char c : line) {
        if (out.size() == kLongest) break;
        out += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return out;
}

struct Source {
    std::FILE* file = nullptr;
    const std::function<void()>* onTransfer = nullptr;
    bool started = false;
};

std::size_t readChunk(char* buffer, std::size_t size, std::size_t count, void* data) {
    auto* source = static_cast<Source*>(data);
    if (!source->started) {
        source->started = true;
        if (*source->onTransfer) (*source->onTransfer)();
    }
    return std::fread(buffer, size, count, source->file);
}

// The path part of an ftp address: every byte but unreserved ones escaped,
// so that a name can never reach the server as a second command or folder.
std::string escaped(const std::string& name) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

Limits& limits() {
    static Limits values;
    return values;
}

bool appendFile(const Account& account, const std::string& remoteName, const std::string& localFile,
                std::string& error, const std::function<void()>& onTransfer) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(localFile.c_str(), "rb"), std::fclose);
    if (!file) {
        error = "the file " + localFile + " could not be read";
        return false;
    }
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        error = "no FTP client";
        return false;
    }
    CURL* c = curl.get();
    const std::string address = "ftp://" + account.host + ":" + std::to_string(account.port) + "/" + escaped(remoteName);
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, account.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, account.password.c_str());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_APPEND, 1L);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);  // binary
    curl_easy_setopt(c, CURLOPT_FTPPORT, "-");        // active mode on the control connection's address
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readChunk);
    Source source{file.get(), &onTransfer};
    curl_easy_setopt(c, CURLOPT_READDATA, &source);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits().connect_timeout_ms));
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(limits().connect_timeout_ms));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits().total_timeout_ms));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
    Replies replies;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watchReplies);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &replies);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);  // the replies reach watchReplies only then
    const CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
        if (replies.last.empty()) {
            // The server was never reached: libcurl's own text says why.
            error = message[0] != '\0' ? message : curl_easy_strerror(result);
        } else if (code >= 400) {
            // The server refused: its own words say why.
            error = "the server answered \"" + shownReply(replies.last) + "\"";
        } else {
            // Past the log-on libcurl's text can describe a step it went past.
            error = curl_easy_strerror(result);
        }
        return false;
    }
    error.clear();
    return true;
}

}  // namespace ftpappend
