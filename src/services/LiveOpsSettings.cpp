/*
 * Settings are built in layers: the resource's JSON fills the empty fields, environment variables
 * replace them, and the two addresses are checked last. The order matters, because an earlier
 * check would miss an address that came from the environment. A missing or malformed entry leaves
 * its field as it was.
 */
#include "services/LiveOpsSettings.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/HttpClient.h"
#include "services/ResourceText.h"

namespace game {

namespace {

void Read(const nlohmann::json& document, const char* name, std::string& target) {
  const auto it = document.find(name);
  if (it == document.end()) return;
  if (!it->is_string()) {
    engine::Log::ErrorF("liveOps: {} is not a string and is ignored", name);
    return;
  }
  target = it->get<std::string>();
}

void Override(const char* variable, std::string& target) {
  if (const char* value = std::getenv(variable); value != nullptr) target = value;
}

// An address that may not be used is dropped with an error line, so nothing is sent to it.
void CheckUrl(const char* what, std::string& url) {
  std::string why;
  // An empty address passes without a log line, since it only means that the service is off.
  if (url.empty() || engine::HttpUrlAllowed(url, why)) return;
  engine::Log::ErrorF("liveOps: the {} address is not used: {}", what, why);
  url.clear();
}

}  // namespace

LiveOpsSettings LiveOpsSettings::Load() {
  LiveOpsSettings settings;
  if (const auto text = resource_text::Read("liveOps")) {
    // With exceptions turned off, malformed text gives a discarded value. That is not an object,
    // so it ends in the error branch below.
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_object()) {
      Read(document, "remoteConfigUrl", settings.remoteConfigUrl);
      Read(document, "remoteConfigPublicKey", settings.remoteConfigPublicKey);
      Read(document, "analyticsUrl", settings.analyticsUrl);
    } else {
      engine::Log::Error("liveOps: the settings are not a JSON object; the local services are used");
    }
  }
  Override("MERGE_REMOTE_CONFIG_URL", settings.remoteConfigUrl);
  Override("MERGE_REMOTE_CONFIG_KEY", settings.remoteConfigPublicKey);
  Override("MERGE_ANALYTICS_URL", settings.analyticsUrl);
  CheckUrl("remote configuration", settings.remoteConfigUrl);
  CheckUrl("event store", settings.analyticsUrl);
  return settings;
}

}  // namespace game
