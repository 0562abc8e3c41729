// The developer keys belong to the studio's builds (MERGE_DEV_MENU=1). In a player's build F6
// only switches the theme, and F4, F5, T, P and ctrl+T do nothing: no free star charge, no
// reward box that cannot pay, no turn ended from the keyboard.
#include <cstdlib>

#include "GameFixture.h"
#include "ui/game/ComboLevelPanel.h"
#include "ui/rewards/GainedRewardPanel.h"
#include "ui/game/GameScreens.h"
#include "ui/game/GameplayPanel.h"

namespace game::gametest {

class DeveloperKeysScenario : public GameFixture {
 protected:
  void Press(std::vector<engine::Key> keys) {
    context->Frames().GetInput().QueueKeyCombination(keys);
    Frame(4);
  }
  GainedRewardPanel* Gained() { return context->GetScene().FindAll<GainedRewardPanel>(true).front(); }
  ComboLevelPanel* Combo() { return context->GetScene().FindAll<ComboLevelPanel>(true).front(); }
};

TEST_F(DeveloperKeysScenario, OnlyTheStudiosBuildHasDeveloperKeysAndF6IsTheThemeAlone) {
  WriteFile("settings.json", R"({"tutorial_complete": 1})");
  for (const bool studio : {false, true}) {
    SCOPED_TRACE(studio ? "MERGE_DEV_MENU=1" : "a player's build");
    if (studio) ::setenv("MERGE_DEV_MENU", "1", 1);
    Launch();
    ASSERT_TRUE(StartUp());
    ASSERT_TRUE(PlayAndWait());
    GameplayPanel* gameplay = app->Screens()->gameplay;
    ASSERT_NE(gameplay, nullptr);
    const int stars = gameplay->StarsNumber();
    const std::string theme = GetMain().CurrentTheme();

    Press({engine::Key::F6});
    RunSeconds(1.0f);
    EXPECT_NE(GetMain().CurrentTheme(), theme) << "F6 is the theme key";
    EXPECT_EQ(gameplay->StarsNumber(), stars) << "F6 does nothing else";

    const int turn = Turns()->CurrentTurn()->id;
    const int combo = Combo()->ComboLevel();
    Press({engine::Key::F4});
    Press({engine::Key::F5});
    Press({engine::Key::P});
    Press({engine::Key::LeftControl, engine::Key::T});
    RunSeconds(1.0f);
    EXPECT_EQ(Gained()->IsAvailable(), studio) << "F4";
    EXPECT_EQ(gameplay->StarsNumber() > stars, studio) << "F5";
    EXPECT_EQ(Combo()->ComboLevel() > combo, studio) << "P";
    EXPECT_EQ(Turns()->CurrentTurn()->id > turn, studio) << "ctrl+T";
    Close();
    ::unsetenv("MERGE_DEV_MENU");
  }
}

}  // namespace game::gametest
