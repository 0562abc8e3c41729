// The running game's smaller pieces, each through the whole application: button clicks and the
// game-over fireworks are heard, the high-contrast theme re-skins the screen, the board and the
// panels (from the developer key, and from the settings screen's switch for good), pumpkins grow to the remote setting,
// and the saved game's floats are written as the save format's writer writes them.
#include <fstream>
#include <sstream>

#include "GameFixture.h"
#include "persistence/Settings.h"
#include "board/Unique.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteArt.h"
#include "platform/scene/Image.h"
#include "platform/scene/Input.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SpriteRenderer.h"
#include "presentation/BaseThemeTarget.h"
#include "presentation/ChipsBank.h"
#include "presentation/ClickSFX.h"
#include "presentation/OnParticleDeathSFX.h"
#include "spawning/BaseGameplayController.h"
#include "presentation/SoundController.h"
#include "presentation/UniquesBank.h"
#include "ui/game/GameOverPanel.h"
#include "ui/widgets/Toggle.h"
#include "support/Widgets.h"

namespace game::gametest {

class PresentationScenario : public GameFixture {
 protected:
  void ReturningPlayer(const std::string& remoteConfig = "{\"AD_BREAK_INTERVAL\": 0}") {
    WriteFile("profile_save.json", "{\"tutorialComplete\": true, \"coins\": 100}");
    WriteFile("remote_config.json", remoteConfig);
  }
  engine::HeadlessAudioDevice& Audio() { return *context->Audio().DeviceAs<engine::HeadlessAudioDevice>(); }
  int TimesPlayed(const std::string& clip) {
    int n = 0;
    for (const std::string& name : Audio().PlayedClips()) n += name == clip ? 1 : 0;
    return n;
  }
  std::string ReadText(const std::string& name) {
    WaitForWrites();
    std::ifstream in(data.Path() / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(PresentationScenario, EveryButtonClicksAndTheGameOverFireworksBangWithEachBurst) {
  ReturningPlayer();
  Launch();
  ASSERT_TRUE(StartUp());
  // Every button of the interface carries the click.
  for (engine::Button* button : context->GetScene().FindAll<engine::Button>(true)) {
    ASSERT_NE(button->GetComponent<ClickSFX>(), nullptr) << button->Object()->Name();
    EXPECT_NE(button->GetComponent<ClickSFX>()->GetClip(), nullptr) << button->Object()->Name();
  }
  Audio().ClearPlayed();
  ChooseLevel("medium");
  EXPECT_EQ(TimesPlayed("button_click"), 1);
  ASSERT_TRUE(PlayAndWait());
  EXPECT_EQ(TimesPlayed("button_click"), 2);

  // The fireworks of a new best score: a bang for each burst, none between them.
  auto* over = context->GetScene().FindFirst<GameOverPanel>(true);
  ASSERT_NE(over, nullptr);
  auto* bang =
      testsupport::Widget<engine::ParticleEmitter>(*over, "psFireworks")->Object()->GetComponent<OnParticleDeathSFX>();
  ASSERT_NE(bang, nullptr);
  over->Object()->SetActive(true);
  Audio().ClearPlayed();
  GameOverPanel::GameOverData result;
  result.currentScore = 900;
  result.bestScore = 900;
  result.gainedNewHighScore = true;
  over->PopulateView(result);
  ASSERT_TRUE(RunUntil([this] { return TimesPlayed("confeti_explosion") == 1; }, 180));
  RunSeconds(0.2f);
  EXPECT_EQ(TimesPlayed("confeti_explosion"), 1);
  RunSeconds(GameOverPanel::FIREWORKS_INTERVAL);
  EXPECT_EQ(TimesPlayed("confeti_explosion"), 2);
}

TEST_F(PresentationScenario, TheDeveloperKeySwitchesTheWholeLookToHighContrastAndBack) {
  ReturningPlayer();
  engine::LogCapture log;
  Launch();
  ASSERT_TRUE(StartUp());
  // The screen, the board's plate and its frame are themed from the start.
  EXPECT_TRUE(log.Contains("SRTT objects found: 3"));
  EXPECT_FALSE(log.Contains("SRTT objects found: 0"));
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  engine::SceneObject* plate = FindActive("boardBackground");
  ASSERT_NE(plate, nullptr);
  auto sprite = [](engine::SceneObject* object) { return object->GetComponent<engine::SpriteRenderer>()->Sprite(); };
  EXPECT_EQ(sprite(plate), "bg_board_default");
  EXPECT_EQ(sprite(FindActive("screenBackground")), "bg_screen_default");
  std::vector<UIImageThemeTarget*> panels = context->GetScene().FindAll<UIImageThemeTarget>(true);
  ASSERT_FALSE(panels.empty());
  EXPECT_EQ(panels.front()->GetComponent<engine::Image>()->Sprite(), "ui_panel_default");
  Chip* chip = GetTable().Grid()(0, 0, Table::CHIP_INDEX)->AsChip();
  ASSERT_NE(chip, nullptr);

  context->Frames().GetInput().QueueKeyPress(engine::Key::F6);
  Frame(2);
  EXPECT_EQ(GetMain().CurrentTheme(), "high_contrast");
  EXPECT_EQ(ChipsBank::Instance()->Id(), "high_contrast");
  EXPECT_EQ(sprite(plate), "bg_board_high_contrast");
  EXPECT_EQ(sprite(FindActive("boardFrame")), "frame_board_high_contrast");
  EXPECT_EQ(sprite(FindActive("screenBackground")), "bg_screen_high_contrast");
  EXPECT_EQ(engine::SpriteArtCatalog::Shared().Find("bg_board_high_contrast").tint, engine::Color(0, 0, 0, 1));
  // The high-contrast look is the board's: the interface's panels keep theirs.
  for (UIImageThemeTarget* panel : panels)
    EXPECT_EQ(panel->GetComponent<engine::Image>()->Sprite(), "ui_panel_default");
  // The chips already on the board take the bank's colours at once.
  const NumberChipEntry* entry = ChipsBank::Instance()->EntryForNumber(chip->number);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(chip->GetSpriteRenderer()->GetColor(), entry->baseColor);

  context->Frames().GetInput().QueueKeyPress(engine::Key::F6);
  Frame(2);
  EXPECT_EQ(GetMain().CurrentTheme(), "default");
  EXPECT_EQ(sprite(plate), "bg_board_default");
  EXPECT_EQ(ChipsBank::Instance()->Id(), "default");
}

TEST_F(PresentationScenario, TheSettingsSwitchTakesTheHighContrastLookAtOnceAndKeepsItOnTheNextLaunch) {
  ReturningPlayer();
  Launch();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(GetMain().CurrentTheme(), "default");
  ASSERT_TRUE(Tap("settingsButton"));
  RunSeconds(0.4f);
  engine::SceneObject* toggleObject = FindActive("themeToggle");
  ASSERT_NE(toggleObject, nullptr);
  auto* toggle = toggleObject->GetComponent<Toggle>();
  EXPECT_FALSE(toggle->IsOn());

  ASSERT_TRUE(Tap("themeToggle"));
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_EQ(GetMain().CurrentTheme(), "high_contrast");
  EXPECT_EQ(ChipsBank::Instance()->Id(), "high_contrast");
  EXPECT_EQ(context->Settings().GetInt("high_contrast_theme", 0), 1);
  // The board behind the menu, built in the default look, has taken the new one: its cells and
  // the board between them.
  std::vector<Node*> nodes = context->GetScene().FindAll<Node>(true);
  ASSERT_FALSE(nodes.empty());
  for (Node* node : nodes) EXPECT_EQ(node->GetSpriteRenderer()->GetColor(), engine::Color::FromBytes(0x75, 0x75, 0x75));
  // The look is the board's: the settings card behind the finger keeps the interface's.
  engine::SceneObject* card = toggleObject->Parent();
  ASSERT_EQ(card->Name(), "card");
  EXPECT_EQ(card->GetComponent<engine::Image>()->Sprite(), "ui_panel_default");
  ASSERT_TRUE(Tap("closeButton"));
  RunSeconds(0.4f);
  // The game that follows, with cells and chips made after the switch, is in the look throughout.
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  for (Node* node : context->GetScene().FindAll<Node>(true)) {
    EXPECT_EQ(node->GetSpriteRenderer()->GetColor(), engine::Color::FromBytes(0x75, 0x75, 0x75));
  }

  // The next launch starts in the chosen look: the board, its chips and the screen around it.
  Close();
  Launch();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(GetMain().CurrentTheme(), "high_contrast");
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(FindActive("boardBackground")->GetComponent<engine::SpriteRenderer>()->Sprite(), "bg_board_high_contrast");
  Chip* chip = GetTable().Grid()(0, 0, Table::CHIP_INDEX)->AsChip();
  ASSERT_NE(chip, nullptr);
  const NumberChipEntry* entry = ChipsBank::Instance()->EntryForNumber(chip->number);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(ChipsBank::Instance()->Id(), "high_contrast");
  EXPECT_EQ(chip->GetSpriteRenderer()->GetColor(), entry->baseColor);
  EXPECT_EQ(FindActive("screenBackground")->GetComponent<engine::SpriteRenderer>()->Sprite(),
            "bg_screen_high_contrast");
}

// "Reduce motion": a settings file from before the switch existed loads with it off; the switch
// is kept as "reduced_motion" and is still on at the next launch; the host's wish (the browser's
// prefers-reduced-motion) counts too without being stored.
TEST_F(PresentationScenario, TheReduceMotionSwitchIsKeptAndAnOlderSettingsFileLoadsWithItOff) {
  ReturningPlayer();
  Launch();
  ASSERT_TRUE(StartUp());
  EXPECT_FALSE(context->Settings().HasKey("reduced_motion"));
  EXPECT_FALSE(Settings::ReducedMotion());
  ASSERT_TRUE(Tap("settingsButton"));
  RunSeconds(0.4f);
  engine::SceneObject* toggleObject = FindActive("motionToggle");
  ASSERT_NE(toggleObject, nullptr);
  EXPECT_FALSE(toggleObject->GetComponent<Toggle>()->IsOn());
  ASSERT_TRUE(Tap("motionToggle"));
  EXPECT_TRUE(toggleObject->GetComponent<Toggle>()->IsOn());
  EXPECT_TRUE(Settings::ReducedMotion());
  EXPECT_EQ(context->Settings().GetInt("reduced_motion", 0), 1);

  Close();
  Launch();
  ASSERT_TRUE(StartUp());
  EXPECT_TRUE(Settings::ReducedMotion());
  ASSERT_TRUE(Tap("settingsButton"));
  RunSeconds(0.4f);
  ASSERT_TRUE(Tap("motionToggle"));
  EXPECT_FALSE(Settings::ReducedMotion());
  Settings::SetHostPrefersReducedMotion(true);
  EXPECT_TRUE(Settings::ReducedMotion());
  EXPECT_EQ(context->Settings().GetInt("reduced_motion", -1), 0);
}

TEST_F(PresentationScenario, APumpkinGrowsToTheRemoteNumberOfTurns) {
  ReturningPlayer("{\"AD_BREAK_INTERVAL\": 0, \"VALUE_TO_GROW_PUMPKIN\": 5}");
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  ElementTemplate<GridElement> make = engine::Current<UniquesBank>::Get().Find("pumpkin");
  ASSERT_TRUE(make);
  EXPECT_FALSE(engine::Current<UniquesBank>::Get().Find("ghost"));
  auto* pumpkin = dynamic_cast<Pumpkin*>(make());
  ASSERT_NE(pumpkin, nullptr);
  EXPECT_EQ(pumpkin->maxLevel, 3);
  pumpkin->Init(&GetTable());
  EXPECT_EQ(pumpkin->maxLevel, 5);
  pumpkin->SetLevel(1);
  pumpkin->RaiseLevelBy(3);
  EXPECT_EQ(pumpkin->level, 4);
  EXPECT_TRUE(pumpkin->GetSmallPumpkin()->ActiveSelf());
  pumpkin->RaiseLevelBy(3);
  EXPECT_TRUE(pumpkin->IsMaxLevel());
  EXPECT_FALSE(pumpkin->GetSmallPumpkin()->ActiveSelf());
  // The infinity block is the bank's other kind.
  ASSERT_TRUE(engine::Current<UniquesBank>::Get().Find("infinity"));
  EXPECT_TRUE(engine::Current<UniquesBank>::Get().Find("infinity")()->IsInfinity());
}

TEST_F(PresentationScenario, TheSavedGamesFloatsAreWrittenWithSevenOrNineDigits) {
  ReturningPlayer();
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  // Three merges: the gained-reward bar takes six steps of 0.03 in 32-bit floats.
  GetTable().ClearTable();
  for (int x = 0; x < 3; ++x) {
    ++Table::GRID_ELEMENT_ID_COUNTER;
    GetTable().Place(Mode()->gameplayController->SpawnNumber(5 + 2 * x), {2 * x, 0});
    ++Table::GRID_ELEMENT_ID_COUNTER;
    GetTable().Place(Mode()->gameplayController->SpawnNumber(5 + 2 * x), {2 * x + 1, 0});
  }
  GetTable().currentTableData->gainRewardProgress = 0.0f;
  for (int x = 0; x < 3; ++x) {
    Drag({{static_cast<float>(2 * x), 0.0f}, {static_cast<float>(2 * x + 1), 0.0f}});
    ASSERT_TRUE(Settle());
  }
  Mode()->secondsPlayed = 123456792.0f;
  Turns()->TimeoutTurn();
  ASSERT_TRUE(RunUntil([this] { return Turns()->CurrentTurn()->id == 2; }, 600));
  ASSERT_TRUE(Settle());
  const std::string save = ReadText("table_save.json");
  EXPECT_NE(save.find("\"gainRewardProgress\": 0.179999992,"), std::string::npos) << save;
  EXPECT_NE(save.find("\"secondsPlayed\": 123456792.0"), std::string::npos) << save;
}

// A merge buzzes a phone briefly, and the sound switch silences the buzz with the effects.
TEST_F(PresentationScenario, AMergeVibratesUnlessTheSoundIsOff) {
  ReturningPlayer();
  WriteSavedBoard({{0, 0, 2}, {1, 0, 2}, {2, 0, 4}, {3, 0, 4}, {4, 0, 6}, {5, 0, 7}});
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  ASSERT_EQ(NumberAt(1, 0), 2);
  Drag({{0.0f, 0.0f}, {1.0f, 0.0f}});
  ASSERT_TRUE(Settle());
  ASSERT_EQ(NumberAt(1, 0), 3);
  ASSERT_FALSE(Audio().Vibrations().empty());
  EXPECT_EQ(Audio().Vibrations().front(), SoundController::MERGE_VIBRATION_MS);

  const std::size_t before = Audio().Vibrations().size();
  SoundController::Instance().SetSFX_Enabled(false);
  Drag({{2.0f, 0.0f}, {3.0f, 0.0f}});
  ASSERT_TRUE(Settle());
  ASSERT_EQ(NumberAt(3, 0), 5);
  EXPECT_EQ(Audio().Vibrations().size(), before);
}

}  // namespace game::gametest
