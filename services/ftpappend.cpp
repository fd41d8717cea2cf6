#include "services/ftpappend.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <memory>

namespace ftpappend {

namespace {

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
    const CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        error = message[0] != '\0' ? message : curl_easy_strerror(result);
        return false;
    }
    error.clear();
    return true;
}

}  // namespace ftpappend
