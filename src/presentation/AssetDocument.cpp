/*
 * Loads JSON through the application's current Resources, or through a temporary one when none is
 * current, and passes on only documents whose top level is an object.
 */
#include "presentation/AssetDocument.h"

#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace game {

std::string AssetsDirectory() { return engine::Resources::DefaultAssetsDir().string(); }

std::optional<nlohmann::ordered_json> LoadAssetDocument(const std::string& resourcePath) {
  std::optional<engine::Json> document;
  if (auto* resources = engine::Current<engine::Resources>::TryGet()) {
    document = resources->LoadJson(resourcePath);
  } else {
    engine::Resources fresh;
    document = fresh.LoadJson(resourcePath);
  }
  if (!document) return std::nullopt;
  // Arrays and bare values are valid JSON too, but callers look members up by name.
  if (!document->is_object()) {
    engine::Log::ErrorF("Resource {0} is not a valid document", resourcePath);
    return std::nullopt;
  }
  return document;
}

}  // namespace game
