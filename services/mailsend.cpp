/*
 * Finds a domain's mail exchangers with c-ares and delivers one message with libcurl's multi
 * interface. queryMx and sendMessage each wait in slices of at most kPumpSlice_ms and call pump
 * after each slice, so the calling thread's Qt events keep flowing, and each leaves its loop early
 * once platform::ending() is true. The DNS answer comes back through mxAnswered into an MxQuery on
 * queryMx's stack. The SMTP text is built by messageText and handed to libcurl piece by piece by
 * readMessage from an Upload.
 */
#include "services/mailsend.h"

#include <ares.h>
#include <curl/curl.h>
#include <sys/select.h>

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/platform.h"

namespace mailsend {

namespace {

// Longest single wait in both loops, in milliseconds; a quiet server still lets pump run about
// twenty times a second.
constexpr int kPumpSlice_ms = 50;
// DNS class IN and record type MX, as ares_query expects them.
constexpr int kClassInternet = 1;
constexpr int kTypeMx = 15;

// Without a QCoreApplication nothing is pumped, so the loops also work for a caller that has no
// event loop.
void pump() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

// Shared by queryMx's loop and mxAnswered through the void* argument; done is what ends the loop.
struct MxQuery {
    bool done = false;
    MxAnswer answer;
};

// Timeouts, missing names or data, refusal, cancel and channel destruction become NoAnswer with no
// error text; any other status is Failed with ares_strerror's text. An empty parsed list is
// NoAnswer too, so Answered always carries at least one record.
void mxAnswered(void* data, int status, int /*timeouts*/, unsigned char* reply, int length) {
    auto* query = static_cast<MxQuery*>(data);
    query->done = true;
    MxAnswer& answer = query->answer;
    switch (status) {
        case ARES_SUCCESS: break;
        case ARES_ETIMEOUT:
        case ARES_ENODATA:
        case ARES_ENOTFOUND:
        case ARES_ECONNREFUSED:
        case ARES_ECANCELLED:
        case ARES_EDESTRUCTION: answer.status = MxAnswer::Status::NoAnswer; return;
        default:
            answer.status = MxAnswer::Status::Failed;
            answer.error = ares_strerror(status);
            return;
    }
    ares_mx_reply* first = nullptr;
    const int parsed = ares_parse_mx_reply(reply, length, &first);
    if (parsed == ARES_ENODATA) {
        answer.status = MxAnswer::Status::NoAnswer;
        return;
    }
    if (parsed != ARES_SUCCESS) {
        answer.status = MxAnswer::Status::Failed;
        answer.error = ares_strerror(parsed);
        return;
    }
    // Each host is copied into a std::string before ares_free_data releases the list.
    for (const ares_mx_reply* r = first; r != nullptr; r = r->next) answer.records.push_back({r->priority, r->host});
    ares_free_data(first);
    answer.status = answer.records.empty() ? MxAnswer::Status::NoAnswer : MxAnswer::Status::Answered;
}

std::string serverAddress(const std::string& server, int port) {
    const bool ipv6 = server.find(':') != std::string::npos;
    return (ipv6 ? "[" + server + "]" : server) + ":" + std::to_string(port);
}

std::string lowered(std::string text) {
    // Passing each byte as unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// onConnected points at sendMessage's own parameter, so an Upload must not outlive that call; sent
// counts the bytes already handed to libcurl.
struct Upload {
    std::string text;
    std::size_t sent = 0;
    const std::function<void()>* onConnected = nullptr;
    bool started = false;
};

// The first request for data runs onConnected once; then at most size*count bytes are copied. With
// 5000 bytes of text and a 16384-byte buffer, the first call returns 5000 and the next returns 0,
// which ends the message.
std::size_t readMessage(char* buffer, std::size_t size, std::size_t count, void* data) {
    auto* upload = static_cast<Upload*>(data);
    if (!upload->started) {
        upload->started = true;
        if (*upload->onConnected) (*upload->onConnected)();
    }
    const std::size_t n = std::min(size * count, upload->text.size() - upload->sent);
    std::memcpy(buffer, upload->text.data() + upload->sent, n);
    upload->sent += n;
    return n;
}

}  // namespace

MxAnswer queryMx(const std::string& server, int port, const std::string& domain, int timeout_ms) {
    // A function-local static: ares_library_init runs once, and its result is reused, so a failed
    // start fails every later call too.
    static const int initialised = ares_library_init(ARES_LIB_INIT_ALL);
    MxQuery query;
    if (initialised != ARES_SUCCESS) {
        query.answer = {MxAnswer::Status::Failed, {}, ares_strerror(initialised)};
        return query.answer;
    }
    ares_options options{};
    options.timeout = timeout_ms;
    // One attempt per server, with no retries.
    options.tries = 1;
    // A server's error answer is the answer: it reaches the caller as an error.
    options.flags = ARES_FLAG_NOCHECKRESP;
    ares_channel channel = nullptr;
    const int created =
        ares_init_options(&channel, &options, ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_FLAGS);
    if (created != ARES_SUCCESS) {
        query.answer = {MxAnswer::Status::Failed, {}, ares_strerror(created)};
        return query.answer;
    }
    // Declared after query, so it is destroyed first: ares_destroy may still call mxAnswered, and
    // query must exist then.
    std::unique_ptr<std::remove_pointer_t<ares_channel>, void (*)(ares_channel)> owner(channel, ares_destroy);
    // With no server given, the resolver configuration read by ares_init_options stays in use.
    if (!server.empty()) {
        const int set = ares_set_servers_ports_csv(channel, serverAddress(server, port).c_str());
        if (set != ARES_SUCCESS) {
            query.answer = {MxAnswer::Status::Failed, {}, ares_strerror(set)};
            return query.answer;
        }
    }
    // A plain query: no search domains appended, recursion desired.
    ares_query(channel, domain.c_str(), kClassInternet, kTypeMx, mxAnswered, &query);
    // Each round waits until a socket is ready or until the earlier of c-ares's own timeout and
    // the slice; ares_cancel makes mxAnswered report NoAnswer, and a count of zero means no socket
    // is open, so there is nothing to wait for.
    while (!query.done) {
        if (platform::ending()) {
            ares_cancel(channel);
            break;
        }
        fd_set readers;
        fd_set writers;
        FD_ZERO(&readers);
        FD_ZERO(&writers);
        const int count = ares_fds(channel, &readers, &writers);
        if (count == 0) break;
        timeval slice{0, kPumpSlice_ms * 1000};
        timeval wait{};
        timeval* next = ares_timeout(channel, &slice, &wait);
        // select's result is not needed: ares_process handles ready sockets and expired timeouts
        // alike.
        select(count, &readers, &writers, nullptr, next);
        ares_process(channel, &readers, &writers);
        pump();
    }
    return query.answer;
}

std::vector<std::string> exchangerOrder(std::vector<MxRecord> records) {
    // Records with equal preference and equal lowered host keep their input order.
    // {10,"B.example"}, {5,"z.example"}, {10,"a.example"} give z.example, a.example, B.example.
    std::stable_sort(records.begin(), records.end(), [](const MxRecord& a, const MxRecord& b) {
        if (a.preference != b.preference) return a.preference < b.preference;
        return lowered(a.host) < lowered(b.host);
    });
    std::vector<std::string> hosts;
    for (const MxRecord& r : records) hosts.push_back(r.host);
    return hosts;
}

std::string messageText(const Message& message) {
    // Local time in the RFC 2822 form the Date header takes.
    const QString date = QDateTime::currentDateTime().toString(Qt::RFC2822Date);
    std::string text;
    text += "Date: " + date.toStdString() + "\r\n";
    text += "From: " + message.from + "\r\n";
    text += "Sender: " + message.from + "\r\n";
    text += "To: " + message.to + "\r\n";
    text += "Subject: " + message.subject + "\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/plain; charset=UTF-8\r\n";
    text += "\r\n";
    // With no body lines the text ends right after the blank line that closes the headers.
    for (const std::string& line : message.bodyLines) text += line + "\r\n";
    return text;
}

SmtpLimits& smtpLimits() {
    // One shared instance: a change applies to every later sendMessage call.
    static SmtpLimits values;
    return values;
}

// The multi interface is driven by hand rather than with curl_easy_perform, so the loop can pump
// events and stop when the program ends.
bool sendMessage(const std::string& host, int port, const Message& message, std::string& error,
                 const std::function<void()>& onConnected) {
    std::unique_ptr<CURL, void (*)(CURL*)> easy(curl_easy_init(), curl_easy_cleanup);
    std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(), curl_multi_cleanup);
    if (!easy || !multi) {
        error = "no mail client";
        return false;
    }
    CURL* c = easy.get();
    Upload upload{messageText(message), 0, &onConnected};
    const std::string address = "smtp://" + host + ":" + std::to_string(port);
    const std::string from = "<" + message.from + ">";
    const std::string to = "<" + message.to + ">";
    curl_slist* recipients = curl_slist_append(nullptr, to.c_str());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> recipientsOwner(recipients, curl_slist_free_all);
    // libcurl writes its error text here; it must stay alive while the handle is in use.
    char text[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(smtpLimits().connect_timeout_ms));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(smtpLimits().total_timeout_ms));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, text);
    curl_multi_add_handle(multi.get(), c);

    int running = 1;
    while (running > 0) {
        // Breaking here leaves result at CURLE_ABORTED_BY_CALLBACK unless a finished-transfer
        // message is already queued.
        if (platform::ending()) break;
        curl_multi_perform(multi.get(), &running);
        if (running == 0) break;
        curl_multi_poll(multi.get(), nullptr, 0, kPumpSlice_ms, nullptr);
        pump();
    }
    // Stays the result when no CURLMSG_DONE arrives, that is, when the loop was left early.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int left = 0;
    while (CURLMsg* done = curl_multi_info_read(multi.get(), &left))
        if (done->msg == CURLMSG_DONE) result = done->data.result;
    curl_multi_remove_handle(multi.get(), c);
    if (result != CURLE_OK) {
        // libcurl's buffer text is preferred because it names the step that failed.
        error = text[0] != '\0' ? text : curl_easy_strerror(result);
        return false;
    }
    error.clear();
    return true;
}

}  // namespace mailsend
