#pragma once
// One HTTPS request, made on the calling thread (a service's own thread, never the frame's).
//
// Only https:// addresses are taken, with the server's certificate and name checked against the
// system's certificate authorities (or the file named by MERGE_TLS_CA_FILE, for a private
// authority or a test server's own certificate). Plain http:// is taken for the loopback address
// 127.0.0.1 only, so tests can run a local server. Redirects are not followed, and a response
// body over the request's cap is cut off and reported as too large.
//
// Each thread keeps one connection open between its requests (HTTP keep-alive).
//
// A build without network support (the browser build, or MERGE_NETWORK off) answers every request
// with an error.
#include <atomic>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  // The whole exchange, connection included, ends after this many seconds.
  double timeoutSeconds = 3.0;
  std::size_t maxResponseBytes = 64 * 1024;
  // When set and it turns true, the request is given up at once (the owner is stopping).
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
  // The HTTP status; 0 when no answer came (refused address, no network, time-out, bad certificate).
  long status = 0;
  std::string body;
  // Header names in lower case; the last one of a name wins.
  std::map<std::string, std::string> headers;
  bool tooLarge = false;
  bool timedOut = false;
  std::string error;  // why no answer came, or empty
  std::size_t bytesSent = 0;
  std::size_t bytesReceived = 0;

  bool Ok() const { return status >= 200 && status < 300; }
  std::string Header(const std::string& lowerCaseName) const;
};

// Whether `url` may be asked: https://, or http:// to 127.0.0.1. `why` says why not.
bool HttpUrlAllowed(const std::string& url, std::string& why);

// Whether this build can make requests at all.
bool HttpAvailable();

HttpResponse HttpSend(const HttpRequest& request);

}  // namespace engine
