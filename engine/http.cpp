#include "engine/http.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "engine/log.h"

namespace engine {

namespace {

#ifndef __EMSCRIPTEN__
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

#endif

bool AllowedScheme(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    return starts("http://") || starts("https://") || starts("file://");
}

// The local path of a file:// address: an empty or "localhost" host, the
// path's %XX escapes decoded. False for another host, a bad escape or a NUL.
bool FilePath(const std::string& url, std::string& path) {
    std::string rest = url.substr(std::strlen("file://"));
    if (rest.rfind("localhost/", 0) == 0) rest.erase(0, std::strlen("localhost"));
    if (rest.empty() || rest[0] != '/') return false;
    path.clear();
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '%') {
            auto hex = [](char h) {
                if (h >= '0' && h <= '9') return h - '0';
                if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                return -1;
            };
            const int hi = i + 2 < rest.size() ? hex(rest[i + 1]) : -1;
            const int lo = i + 2 < rest.size() ? hex(rest[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        if (c == '\0') return false;
        path.push_back(c);
    }
    return true;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "an unknown kind of file";
}

// Reads a local document. Only a regular file is read: opening a FIFO waits
// for a writer and reading a device may never end, either of which would hold
// the start past any time-out. The open does not wait (O_NONBLOCK), and the
// kind is checked on the opened file, so nothing can be swapped in between.
void ReadLocalFile(const std::string& url, const HttpOptions& options, HttpResult& r) {
    std::string path;
    if (!FilePath(url, path)) {
        r.error = "not a local file address";
        return;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        r.error = std::string("cannot open the file: ") + std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.error = std::string("cannot stat the file: ") + std::strerror(errno);
        ::close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = std::string("refused: ") + KindOf(st.st_mode) + ", not a regular file";
        ::close(fd);
        Log("http: " + url + " " + r.error);
        return;
    }
    std::string body;
    char buffer[16384];
    bool overflow = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.error = std::string("cannot read the file: ") + std::strerror(errno);
            ::close(fd);
            return;
        }
        if (n == 0) break;
        if (body.size() + static_cast<size_t>(n) > options.maxBodyBytes) {
            overflow = true;
            break;
        }
        body.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (overflow) {
        r.error = "body larger than " + std::to_string(options.maxBodyBytes) + " bytes";
        return;
    }
    r.ok = true;
    r.body = std::move(body);
}

#ifndef __EMSCRIPTEN__
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
#endif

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
    if (url.rfind("file://", 0) == 0) {
        ReadLocalFile(url, options, r);
        return finish(r);
    }
#ifdef __EMSCRIPTEN__
    // A page cannot wait for the network without giving the browser back its
    // thread, and this fetch blocks its caller: in the browser only the
    // bundled documents (file://) are read, and the caller falls back on its
    // defaults.
    r.error = "refused: the browser build reads only file:// addresses";
    Log("http: " + url + " " + r.error);
    return finish(r);
#else
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "no HTTP client";
        return finish(r);
    }
    Sink sink;
    sink.cap = options.maxBodyBytes;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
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
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "body larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        r.error = curl_easy_strerror(code);
    } else if (status < 200 || status >= 300) {
        r.error = "HTTP status " + std::to_string(status);
    } else {
        r.ok = true;
        r.body = std::move(sink.body);
    }
    return finish(r);
#endif
}

}  // namespace engine
