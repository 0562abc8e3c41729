#include "presentation/ThemesManager.h"

#include "board/Chip.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteArt.h"
#include "platform/scene/Scene.h"
#include "presentation/BaseThemeTarget.h"
#include "presentation/ThemeSettings.h"
#include "presentation/ChipsBank.h"

namespace game {

bool ThemesManager::ApplyTheme(const std::string& themeFilename) {
  const std::optional<ThemeSettings> theme = ThemeSettings::Load(themeFilename);
  if (!theme) return false;
  for (const auto& [sprite, art] : theme->art) engine::SpriteArtCatalog::Shared().Register(sprite, art);
  if (theme->chipBankId.empty()) {
    engine::Log::ErrorF("Theme {0} names no chip bank", themeFilename);
  } else {
    ChipsBank::LoadSingletonInstance(theme->chipBankId);
  }
  engine::Scene* scene = engine::Current<engine::Scene>::TryGet();
  std::vector<SpriteRendererThemeTarget*> targets;
  if (scene != nullptr) targets = scene->FindAll<SpriteRendererThemeTarget>(true);
  engine::Log::InfoF("SRTT objects found: {0}", targets.size());
  for (SpriteRendererThemeTarget* target : targets) theme->SetSprite(*target);
  if (scene == nullptr) return true;
  // The interface's panels follow the theme too, and the cells and chips already made (on the
  // board or waiting in their pools) take the new bank's look at once rather than when next made.
  for (UIImageThemeTarget* target : scene->FindAll<UIImageThemeTarget>(true)) theme->SetSprite(*target);
  if (ChipsBank* bank = ChipsBank::Instance()) {
    for (Node* node : scene->FindAll<Node>(true)) bank->RestyleNode(node);
    for (Chip* chip : scene->FindAll<Chip>(true)) {
      bank->RestyleChip(chip);
      bank->UpdateNumberChip(chip, chip->number);
    }
  }
  return true;
}

}  // namespace game
