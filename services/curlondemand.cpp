// libcurl, loaded when the first transfer is set up rather than with the
// program: with its TLS, Kerberos and LDAP libraries it would add some 5 MB to
// every run, most of which never downloads anything. The functions the
// program calls are defined here and forward to the library. When it cannot
// be loaded, they fail as the library does when it cannot set a transfer up,
// and the callers report that.
#define CURL_DISABLE_TYPECHECK  // the checks are macros that would rename the definitions below
#include <curl/curl.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/library.h"

namespace {

void* library() {
    static void* const handle = [] {
        std::string why;
        void* h = platform::loadLibrary("libcurl.so.4", &why);
        if (h == nullptr) std::fprintf(stderr, "Grindolet: cannot load libcurl: %s\n", why.c_str());
        return h;
    }();
    return handle;
}

// The library's own definition of a function (not these: the library is searched, not the program).
template <typename Function>
Function* resolve(const char* name) {
    return reinterpret_cast<Function*>(platform::librarySymbol(library(), name));
}

#define CURL_FUNCTION(name) static auto* const real = resolve<decltype(::name)>(#name)

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    CURL_FUNCTION(curl_global_init);
    return real != nullptr ? real(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    CURL_FUNCTION(curl_easy_init);
    return real != nullptr ? real() : nullptr;
}

void curl_easy_cleanup(CURL* curl) {
    CURL_FUNCTION(curl_easy_cleanup);
    if (real != nullptr) real(curl);
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    CURL_FUNCTION(curl_easy_setopt);
    if (real == nullptr) return CURLE_FAILED_INIT;
    // The one argument after the option has the type the option's number band says.
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) result = real(curl, option, va_arg(args, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) result = real(curl, option, va_arg(args, curl_off_t));
    else result = real(curl, option, va_arg(args, void*));  // objects, strings, functions, blobs
    va_end(args);
    return result;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    CURL_FUNCTION(curl_easy_getinfo);
    if (real == nullptr) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    const CURLcode result = real(curl, info, va_arg(args, void*));  // always where to put the answer
    va_end(args);
    return result;
}

CURLcode curl_easy_perform(CURL* curl) {
    CURL_FUNCTION(curl_easy_perform);
    return real != nullptr ? real(curl) : CURLE_FAILED_INIT;
}

const char* curl_easy_strerror(CURLcode code) {
    CURL_FUNCTION(curl_easy_strerror);
    return real != nullptr ? real(code) : "libcurl could not be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    CURL_FUNCTION(curl_slist_append);
    return real != nullptr ? real(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    CURL_FUNCTION(curl_slist_free_all);
    if (real != nullptr) real(list);
}

CURLM* curl_multi_init() {
    CURL_FUNCTION(curl_multi_init);
    return real != nullptr ? real() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    CURL_FUNCTION(curl_multi_cleanup);
    return real != nullptr ? real(multi) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
    CURL_FUNCTION(curl_multi_add_handle);
    return real != nullptr ? real(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
    CURL_FUNCTION(curl_multi_remove_handle);
    return real != nullptr ? real(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    CURL_FUNCTION(curl_multi_perform);
    return real != nullptr ? real(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd* extra, unsigned count, int timeout_ms, int* ready) {
    CURL_FUNCTION(curl_multi_poll);
    return real != nullptr ? real(multi, extra, count, timeout_ms, ready) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    CURL_FUNCTION(curl_multi_info_read);
    return real != nullptr ? real(multi, left) : nullptr;
}

}  // extern "C"
