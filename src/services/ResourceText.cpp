/*
 * Picks the Resources object at each call, so a current one set up later takes over from the
 * fallback, which is built on first need and then reused.
 */
#include "services/ResourceText.h"

#include "platform/core/Current.h"
#include "platform/core/Resources.h"

namespace game::resource_text {

std::optional<std::string> Read(const std::string& path) {
  if (engine::Resources* resources = engine::Current<engine::Resources>::TryGet()) return resources->LoadText(path);
  static engine::Resources fallback;  // no application context (tools, some tests)
  return fallback.LoadText(path);
}

}  // namespace game::resource_text
