/*
 * Logs links and reads the MERGE_OPEN_LINKS switch, which must be exactly "log"; unset or other
 * values give false.
 */
#include "platform/services/UrlOpener.h"

#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"

namespace engine {

void LoggingUrlOpener::OpenUrl(const std::string& url) { Log::Info("Link (logged, not opened): " + url); }

bool LinksAreOnlyLogged() {
  const char* value = std::getenv("MERGE_OPEN_LINKS");
  return value != nullptr && std::string_view(value) == "log";
}

}  // namespace engine
