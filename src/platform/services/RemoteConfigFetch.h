#pragma once
// The remote configuration from the operator's server, with the last good document kept in the
// data folder.
//
// One fetch per run, made at start-up on the remote configuration service's own thread (the
// desktop's blocking transport) or by the host's asynchronous one (the browser's fetch): the
// request and the checks of the answer are the same, only the transport differs.
// - the request carries the cached document's ETag (If-None-Match), so an unchanged document
//   costs a 304 and no body;
// - a new document is taken only whole: at most MAX_DOCUMENT_BYTES, served as JSON
//   (application/json), a JSON object, and, when the game has a public key built in, signed by
//   it (a detached Ed25519 signature of the exact body in the SIGNATURE_HEADER header; an
//   unsigned document is refused then). Anything else is refused with an error line and the
//   cache is kept;
// - the document taken is written to CACHE_FILE_NAME (atomically; with its ETag and signature)
//   and activated;
// - a 304, a refused document, an error answer, no network or a time-out activate the cache,
//   checked again against the key (a cache that does not verify is not used); with no cache,
//   nothing is activated and the defaults stay in force.
// The values of the document then go through the service's own checks (types, ranges, "the
// default is kept").
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/services/HttpClient.h"
#include "platform/services/RemoteConfigService.h"

namespace engine {

struct RemoteConfigFetchOptions {
  std::string url;
  std::string publicKeyHex;  // empty: documents need no signature
  double timeoutSeconds = 3.0;
  std::size_t maxDocumentBytes = 256 * 1024;
};

class RemoteConfigFetcher final {
 public:
  static constexpr const char* CACHE_FILE_NAME = "remote_config.cache.json";
  static constexpr const char* SIGNATURE_HEADER = "x-config-signature";
  static constexpr std::size_t MAX_DOCUMENT_BYTES = 256 * 1024;

  RemoteConfigFetcher(std::filesystem::path dataDirectory, RemoteConfigFetchOptions options);

  // Blocks on the network (at most the time-out): call on a service thread.
  std::optional<RemoteDocument> Fetch();

  // The same in two halves, for an asynchronous transport: the request to make (it reads the
  // cache, whose ETag it carries), then what the answer gives (checked, cached, or the cache).
  HttpRequest Request();
  std::optional<RemoteDocument> Take(const HttpResponse& response);

 private:
  struct Cached {
    std::string document;
    std::string etag;
    std::string signature;
    std::string fetchedAt;
  };
  std::optional<Cached> ReadCache() const;
  bool Verified(const std::string& document, const std::string& signature, const char* what) const;
  std::optional<RemoteDocument> FromCache(const std::optional<Cached>& cache, const std::string& why) const;

  std::filesystem::path _directory;
  RemoteConfigFetchOptions _options;
  std::optional<Cached> _cache;  // read by Request, for Take
};

}  // namespace engine
