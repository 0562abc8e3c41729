#include "presentation/ThemesManager.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "presentation/BaseThemeTarget.h"
#include "presentation/ThemeSettings.h"
#include "presentation/ChipsBank.h"

namespace game {

bool ThemesManager::ApplyTheme(const std::string& themeFilename) {
  const std::optional<ThemeSettings> theme = ThemeSettings::Load(themeFilename);
  if (!theme) return false;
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
  return true;
}

}  // namespace game
