/*
 * Gets the configuration document from a server over HTTP and falls back to the last accepted one,
 * kept on disk as a JSON record. Request loads that record into _cache and builds the request;
 * Take judges the answer against the same _cache, so Request must run first, as it does inside
 * Fetch. An answer ends in one of two ways: the new body is returned after an attempt to record
 * it, or FromCache gives the old document, if there is one, with the reason in its origin text.
 * Signatures are checked on arrival and again when the record is read.
 */
#include "platform/services/RemoteConfigFetch.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Signature.h"

namespace engine {

namespace {

std::string UtcNowText() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// Parameters and letter case are ignored: "Application/JSON; charset=utf-8" is cut at the
// semicolon and lowered to "application/json". An empty value does not match.
bool IsJsonContentType(const std::string& value) {
  std::string type = value.substr(0, value.find(';'));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type == "application/json";
}

}  // namespace

RemoteConfigFetcher::RemoteConfigFetcher(std::filesystem::path dataDirectory, RemoteConfigFetchOptions options)
    : _directory(std::move(dataDirectory)), _options(std::move(options)) {}

std::optional<RemoteConfigFetcher::Cached> RemoteConfigFetcher::ReadCache() const {
  const auto text = ReadFile(_directory / CACHE_FILE_NAME);
  if (!text) return std::nullopt;
  // The parser is told not to throw, so broken JSON arrives as a discarded value. Only the
  // document field is required; the others may be missing and then stay empty.
  const nlohmann::json cache = nlohmann::json::parse(*text, nullptr, false);
  if (cache.is_discarded() || !cache.is_object() || !cache.contains("document") || !cache["document"].is_string()) {
    Log::ErrorF("remote config: {} is damaged and is not used", CACHE_FILE_NAME);
    return std::nullopt;
  }
  Cached cached;
  cached.document = cache["document"].get<std::string>();
  if (cache.contains("etag") && cache["etag"].is_string()) cached.etag = cache["etag"].get<std::string>();
  if (cache.contains("signature") && cache["signature"].is_string()) {
    cached.signature = cache["signature"].get<std::string>();
  }
  if (cache.contains("fetched") && cache["fetched"].is_string()) cached.fetchedAt = cache["fetched"].get<std::string>();
  // A record that fails here counts as no cache, so Request sends no ETag and asks for the whole
  // document.
  if (!Verified(cached.document, cached.signature, "the cached document")) return std::nullopt;
  return cached;
}

bool RemoteConfigFetcher::Verified(const std::string& document, const std::string& signature, const char* what) const {
  if (_options.publicKeyHex.empty()) return true;
  if (signature.empty()) {
    Log::ErrorF("remote config: {} is not signed and a signing key is built in; it is refused", what);
    return false;
  }
  std::string why;
  if (!VerifyDetachedSignature(document, signature, _options.publicKeyHex, why)) {
    Log::ErrorF("remote config: {} is refused: {}", what, why);
    return false;
  }
  return true;
}

std::optional<RemoteDocument> RemoteConfigFetcher::FromCache(const std::optional<Cached>& cache,
                                                             const std::string& why) const {
  if (!cache) {
    Log::WarningF("remote config: {}, and no earlier document is cached; the defaults stay in force", why);
    return std::nullopt;
  }
  return RemoteDocument{cache->document,
                        "the cached document of " +
                            (cache->fetchedAt.empty() ? std::string("an earlier run") : cache->fetchedAt) + " (" + why +
                            ")"};
}

std::optional<RemoteDocument> RemoteConfigFetcher::Fetch() { return Take(HttpSend(Request())); }

HttpRequest RemoteConfigFetcher::Request() {
  // Read afresh for each request and held until Take, so a 304 is answered from the very document
  // whose ETag was sent.
  _cache = ReadCache();
  HttpRequest request;
  request.url = _options.url;
  request.timeoutSeconds = _options.timeoutSeconds;
  request.maxResponseBytes = _options.maxDocumentBytes;
  request.headers.push_back("Accept: application/json");
  if (_cache && !_cache->etag.empty()) request.headers.push_back("If-None-Match: " + _cache->etag);
  return request;
}

std::optional<RemoteDocument> RemoteConfigFetcher::Take(const HttpResponse& response) {
  const std::optional<Cached>& cache = _cache;
  Log::InfoF("remote config: the server answered {} ({} bytes sent, {} bytes received)", response.status,
             response.bytesSent, response.bytesReceived);

  // Handled first because a 304 carries no body for the later checks to accept.
  if (response.status == 304) {
    if (cache) return FromCache(cache, "the server has no newer one");
    return FromCache(cache, "the server answered 304 to a request without a cached document");
  }
  if (response.tooLarge) {
    Log::ErrorF("remote config: the server's document is larger than {} bytes and is refused",
                _options.maxDocumentBytes);
    return FromCache(cache, "the new document was refused");
  }
  if (response.status == 0) {
    return FromCache(cache, "the server could not be reached: " + response.error);
  }
  if (response.status != 200) {
    return FromCache(cache, "the server answered " + std::to_string(response.status));
  }
  if (!IsJsonContentType(response.Header("content-type"))) {
    Log::ErrorF("remote config: the server's document is of type \"{}\", not application/json; it is refused",
                response.Header("content-type"));
    return FromCache(cache, "the new document was refused");
  }
  // Parsed only to test its shape. The raw text is what goes on, because the signature covers the
  // exact bytes and the service parses the text again on activation.
  const nlohmann::json document = nlohmann::json::parse(response.body, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    Log::Error("remote config: the server's document is not a JSON object; it is refused");
    return FromCache(cache, "the new document was refused");
  }
  const std::string signature = response.Header(SIGNATURE_HEADER);
  if (!Verified(response.body, signature, "the server's document")) {
    return FromCache(cache, "the new document was refused");
  }

  // The signature is kept beside the unchanged body so that ReadCache can verify the pair on a
  // later run.
  Cached fresh{response.body, response.Header("etag"), signature, UtcNowText()};
  nlohmann::json record = nlohmann::json::object();
  record["document"] = fresh.document;
  record["etag"] = fresh.etag;
  record["signature"] = fresh.signature;
  record["fetched"] = fresh.fetchedAt;
  std::error_code error;
  // The error code keeps this call from throwing; a folder that could not be made shows up as a
  // failed write below.
  std::filesystem::create_directories(_directory, error);
  std::string why;
  // The body has passed the JSON parser and so is valid UTF-8, but the header values have not. A
  // strict dump would throw on bad bytes, so they are replaced.
  if (!AtomicWriteFile(_directory / CACHE_FILE_NAME,
                       record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), &why)) {
    // Not a reason to refuse: the checked document is still returned for this run.
    Log::ErrorF("remote config: the new document could not be cached: {}", why);
  }
  return RemoteDocument{fresh.document, "the server's document" +
                                            (fresh.etag.empty() ? std::string() : " (ETag " + fresh.etag + ")") +
                                            ", fetched at start-up of this run"};
}

}  // namespace engine
