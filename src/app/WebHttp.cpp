/*
 * Carries HTTP requests from the engine to the browser and brings the answers back. Send files the
 * callback under a new id and starts the fetch; when the exchange ends, the page's script calls
 * merge_web_fetch_done with that id, which rebuilds the response, runs the callback and then wakes
 * the frame loop. The table of pending requests is what joins the two halves, so an id has to stay
 * in it until its answer arrives. Beacons bypass the table, because nothing but the browser's
 * acceptance is reported for them.
 */
#include "app/WebHttp.h"

#include <emscripten.h>

#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/services/HttpClient.h"

// One request through the page's fetch; the answer comes back through merge_web_fetch_done.
// - no cookies and no redirects (the desktop follows none either), nothing from the browser's
//   HTTP cache (the If-None-Match is ours, and so is the 304);
// - the whole exchange is given up after the time-out (AbortController);
// - a body over `maxBytes` (as announced, or as read) is reported as too large, not handed over.
// clang-format off
EM_JS(void, merge_web_fetch,
      (int id, const char* method, const char* url, const char* headers, const char* body, int bodyLength,
       double timeoutMs, int maxBytes),
      {
        var init = {
          method: UTF8ToString(method),
          headers: JSON.parse(UTF8ToString(headers)),
          cache: 'no-store',
          credentials: 'omit',
          redirect: 'error',
          mode: 'cors',
        };
        if (bodyLength > 0) init.body = HEAPU8.slice(body, body + bodyLength);
        var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
        if (controller) init.signal = controller.signal;
        var finished = false;
        var timedOut = false;
        var timer = setTimeout(function() {
          // Set before the abort: the abort makes the fetch reject, and the catch handler reads
          // this flag to choose its error text.
          timedOut = true;
          if (controller) controller.abort();
        }, timeoutMs);
        function finish(status, answerHeaders, bytes, error, tooLarge) {
          // The first outcome wins. If handing over an answer throws, the catch handler below
          // calls finish again, and that second call must not report the same id twice.
          if (finished) return;
          finished = true;
          clearTimeout(timer);
          var length = bytes ? bytes.length : 0;
          // The extra byte keeps the allocation non-empty for an empty body. It is never written,
          // so the receiver must go by the length and not look for a terminator.
          var at = _malloc(length + 1);
          if (length > 0) HEAPU8.set(bytes, at);
          try {
            Module.ccall('merge_web_fetch_done', null,
                         ['number', 'number', 'string', 'number', 'number', 'string', 'number', 'number'],
                         [id, status, JSON.stringify(answerHeaders), at, length, error, tooLarge ? 1 : 0, timedOut ? 1 : 0]);
          } finally {
            _free(at);
          }
        }
        var target = UTF8ToString(url);
        fetch(target, init).then(function(response) {
          var answerHeaders = {};
          response.headers.forEach(function(value, name) { answerHeaders[name.toLowerCase()] = value; });
          var announced = parseInt(response.headers.get('content-length') || '', 10);
          // A missing length parses to NaN and falls through to the check on the bytes read. A
          // body of exactly maxBytes passes both checks.
          if (isFinite(announced) && announced > maxBytes) {
            finish(response.status, answerHeaders, null, '', true);
            // Stops the rest of the download, after finish has already reported the status and
            // headers.
            if (controller) controller.abort();
            return;
          }
          return response.arrayBuffer().then(function(buffer) {
            var bytes = new Uint8Array(buffer);
            if (bytes.length > maxBytes) finish(response.status, answerHeaders, null, '', true);
            else finish(response.status, answerHeaders, bytes, '', false);
          });
        }).catch(function(error) {
          finish(0, {}, null, timedOut ? 'no answer within the time-out' : String((error && error.message) || error), false);
        });
      });
// clang-format on

// A beacon of plain text (no preflight, as a store on another origin needs); true when the
// browser took it.
// clang-format off
EM_JS(int, merge_web_beacon, (const char* url, const char* body, int bodyLength), {
  try {
    var blob = new Blob([HEAPU8.slice(body, body + bodyLength)], { type: 'text/plain' });
    return navigator.sendBeacon(UTF8ToString(url), blob) ? 1 : 0;
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace {

struct Pending {
  engine::HttpCallback done;
  // URL plus body, without the headers: a 40-byte URL and a 100-byte body count as 140.
  std::size_t bytesSent = 0;
};

std::map<int, Pending>& Requests() {
  static std::map<int, Pending> requests;
  return requests;
}
int nextRequest = 0;
std::function<void()> wakeLoop;

void Send(const engine::HttpRequest& request, engine::HttpCallback done) {
  nlohmann::json headers = nlohmann::json::object();
  for (const std::string& line : request.headers) {
    const std::size_t colon = line.find(':');
    // A line without a colon is dropped. "Accept: text/plain" becomes the key "Accept" with the
    // value "text/plain"; a repeated name keeps its last value.
    if (colon == std::string::npos) continue;
    std::size_t value = colon + 1;
    while (value < line.size() && line[value] == ' ') ++value;
    headers[line.substr(0, colon)] = line.substr(value);
  }
  const int id = ++nextRequest;
  Requests()[id] = Pending{std::move(done), request.url.size() + request.body.size()};
  // These pointers need to live just for this call, since the script copies the strings and the
  // body before it returns.
  merge_web_fetch(id, request.method.c_str(), request.url.c_str(), headers.dump().c_str(), request.body.data(),
                  static_cast<int>(request.body.size()), request.timeoutSeconds * 1000.0,
                  static_cast<int>(request.maxResponseBytes));
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void merge_web_fetch_done(int id, int status, const char* headersJson, const char* body,
                                                          int bodyLength, const char* error, int tooLarge,
                                                          int timedOut) {
  const auto it = Requests().find(id);
  if (it == Requests().end()) return;
  // Taken out of the table before the callback runs, so a callback that sends a new request finds
  // this one already closed.
  Pending pending = std::move(it->second);
  Requests().erase(it);
  engine::HttpResponse response;
  response.status = status;
  // Copied by length, so zero bytes survive, and copied now because the script frees the buffer
  // once this function returns.
  response.body.assign(body, static_cast<std::size_t>(bodyLength > 0 ? bodyLength : 0));
  // With exceptions off, unreadable JSON gives a non-object and the response simply has no
  // headers.
  const nlohmann::json headers = nlohmann::json::parse(headersJson, nullptr, false);
  if (headers.is_object()) {
    for (const auto& entry : headers.items()) {
      if (entry.value().is_string()) response.headers[entry.key()] = entry.value().get<std::string>();
    }
  }
  response.tooLarge = tooLarge != 0;
  response.timedOut = timedOut != 0;
  response.error = error != nullptr ? error : "";
  response.bytesSent = pending.bytesSent;
  // Zero for an oversized answer, whose body is not passed on.
  response.bytesReceived = response.body.size();
  if (pending.done) pending.done(response);
  if (wakeLoop) wakeLoop();
}

namespace webhost {

void InstallWebHttp(std::function<void()> wake) {
  wakeLoop = std::move(wake);
  engine::SetAsyncHttpTransport(Send);
  engine::SetBeaconTransport([](const std::string& url, const std::string& body) {
    return merge_web_beacon(url.c_str(), body.data(), static_cast<int>(body.size())) != 0;
  });
}

}  // namespace webhost
