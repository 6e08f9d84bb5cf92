#include "engine/http.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace engine {

namespace {

struct Sink {
    std::string body;
    size_t cap = 0;
    bool overflow = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->body.size() + n > sink->cap) {
        sink->overflow = true;
        return 0;  // makes libcurl stop with a write error
    }
    sink->body.append(data, n);
    return n;
}

bool AllowedScheme(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    return starts("http://") || starts("https://") || starts("file://");
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpResult HttpGet(const std::string& url, const HttpOptions& options) {
    HttpResult r;
    const auto start = std::chrono::steady_clock::now();
    auto finish = [&](HttpResult& out) -> HttpResult {
        out.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!out.ok) out.body.clear();
        return out;
    };
    if (!AllowedScheme(url)) {
        r.error = "address refused (only http, https and file are fetched)";
        return finish(r);
    }
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "no HTTP client";
        return finish(r);
    }
    Sink sink;
    sink.cap = options.maxBodyBytes;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL,
                     1L);  // time-outs without SIGALRM, safe off the main thread
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "truckgame");

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    r.status = status;
    const bool isFile = url.rfind("file://", 0) == 0;
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "body larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        r.error = curl_easy_strerror(code);
    } else if (!isFile && (status < 200 || status >= 300)) {
        r.error = "HTTP status " + std::to_string(status);
    } else {
        r.ok = true;
        r.body = std::move(sink.body);
    }
    return finish(r);
}

}  // namespace engine
