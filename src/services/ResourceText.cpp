#include "services/ResourceText.h"

#include <cstdlib>
#include <filesystem>

#include "platform/services/ServiceFiles.h"

namespace game::resource_text {

std::optional<std::string> Read(const std::string& path) {
  const char* env = std::getenv("MERGE_ASSETS_DIR");
  std::filesystem::path root = (env != nullptr && *env != '\0') ? std::filesystem::path(env)
#ifdef MERGE_ASSETS_DIR
                                                                : std::filesystem::path(MERGE_ASSETS_DIR);
#else
                                                                : std::filesystem::path("assets");
#endif
  return engine::service_files::ReadText(root / (path + ".json"));
}

}  // namespace game::resource_text
