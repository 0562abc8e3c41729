/*
 * Sends HTTP requests, either blocking on the calling thread through libcurl or through
 * asynchronous and beacon transports that the host installs. Each way of sending first puts the
 * address through HttpUrlAllowed and goes no further when it is refused. Problems come back as
 * text in the response's error, except for beacons, which give only true or false. The installed
 * transports are shared by the whole process without a lock, so installing one must not overlap a
 * send.
 */
#include "platform/services/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

#ifdef MERGE_NETWORK
#include <curl/curl.h>
#endif

namespace engine {

// OnHeader stores names in lower case, so asking for "Retry-After" finds nothing while
// "retry-after" does. A missing header and an empty one both give an empty string.
std::string HttpResponse::Header(const std::string& lowerCaseName) const {
  const auto it = headers.find(lowerCaseName);
  return it == headers.end() ? std::string() : it->second;
}

bool HttpUrlAllowed(const std::string& url, std::string& why) {
  // The scheme and the host as the network library itself will read them (a user name before
  // an "@" is not the host: "http://127.0.0.1:80@elsewhere/" goes elsewhere).
  std::string scheme, host;
#ifdef MERGE_NETWORK
  CURLU* parsed = curl_url();
  // With no flags given, an address without a scheme is refused here instead of having one
  // guessed.
  if (parsed == nullptr || curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    if (parsed != nullptr) curl_url_cleanup(parsed);
    why = "the address cannot be read";
    return false;
  }
  char* part = nullptr;
  if (curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) scheme = part;
  curl_free(part);
  part = nullptr;
  if (curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) host = part;
  curl_free(part);
  part = nullptr;
  const bool hasUser = curl_url_get(parsed, CURLUPART_USER, &part, 0) == CURLUE_OK;
  curl_free(part);
  curl_url_cleanup(parsed);
  if (hasUser && scheme != "https") {
    why = "a plain http:// address may not carry a user name";
    return false;
  }
#else
  const std::size_t colon = url.find("://");
  if (colon == std::string::npos) {
    why = "the address cannot be read";
    return false;
  }
  scheme = url.substr(0, colon);
  const std::size_t hostEnd = url.find_first_of(":/?#", colon + 3);
  host = url.substr(colon + 3, hostEnd == std::string::npos ? std::string::npos : hostEnd - colon - 3);
  // An empty host fails both tests below, so the address is refused.
  if (url.find('@') != std::string::npos && scheme != "https") host.clear();
#endif
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme == "https" && !host.empty()) return true;
  // Compared as text: "localhost" is refused even where it means the same machine.
  if (scheme == "http" && host == "127.0.0.1") return true;
  why = "only https:// addresses are used (plain http:// only to 127.0.0.1)";
  return false;
}

#ifdef MERGE_NETWORK

namespace {

struct Transfer {
  HttpResponse* response;
  std::size_t cap;
};

// Bytes arrive here already decompressed, so the cap limits the decoded size. With a cap of 100
// and 90 bytes held, 10 more are kept but 11 stop the transfer, and the body stays at 90.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer->response->body.size() + bytes > transfer->cap) {
    transfer->response->tooLarge = true;
    return 0;  // stops the transfer
  }
  transfer->response->body.append(data, bytes);
  return bytes;
}

// Runs once per header line. "Retry-After: 30\r\n" is stored as "retry-after" with "30"; when a
// name repeats, the last value wins.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* response = static_cast<HttpResponse*>(user);
  const std::size_t bytes = size * count;
  const std::string line(data, bytes);
  if (line.rfind("HTTP/", 0) == 0) response->headers.clear();  // a new response (after a 100)
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return bytes;
  std::string name = line.substr(0, colon);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t begin = colon + 1, end = line.size();
  while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
  while (end > begin && (line[end - 1] == '\r' || line[end - 1] == '\n' || line[end - 1] == ' ')) --end;
  response->headers[name] = line.substr(begin, end - begin);
  return bytes;
}

// The library polls this during a transfer, so a cancel takes effect at the next poll, not at
// once. The flag must outlive the send.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel != nullptr && cancel->load() ? 1 : 0;  // non-zero aborts the transfer
}

// Done once under a guard because several threads may make their first send at the same time.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool HttpAvailable() { return true; }

