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
//
// The browser has no threads to block: there the page's own transport (fetch, and the beacon a
// page may send as it goes away) is installed by the host, and the services ask it through
// HttpSendAsync and HttpSendBeacon. The same addresses are allowed there.
#include <atomic>
#include <cstddef>
#include <functional>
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

// The host's asynchronous transport: it makes the request and later calls `done` with the answer
// on the main thread (never from inside the call that asked).
using HttpCallback = std::function<void(const HttpResponse&)>;
using AsyncHttpTransport = std::function<void(const HttpRequest&, HttpCallback)>;
// Sends `body` to `url` as the page goes away, answer unseen; true when the host took it.
using BeaconTransport = std::function<bool(const std::string& url, const std::string& body)>;
void SetAsyncHttpTransport(AsyncHttpTransport transport);
void SetBeaconTransport(BeaconTransport transport);
// Whether the host installed an asynchronous transport.
bool AsyncHttpAvailable();
// Checks the address (an address refused is answered at once, as HttpSend does) and hands the
// request to the host's transport; without one, `done` gets an error at once.
void HttpSendAsync(const HttpRequest& request, HttpCallback done);
// The same for a beacon: false when the address is refused or there is no beacon transport.
bool HttpSendBeacon(const std::string& url, const std::string& body);

}  // namespace engine
