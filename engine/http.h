// engine/http: a blocking GET of a document as text, over libcurl.
//
// Every fetch is bounded: a connect time-out, a total time-out, and a cap on
// the body, so a hung or hostile server can delay the caller by at most the
// time-out and cannot fill its memory. https checks the server's
// certificate and name. file:// reads a local document (the game's bundled
// defaults) under the same body cap. The browser build has no libcurl and
// cannot block on the network: there only file:// is read (the bundled data)
// and an http(s) address is refused with one log line.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct HttpOptions {
    long connectTimeoutMs = 2000;
    long totalTimeoutMs = 4000;
    size_t maxBodyBytes = 256 * 1024;
    int maxRedirects = 3;
};

struct HttpResult {
    bool ok = false;     // a body came back with a 2xx status (or from a file)
    long status = 0;     // HTTP status, 0 without an answer
    std::string body;    // empty unless ok
    std::string error;   // why not ok, for the debug log
    double seconds = 0;  // time the fetch took
};

// Only http://, https:// and file:// addresses are fetched; any other is refused.
// A file:// address must name a regular file: a FIFO, directory or device is
// refused at once, with a log line.
HttpResult HttpGet(const std::string& url, const HttpOptions& options = {});

}  // namespace engine