HttpResponse HttpSend(const HttpRequest& request) {
  HttpResponse response;
  if (!HttpUrlAllowed(request.url, response.error)) return response;
  GlobalInit();
  // One handle per thread, kept between requests: its open connection (and TLS session) is
  // reused while the server keeps it alive, so a batch every few seconds costs no new handshake.
  struct Handle {
    CURL* curl = curl_easy_init();
    ~Handle() {
      if (curl != nullptr) curl_easy_cleanup(curl);
    }
  };
  static thread_local Handle handle;
  CURL* curl = handle.curl;
  // Clears the options of the previous request, among them pointers into that call's stack, but
  // keeps the open connections.
  if (curl != nullptr) curl_easy_reset(curl);
  if (curl == nullptr) {
    response.error = "the network library could not start";
    return response;
  }
  Transfer transfer{&response, request.maxResponseBytes};
  curl_slist* headers = nullptr;
  for (const auto& header : request.headers) headers = curl_slist_append(headers, header.c_str());

  const bool loopbackHttp = request.url.rfind("http://", 0) == 0 || request.url.rfind("HTTP://", 0) == 0;
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, loopbackHttp ? "http" : "https");
#else
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS, loopbackHttp ? CURLPROTO_HTTP : CURLPROTO_HTTPS);
#endif
  // A redirect comes back as its 3xx status: only the first address went through HttpUrlAllowed,
  // and the next could lead anywhere.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Replaces the set of accepted authorities; the certificate and host name checks above stay on.
  if (const char* caFile = std::getenv("MERGE_TLS_CA_FILE"); caFile != nullptr && *caFile != '\0') {
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile);
  }
  // Timeouts must not use signals, as sends may run on several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // At least 1 ms, because zero would mean no limit to the library: 2.5 seconds gives 2500, and 0
  // or less gives 1.
  const long timeoutMs = static_cast<long>(std::max(0.001, request.timeoutSeconds) * 1000.0);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // whatever the library can decode
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response);
  if (request.cancel != nullptr) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.cancel));
  }
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The body is not copied, so the request must stay alive until the transfer ends. The explicit
    // size lets it contain zero bytes, as compressed data does.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else if (request.method != "GET") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  const CURLcode result = curl_easy_perform(curl);
  // This means an answer arrived, not that the server agreed: a 404 or 500 lands here too, with an
  // empty error, so callers must check the status.
  if (result == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  } else {
    response.timedOut = result == CURLE_OPERATION_TIMEDOUT;
    // A body over the cap shows up in the library as a plain write error, so the flag set by
    // OnBody picks the clearer text.
    response.error = response.tooLarge ? "the answer is larger than allowed" : curl_easy_strerror(result);
    response.status = 0;
  }
  curl_off_t up = 0, down = 0;
  curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &up);
  curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &down);
  long requestSize = 0, headerSize = 0;
  curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestSize);
  curl_easy_getinfo(curl, CURLINFO_HEADER_SIZE, &headerSize);
  // A small body goes out with the request's headers and is counted in the request's size.
  response.bytesSent = std::max(static_cast<std::size_t>(up), static_cast<std::size_t>(requestSize));
  response.bytesReceived = static_cast<std::size_t>(down) + static_cast<std::size_t>(headerSize);
  // The handle outlives this call, so it lets go of the list before the list is freed.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  return response;
}

#else

bool HttpAvailable() { return false; }

HttpResponse HttpSend(const HttpRequest& request) {
  HttpResponse response;
  if (!HttpUrlAllowed(request.url, response.error)) return response;
  response.error = "this build has no network support";
  return response;
}

#endif

namespace {

// Built on first use, so a transport can be installed even during static initialization.
AsyncHttpTransport& AsyncTransport() {
  static AsyncHttpTransport transport;
  return transport;
}

BeaconTransport& Beacon() {
  static BeaconTransport transport;
  return transport;
}

}  // namespace

void SetAsyncHttpTransport(AsyncHttpTransport transport) { AsyncTransport() = std::move(transport); }

void SetBeaconTransport(BeaconTransport transport) { Beacon() = std::move(transport); }

// Independent of HttpAvailable: a build without the network library can still send through an
// installed transport.
bool AsyncHttpAvailable() { return static_cast<bool>(AsyncTransport()); }

// On a refusal `done` runs before this returns, on the caller's thread, so the caller must not
// hold a lock that the callback takes.
void HttpSendAsync(const HttpRequest& request, HttpCallback done) {
  HttpResponse refused;
  if (!HttpUrlAllowed(request.url, refused.error)) {
    if (done) done(refused);
    return;
  }
  if (!AsyncTransport()) {
    refused.error = "this build has no asynchronous transport";
    if (done) done(refused);
    return;
  }
  AsyncTransport()(request, std::move(done));
}

// False covers a refused address, no installed transport and a transport that declined; the caller
// cannot tell which.
bool HttpSendBeacon(const std::string& url, const std::string& body) {
  std::string why;
  if (!HttpUrlAllowed(url, why) || !Beacon()) return false;
  return Beacon()(url, body);
}

}  // namespace engine
