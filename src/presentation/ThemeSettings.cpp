/*
 * Reads a theme document into a ThemeSettings and hands its sprites to tagged scene objects. Load
 * is lenient: a missing or wrongly typed section comes out empty and a bad entry is skipped, so
 * only a document that cannot be loaded gives no theme. Both ThemeSettings::SetSprite overloads go
 * through Apply, which finds the entry by id and calls the target's own SetSprite, and that passes
 * the sprite to the renderer or image on the same object.
 */
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"
#include "presentation/BaseThemeTarget.h"
#include "presentation/ThemeSettings.h"
#include "presentation/AssetDocument.h"
#include "presentation/ColorText.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Entry needs string members id and sprite. A missing list is normal and stays silent, while a
// value of another type is logged; both give an empty result.
template <typename Entry>
std::vector<Entry> ReadEntries(const Json& document, const char* name, const std::string& theme) {
  std::vector<Entry> entries;
  auto it = document.find(name);
  if (it == document.end()) return entries;
  if (!it->is_array()) {
    engine::Log::ErrorF("Theme {0}: {1} is not a list", theme, name);
    return entries;
  }
  for (const Json& item : *it) {
    // The order matters: indexing a constant JSON value by key is valid only on an object that has
    // the key.
    if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) {
      engine::Log::ErrorF("Theme {0}: an entry of {1} without an id is skipped", theme, name);
      continue;
    }
    Entry entry;
    entry.id = item["id"].get<std::string>();
    // An entry without a sprite is kept with an empty name. It still matches its id, so the target
    // is then given the empty string.
    if (auto sprite = item.find("sprite"); sprite != item.end() && sprite->is_string())
      entry.sprite = sprite->get<std::string>();
    entries.push_back(std::move(entry));
  }
  return entries;
}

// True means that an entry matched, not that anything was drawn: a target without a renderer or
// image ignores the sprite and the answer is still true.
template <typename Entry, typename Target>
bool Apply(const std::vector<Entry>& entries, Target& target) {
  auto it = std::find_if(entries.begin(), entries.end(), [&target](const Entry& e) { return e.id == target.id; });
  if (it == entries.end()) return false;
  target.SetSprite(it->sprite);
  return true;
}

// The match is exact and case-sensitive, so "Circle" gives no shape and ReadArt skips that entry.
std::optional<engine::ArtShape> ShapeNamed(const std::string& name) {
  if (name == "rect") return engine::ArtShape::Rect;
  if (name == "rounded") return engine::ArtShape::RoundedRect;
  if (name == "circle") return engine::ArtShape::Circle;
  if (name == "ring") return engine::ArtShape::Ring;
  if (name == "star") return engine::ArtShape::Star;
  return std::nullopt;
}

std::vector<std::pair<std::string, engine::SpriteArt>> ReadArt(const Json& document, const std::string& theme) {
  std::vector<std::pair<std::string, engine::SpriteArt>> art;
  auto it = document.find("art");
  if (it == document.end()) return art;
  if (!it->is_object()) {
    engine::Log::ErrorF("Theme {0}: art is not an object", theme);
    return art;
  }
  for (auto item = it->begin(); item != it->end(); ++item) {
    const Json& value = item.value();
    engine::SpriteArt entry;
    std::optional<engine::ArtShape> shape;
    // Once a shape is found, the value is known to be an object, which the lookups of parameter
    // and colour below build on.
    if (value.is_object() && value.contains("shape") && value["shape"].is_string()) {
      shape = ShapeNamed(value["shape"].get<std::string>());
    }
    if (!shape) {
      engine::Log::ErrorF("Theme {0}: the art of {1} has no known shape and is skipped", theme, item.key());
      continue;
    }
    entry.shape = *shape;
    // A parameter that is absent or not a number leaves the default of SpriteArt, without a log
    // line.
    if (auto p = value.find("parameter"); p != value.end() && p->is_number()) entry.parameter = p->get<float>();
    // The colour is optional. One that is present but unreadable is logged, and the entry is kept
    // with its default tint.
    if (auto c = value.find("color"); c != value.end()) {
      std::optional<engine::Color> color = c->is_string() ? ParseHexColor(c->get<std::string>()) : std::nullopt;
      if (color) {
        entry.tint = *color;
      } else {
        engine::Log::ErrorF("Theme {0}: the colour of {1} is not #RRGGBB or #RRGGBBAA; white is used", theme,
                            item.key());
      }
    }
    art.emplace_back(item.key(), entry);
  }
  return art;
}

}  // namespace

std::optional<ThemeSettings> ThemeSettings::Load(const std::string& themeFilename) {
  auto document = LoadAssetDocument("themes/" + themeFilename);
  if (!document) return std::nullopt;
  ThemeSettings theme;
  // Left empty when missing or not a string; ThemesManager::ApplyTheme then logs that and does not
  // load a bank.
  if (auto it = document->find("chipBankId"); it != document->end() && it->is_string())
    theme.chipBankId = it->get<std::string>();
  theme.spriteThemes = ReadEntries<SpriteData>(*document, "spriteThemes", themeFilename);
  theme.uiImageThemes = ReadEntries<UIImageData>(*document, "uiImageThemes", themeFilename);
  theme.art = ReadArt(*document, themeFilename);
  return theme;
}

bool ThemeSettings::SetSprite(SpriteRendererThemeTarget& target) const { return Apply(spriteThemes, target); }
bool ThemeSettings::SetSprite(UIImageThemeTarget& target) const { return Apply(uiImageThemes, target); }

void SpriteRendererThemeTarget::SetSprite(const std::string& sprite) {
  if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->SetSprite(sprite);
}

void UIImageThemeTarget::SetSprite(const std::string& sprite) {
  if (auto* image = GetComponent<engine::Image>()) image->SetSprite(sprite);
}

}  // namespace game
