// Every screen laid out at a 9:16 window, a 9:19.5 phone and a 9:20 phone: no text is drawn
// outside its box, no two texts overlap, and the centre of every button a player can tap on the
// screen in front hit-tests to that button (nothing lies over it). On the narrowest phone, 360 x
// 800 CSS pixels, in both themes: every button and toggle takes at least 44 x 44 pixels, and every
// text of the screen in front stands out from the pixels drawn behind it by 4.5:1 (3:1 when it is
// large: 24 px, or 18.66 px bold). With MERGE_UI_SHOTS set to a folder, a picture of each screen
// at each size is written there (make screenshots).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/render/AdScreenLayout.h"
#include "platform/render/SpriteArt.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Image.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Button.h"
#include "platform/scene/Camera.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/EventSystem.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/sdl/DrawListRenderer.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/TextRenderer.h"
#include "presentation/ThemesManager.h"
#include "rewards/WheelPopulationData.h"
#include "flow/TutorialPanel.h"
#include "ui/game/AbilityUnlockPanel.h"
#include "ui/rewards/ClaimRewardPanel.h"
#include "ui/game/BestScoreTodayPanel.h"
#include "ui/widgets/CoinsPanel.h"
#include "ui/game/CongratulationsPanel.h"
#include "ui/game/ContinueGamePanel.h"
#include "ui/rewards/DailyRewardPanel.h"
#include "ui/rewards/FreeCoinsPanel.h"
#include "ui/game/GameOverPanel.h"
#include "ui/rewards/FreeCoinsPanel.h"
#include "ui/game/GameScreens.h"
#include "ui/game/GameplayAbilityButtons.h"
#include "ui/game/GameplayMessagePanel.h"
#include "ui/game/GameplayPanel.h"
#include "ui/menu/LoadingPanel.h"
#include "ui/menu/MainPanel.h"
#include "ui/game/MilestoneCongratulationsPanel.h"
#include "ui/dialogs/OkPanel.h"
#include "ui/game/PausePanel.h"
#include "ui/dialogs/QuitConfirmationPanel.h"
#include "ui/dialogs/RateUsPanel.h"
#include "ui/menu/SettingsPanel.h"
#include "ui/game/StarButton.h"
#include "ui/game/TableHighlightPanel.h"
#include "ui/widgets/Toggle.h"
#include "ui/dialogs/SaveFailedNotice.h"
#include "ui/ScreenExamples.h"
#include "ui/UiFixture.h"
#include "ui/menu/WheelPanel.h"
#include "support/Widgets.h"

namespace game {
namespace {

struct Size {
  int width, height;
};
constexpr Size SIZES[] = {{540, 960}, {390, 844}, {1080, 2400}};
// The narrowest phone the game is laid out for, in CSS pixels: the targets and the contrast are
// measured there, one screen pixel to a CSS pixel.
constexpr Size PHONE{360, 800};
constexpr float MIN_TARGET = 44.0f;
constexpr const char* THEMES[] = {ThemesManager::DEFAULT_THEME, ThemesManager::HIGH_CONTRAST_THEME};

// The relative luminance of an sRGB colour and the contrast of two of them, as the accessibility
// guidelines define them.
double Luminance(const std::uint8_t* rgb) {
  const auto channel = [](std::uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(rgb[0]) + 0.7152 * channel(rgb[1]) + 0.0722 * channel(rgb[2]);
}
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }
int Difference(const std::uint8_t* a, const std::uint8_t* b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// The contrast of a text drawn in the box [x0, x1) x [y0, y1), from the frame with it and the
// same frame without any text: the glyphs are the pixels that changed. Each stroke (a connected
// run of them) is measured apart, so a coloured run of a rich text counts on its own: its most
// changed pixel is its colour as drawn, and nine in ten of its firm pixels must stand out from
// the text-free frame under them by the ratio. The worst stroke is the text's; a text drawn
// and nowhere seen is 1:1.
double InkContrast(const engine::RgbaImage& withText, const engine::RgbaImage& without, int x0, int y0, int x1,
                   int y1) {
  constexpr int CHANGED = 12;      // a pixel the text changed (the frames are otherwise identical)
  constexpr std::size_t DUST = 6;  // fewer pixels: a speck of anti-aliasing, not a stroke
  const int w = x1 - x0, h = y1 - y0;
  std::vector<int> diff(std::size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      diff[std::size_t(y) * w + x] = Difference(withText.At(x0 + x, y0 + y), without.At(x0 + x, y0 + y));
  }
  std::vector<char> seen(diff.size(), 0);
  double worst = 0.0;
  bool measured = false;
  for (std::size_t start = 0; start < diff.size(); ++start) {
    if (seen[start] || diff[start] < CHANGED) continue;
    std::vector<std::size_t> stroke{start}, pending{start};
    seen[start] = 1;
    while (!pending.empty()) {
      const std::size_t at = pending.back();
      pending.pop_back();
      const int ax = int(at % w), ay = int(at / w);
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = ax + dx, ny = ay + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const std::size_t next = std::size_t(ny) * w + nx;
          if (seen[next] || diff[next] < CHANGED) continue;
          seen[next] = 1;
          stroke.push_back(next);
          pending.push_back(next);
        }
      }
    }
    if (stroke.size() < DUST) continue;
    std::size_t core = stroke.front();
    for (std::size_t at : stroke) {
      if (diff[at] > diff[core]) core = at;
    }
    const double fore = Luminance(withText.At(x0 + int(core % w), y0 + int(core / w)));
    std::vector<double> ratios;
    for (std::size_t at : stroke) {
      if (diff[at] * 4 < diff[core]) continue;
      ratios.push_back(Contrast(fore, Luminance(without.At(x0 + int(at % w), y0 + int(at / w)))));
    }
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[ratios.size() / 10];
    worst = measured ? std::min(worst, ratio) : ratio;
    measured = true;
  }
  return measured ? worst : 1.0;
}

// Rectangles are a corner plus a size, and they overlap only when they share more than `slack` on
// both axes. With a slack of 3.6, a text spanning y 0 to 20 and one starting at 17 pass, since 17
// + 3.6 is past 20; one starting at 15 counts as overlapping if the x ranges do too. Edges that
// just touch never count, even with no slack.
bool Overlap(const engine::Rect& a, const engine::Rect& b, float slack) {
  return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
         b.y + slack < a.y + a.height;
}

// Walks up the parents and puts each name in front, which gives a path from the root down, such as
// Canvas/MainPanel/coinPanel. It serves failure messages, where an object's own name may not tell
// which screen it is on. `object` must not be null.
std::string PathOf(const engine::SceneObject* object) {
  std::string path = object->Name();
  for (const engine::SceneObject* p = object->Parent(); p != nullptr; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

class LayoutTest : public testutil::UiFixture {
 protected:
  LayoutTest() {
    if (const char* folder = std::getenv("MERGE_UI_SHOTS")) shots = folder;
    Coins::SetValue(35);
    s = GameScreens::Build(canvas);
    s.main->Init();
    s.pause->Init();
    s.quitConfirmation->Init();
    s.congratulations->Init();
    s.milestoneCongratulations->Init();
    s.gameplay->Init(nullptr, nullptr, nullptr, nullptr, maxActions, currentActions);
    wheel = WheelPanel::Create(canvas);
    wheel->Init();
    coins = CoinsPanel::Create(canvas, {-300.0f, 850.0f});
    coins->Init();
    coins->Object()->SetActive(false);
    daily = DailyRewardPanel::Create(canvas);
    daily->Init(coins);
    gameOver = GameOverPanel::Create(canvas);
    gameOver->Init();
    continueGame = ContinueGamePanel::Create(canvas);
    continueGame->Init();
    claim = ClaimRewardPanel::Create(canvas);
    claim->Init();
    UseTheme(ThemesManager::DEFAULT_THEME);
  }

  // The theme as the game applies it; what the game draws behind its interface (the screen's
  // background, which the board leaves showing) is the camera's colour here.
  void UseTheme(const std::string& theme) {
    ASSERT_TRUE(ThemesManager::ApplyTheme(theme));
    Scene().MainCamera()->SetBackgroundColor(engine::SpriteArtCatalog::Shared().Find("bg_screen_" + theme).tint);
  }

  // Checks the screen in front (the objects under `front`) at every size, after `setUp` has run
  // once; `name` names its pictures.
  ~LayoutTest() override {
    // The capture is a member, so it listens from before the constructor's body builds the panels
    // until after this check. Only missing art fails the test here; other error lines are let
    // through. An EXPECT is used because gtest's fatal ASSERT macros cannot be used in a
    // destructor.
    for (const std::string& line : log.Texts(engine::LogLevel::Error)) {
      EXPECT_EQ(line.find("No art for sprite"), std::string::npos) << line;
    }
  }

  void CheckScreen(const std::string& name, engine::SceneObject* front) {
    for (const Size& size : SIZES) {
      SCOPED_TRACE(name + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
      Scene().MainCamera()->SetScreenSize({float(size.width), float(size.height)});
      RunFrames(2);
      std::string error;
      auto target = engine::OffscreenRenderer::Create(size.width, size.height, &error);
      ASSERT_TRUE(target) << error;
      const engine::DrawList& list = context.Frames().GetDrawList();
      if (shots.empty()) {
        target->Render(list);
      } else {
        const auto folder =
            std::filesystem::path(shots) / (std::to_string(size.width) + "x" + std::to_string(size.height));
        std::filesystem::create_directories(folder);
        EXPECT_EQ(target->Screenshot((folder / (name + ".png")).string(), list), "");
      }
      CheckTexts(*target, list, front);
      CheckButtons(front);
    }
    for (const char* theme : THEMES) {
      SCOPED_TRACE(name + " at 360x800 CSS px, theme " + theme);
      UseTheme(theme);
      Scene().MainCamera()->SetScreenSize({float(PHONE.width), float(PHONE.height)});
      RunFrames(2);
      std::string error;
      auto target = engine::OffscreenRenderer::Create(PHONE.width, PHONE.height, &error);
      ASSERT_TRUE(target) << error;
      const engine::DrawList& list = context.Frames().GetDrawList();
      if (shots.empty()) {
        target->Render(list);
      } else {
        const std::string suffix = theme == THEMES[0] ? "" : std::string("_") + theme;
        const auto folder = std::filesystem::path(shots) / ("360x800" + suffix);
        std::filesystem::create_directories(folder);
        EXPECT_EQ(target->Screenshot((folder / (name + ".png")).string(), list), "");
      }
      CheckTargets(front);
      CheckContrast(*target, list, front);
    }
    UseTheme(ThemesManager::DEFAULT_THEME);
  }

  engine::Rect ScreenRect(const engine::SceneObject& object, const engine::Rect& r) const {
    engine::Camera* camera = const_cast<LayoutTest*>(this)->Scene().MainCamera();
    const engine::Vec2 a = camera->WorldToScreen(object.TransformPoint({r.x, r.y, 0.0f}));
    const engine::Vec2 b = camera->WorldToScreen(object.TransformPoint({r.x + r.width, r.y + r.height, 0.0f}));
    return engine::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }

  // The area a press on a control lands in: its own graphic and those below it that take hits.
  std::optional<engine::Rect> HitArea(engine::SceneObject& control) const {
    std::optional<engine::Rect> area;
    std::vector<engine::SceneObject*> pending{&control};
    while (!pending.empty()) {
      engine::SceneObject* object = pending.back();
      pending.pop_back();
      if (!object->ActiveInHierarchy()) continue;
      for (engine::Component* d : object->Drawables()) {
        const auto* graphic = dynamic_cast<const engine::Graphic*>(d);
        if (graphic == nullptr || !d->Enabled() || !graphic->RaycastTarget()) continue;
        const engine::Rect r = ScreenRect(*object, graphic->LocalRect());
        if (!area) {
          area = r;
        } else {
          const float x0 = std::min(area->x, r.x), y0 = std::min(area->y, r.y);
          const float x1 = std::max(area->x + area->width, r.x + r.width);
          const float y1 = std::max(area->y + area->height, r.y + r.height);
          area = engine::Rect{x0, y0, x1 - x0, y1 - y0};
        }
      }
      for (engine::SceneObject* child : object->Children()) pending.push_back(child);
    }
    return area;
  }

  // Every button and toggle a player can press takes a thumb: 44 x 44 CSS pixels at least.
  void CheckTargets(engine::SceneObject* front) {
    std::vector<engine::SceneObject*> controls;
    for (engine::Button* button : front->GetComponentsInChildren<engine::Button>()) {
      if (button->Object()->ActiveInHierarchy() && button->IsInteractable()) controls.push_back(button->Object());
    }
    for (Toggle* toggle : front->GetComponentsInChildren<Toggle>()) {
      if (toggle->Object()->ActiveInHierarchy() && toggle->Enabled()) controls.push_back(toggle->Object());
    }
    for (engine::SceneObject* object : controls) {
      const auto area = HitArea(*object);
      if (!area) continue;  // nothing on it takes a press
      EXPECT_GE(area->width, MIN_TARGET - 0.5f) << PathOf(object) << " is " << area->width << " x " << area->height;
      EXPECT_GE(area->height, MIN_TARGET - 0.5f) << PathOf(object) << " is " << area->width << " x " << area->height;
    }
  }

  // Every text of the screen in front against what is drawn behind it: the frame is drawn again
  // without the screen's texts and each text's strokes are measured against it (InkContrast).
  void CheckContrast(engine::OffscreenRenderer& target, const engine::DrawList& list,
                     const engine::SceneObject* front) {
    const engine::RgbaImage withText = target.Pixels();
    // The texts measured are switched off (rather than made clear: a rich text's coloured runs
    // keep their own colour); those behind the screen stay, as part of what lies behind.
    std::vector<engine::TextLabel*> hidden;
    for (engine::TextLabel* label : Scene().FindAll<engine::TextLabel>(true)) {
      if (!label->Enabled() || !label->Object()->IsChildOf(front)) continue;
      hidden.push_back(label);
      label->SetEnabled(false);
    }
    engine::DrawList bare;
    bare.Build(Scene(), Scene().MainCamera());
    target.Render(bare);
    const engine::RgbaImage without = target.Pixels();
    for (engine::TextLabel* label : hidden) label->SetEnabled(true);

    engine::TextRenderer& text = target.Drawer().Text();
    ASSERT_TRUE(text.Ready()) << "no fonts: no text would be measured";
    for (const engine::DrawItem& item : list.Items()) {
      if (item.kind != engine::DrawKind::Text || item.pass == engine::DrawPass::World) continue;
      if (item.color.a < 0.05f || item.screenRotation != 0.0f || !item.object->IsChildOf(front)) continue;
      const engine::TextLabel& label = *item.Text();
      if (engine::StripRichText(label.Text()).find_first_not_of(" \n") == std::string::npos) continue;
      const engine::Vec2 topLeft{item.screenCenter.x - item.screenSize.x * 0.5f,
                                 item.screenCenter.y - item.screenSize.y * 0.5f};
      const auto ink = text.InkBounds(label, topLeft);
      if (!ink) continue;
      const int x0 = std::max(0, int(std::floor(ink->x))), y0 = std::max(0, int(std::floor(ink->y)));
      const int x1 = std::min(PHONE.width, int(std::ceil(ink->x + ink->width)));
      const int y1 = std::min(PHONE.height, int(std::ceil(ink->y + ink->height)));
      if (x1 <= x0 || y1 <= y0) continue;
      const double ratio = InkContrast(withText, without, x0, y0, x1, y1);
      const float pixels = label.FontSize() * item.pixelScale;
      const bool large = pixels >= 23.5f || (label.Bold() && pixels >= 18.5f);
      EXPECT_GE(ratio, large ? 3.0 : 4.5)
          << PathOf(item.object) << " \"" << label.Text() << "\" " << pixels << " px: " << ratio << ":1";
    }
  }

  // Every drawn text stays in its box; the texts of the screen in front never overlap (those of
  // a screen behind its dim may).
  void CheckTexts(engine::OffscreenRenderer& target, const engine::DrawList& list, const engine::SceneObject* front) {
    struct Placed {
      engine::Rect ink;
      std::string path;
    };
    std::vector<Placed> placed;
    engine::TextRenderer& text = target.Drawer().Text();
    for (const engine::DrawItem& item : list.Items()) {
      if (item.kind != engine::DrawKind::Text) continue;
      if (item.pass != engine::DrawPass::Interface && item.pass != engine::DrawPass::UI &&
          item.pass != engine::DrawPass::Overlay) {
        continue;
      }
      if (item.color.a < 0.05f || item.screenRotation != 0.0f) continue;  // faded out, or turned with a wheel
      const engine::Vec2 topLeft{item.screenCenter.x - item.screenSize.x * 0.5f,
                                 item.screenCenter.y - item.screenSize.y * 0.5f};
      const auto ink = text.InkBounds(*item.Text(), topLeft);
      if (!ink) continue;
      const std::string path = PathOf(item.object);
      // Within its box (a pixel of rounding either way).
      EXPECT_GE(ink->x, topLeft.x - 1.5f) << path << " \"" << item.Text()->Text() << "\"";
      EXPECT_LE(ink->x + ink->width, topLeft.x + item.screenSize.x + 1.5f)
          << path << " \"" << item.Text()->Text() << "\"";
      EXPECT_GE(ink->y, topLeft.y - 1.5f) << path << " \"" << item.Text()->Text() << "\"";
      EXPECT_LE(ink->y + ink->height, topLeft.y + item.screenSize.y + 1.5f)
          << path << " \"" << item.Text()->Text() << "\"";
      if (item.object->IsChildOf(front)) placed.push_back({*ink, path});
    }
    // A line's box includes the face's ascent and descent; texts may share that margin.
    for (std::size_t i = 0; i < placed.size(); ++i) {
      for (std::size_t j = i + 1; j < placed.size(); ++j) {
        const float slack = std::min(placed[i].ink.height, placed[j].ink.height) * 0.18f;
        EXPECT_FALSE(Overlap(placed[i].ink, placed[j].ink, slack)) << placed[i].path << " and " << placed[j].path;
      }
    }
  }

  // Sends a hit test through the event system at the centre of each live button and looks at what
  // comes back. Only the centre is tried, so something covering just a button's edge goes
  // unnoticed.
  void CheckButtons(engine::SceneObject* front) {
    engine::Camera* camera = Scene().MainCamera();
    for (engine::Button* button : front->GetComponentsInChildren<engine::Button>()) {
      engine::SceneObject* object = button->Object();
      // Hidden and disabled buttons are not expected to answer, for example a level that costs
      // more than the balance.
      if (!object->ActiveInHierarchy() || !button->IsInteractable()) continue;
      const engine::RaycastHit hit = context.Frames().GetEventSystem().Raycast(camera->ScreenPointOf(*object));
      // Fatal, because the next line reads the hit's object. The buttons after this one are then
      // not checked for this size.
      ASSERT_TRUE(hit) << PathOf(object);
      // A hit on the button's own icon or label counts as reaching the button; anything else is
      // reported as what covers it.
      EXPECT_TRUE(hit.object->IsChildOf(object)) << PathOf(object) << " is covered by " << PathOf(hit.object);
    }
  }

  GameScreens s;
  engine::Event<int> maxActions;
  engine::Event<int> currentActions;
  // Plain pointers to panels created under the canvas; the fixture does not delete them.
  WheelPanel* wheel = nullptr;
  CoinsPanel* coins = nullptr;
  DailyRewardPanel* daily = nullptr;
  GameOverPanel* gameOver = nullptr;
  ContinueGamePanel* continueGame = nullptr;
  ClaimRewardPanel* claim = nullptr;
  // Folder for the pictures; empty means none are written.
  std::string shots;
  // Collects log lines for the whole life of the fixture; the destructor reads them.
  engine::LogCapture log;
};

TEST_F(LayoutTest, TheMenusAndTheirDialogs) {
  s.main->Show();
  // The play button's price follows the level picked, as the game's mode sets it.
  s.main->ModeSelect.Add([this](const std::string& mode) {
    s.main->SetGameCost(mode == "medium"     ? RemoteConfig::GetCostOfMediumMode()
                        : mode == "hard"     ? RemoteConfig::GetCostOfHardMode()
                        : mode == "infinity" ? RemoteConfig::GetCostOfInfinityMode()
                                             : 0);
  });
  RunSeconds(0.5f);
  for (const char* level : {"easy", "medium", "hard", "infinity"}) {
    Tap(s.main->Object()->FindChild(std::string("LevelSelectPanel/button_") + level));
    RunSeconds(0.3f);
    CheckScreen(std::string("menu_") + level, s.main->Object());
  }
  s.main->SetContinueButtonVisibleAndSelected();
  CheckScreen("menu_continue", s.main->Object());
  // Another level picked over the saved game: the selector's entry leads back to it, and Play
  // asks before the saved game is thrown away.
  Tap(s.main->Object()->FindChild("LevelSelectPanel/button_easy"));
  RunSeconds(0.3f);
  CheckScreen("menu_continue_other_level", s.main->Object());
  s.quitConfirmation->ViewDiscardGame(209, 3, 1, "New game", "Back");
  s.quitConfirmation->Show();
  RunSeconds(0.4f);
  CheckScreen("menu_discard_saved_game", s.quitConfirmation->Object());
  s.quitConfirmation->Hide();
  RunSeconds(0.3f);
  s.settings->Show();
  RunSeconds(0.4f);
  CheckScreen("settings", s.settings->Object());
  s.settings->Hide();
  s.rateUs->Show();
  RunSeconds(0.5f);
  CheckScreen("rate_us", s.rateUs->Object());
  s.rateUs->Hide();
  RunSeconds(0.3f);
  FreeCoinsPanel* freeCoins = FreeCoinsPanel::Create(canvas);
  freeCoins->Init();
  freeCoins->Show();
  RunSeconds(0.5f);
  CheckScreen("free_coins", freeCoins->Object());
  freeCoins->Hide();
  RunSeconds(0.3f);

  wheel->SetDailyState();
  wheel->Show();
  RunSeconds(1.0f);
  CheckScreen("wheel", wheel->Object());
  // The free spin taken half an hour ago: the time to the next one shows under the spin button,
  // over the menu's play button behind the dim.
  Profile::SetDailyWheelSpinDate(clock.UtcNow() - engine::TimeSpan::FromMinutes(30.0));
  RunSeconds(1.0f);
  CheckScreen("wheel_next_free_spin", wheel->Object());
  Profile::SetDailyWheelSpinDate(clock.UtcNow() - engine::TimeSpan::FromHours(24.0));
  wheel->SetSpinning(true);
  wheel->StartSpin();
  RunSeconds(0.5f);
  CheckScreen("wheel_spinning", wheel->Object());
  RunSeconds(6.0f);
  // No spins left and short of their price: the purchase is grey and says what is missing (as
  // the menu's wheel sets it).
  wheel->SetSpinning(false);
  wheel->SetSpinCounter(0);
  wheel->SetSpinsPurchaseCost(100);
  wheel->SetCustomSpinButtonIcon(WheelPanel::SpinButtonUniqueElements::CoinPrice);
  wheel->SetSpinButtonText("Buy 3 spins", engine::TextAlignment::MiddleLeft);
  wheel->SetSpinButtonEnabled(false);
  wheel->SetSpinNote("21 more coins needed");
  RunSeconds(0.3f);
  CheckScreen("wheel_buy_short", wheel->Object());
  wheel->SetSpinButtonEnabled(true);
  wheel->SetSpinNote("");
  wheel->Hide();
  RunSeconds(0.3f);

  // The stored index is the day to claim next.
  const std::pair<int, const char*> days[] = {{0, "daily_day1"}, {3, "daily_day4"}, {6, "daily_day7"}};
  for (const auto& [index, picture] : days) {
    Profile::SetDailyRewardIndex(index);
    daily->UpdateView();
    daily->Show();
    RunSeconds(0.5f);
    CheckScreen(picture, daily->Object());
    daily->Hide();
    RunSeconds(0.3f);
  }
  // The last day's boxes opened: the coins gold as everywhere else.
  Profile::SetDailyRewardIndex(6);
  daily->UpdateView();
  daily->Show();
  RunSeconds(0.5f);
  Tap(daily->Object()->FindChild("card/containerHiddenRewards/hiddenReward0/buttonClaim"));
  RunSeconds(2.5f);
  CheckScreen("daily_day7_opened", daily->Object());
  daily->Hide();
  RunSeconds(0.3f);
  s.loading->SetSubtext("Loading..");
  s.loading->Show();
  RunSeconds(0.5f);
  CheckScreen("loading", s.loading->Object());
}

TEST_F(LayoutTest, TheGameAndItsDialogs) {
  s.gameplay->Show();
  s.gameplay->PreparePanel(5420, 1280, 3, 1280);
  maxActions.Invoke(5);
  currentActions.Invoke(3);
  s.gameplay->SetStarFillValue(0.6f);
  RunSeconds(0.4f);
  CheckScreen("game", s.gameplay->Object());
  // Everything a player taps in a game lies above the strip the ad banner takes.
  for (engine::Button* button : s.gameplay->Object()->GetComponentsInChildren<engine::Button>()) {
    if (!button->Object()->ActiveInHierarchy()) continue;
    const engine::Rect r = button->Object()->GetRectTransform()->LocalRect();
    const engine::Vec3 bottom = button->Object()->TransformPoint({r.Center().x, r.y, 0.0f});
    const engine::Vec2 canvasPoint = canvas->GetComponent<engine::Canvas>()->WorldToCanvas(bottom);
    EXPECT_GE(canvasPoint.y, engine::AdScreenLayout::BANNER_HEIGHT) << PathOf(button->Object());
  }
  s.gameplay->GetGainedRewardPanel()->SetVisible(true);
  s.gameplay->GetPanelRewardVideo()->SetVisible(true);
  CheckScreen("game_rewards", s.gameplay->Object());
  // Between two videos the button counts down to the next.
  Profile::SetGetTimestampOfLastRewardVideo(clock.UtcNow() - engine::TimeSpan::FromSeconds(25.0));
  RunSeconds(0.2f);
  CheckScreen("game_video_countdown", s.gameplay->Object());
  Profile::SetGetTimestampOfLastRewardVideo(clock.UtcNow() - engine::TimeSpan::FromHours(1.0));

  // The note of a save that failed: over the foot of the game, clear of the banner's strip.
  SaveFailedNotice* notice = SaveFailedNotice::Create(canvas);
  notice->ShowNotice();
  RunSeconds(0.4f);
  CheckScreen("game_save_failed", notice->Object());
  {
    const engine::Rect r = notice->Object()->GetRectTransform()->LocalRect();
    const engine::Vec3 bottom = notice->Object()->TransformPoint({r.Center().x, r.y, 0.0f});
    EXPECT_GE(canvas->GetComponent<engine::Canvas>()->WorldToCanvas(bottom).y, engine::AdScreenLayout::BANNER_HEIGHT);
  }
  RunSeconds(SaveFailedNotice::SHOW_TIME + 0.5f);
  EXPECT_FALSE(notice->Object()->ActiveSelf());

  // The aim modes: the game says what to tap, over the board, with every button still in reach.
  const std::pair<std::string, const char*> aims[] = {
      {GameplayAbilityButtons::SCISSORS_AIM_HINT, "aim_scissors"},
      {GameplayAbilityButtons::BombAimHint(1), "aim_bomb"},
      {GameplayAbilityButtons::STAR_AIM_HINT, "aim_star"},
  };
  GameplayMessagePanel* slot = s.gameplay->GetGameplayMessagePanel();
  s.gameplay->SetWaitingHintVisible(true);
  s.gameplay->GetButtonStar()->SetStarsCharges(1);
  for (const auto& [hint, picture] : aims) {
    s.gameplay->GetAbilityButtons()->ShowAimHint(hint);
    RunSeconds(0.5f);
    EXPECT_EQ(slot->ShownText(), hint) << "the aim's hint goes in front of the waiting hint";
    CheckScreen(picture, s.gameplay->Object());
  }
  s.gameplay->GetAbilityButtons()->ShowAimHint("");
  EXPECT_EQ(slot->ShownText(), GameplayPanel::WAITING_HINT);
  CheckScreen("game_waiting", s.gameplay->Object());
  // Today's best: the trophy pops and its words take the slot from the waiting hint for a while.
  s.gameplay->NewTodaysBestScoreReached();
  RunSeconds(1.2f);
  EXPECT_EQ(slot->ShownText(), GameplayPanel::BEST_SCORE_TODAY);
  CheckScreen("game_best_today", s.gameplay->Object());
  RunSeconds(BestScoreTodayPanel::HIDE_AT);
  EXPECT_EQ(slot->ShownText(), GameplayPanel::WAITING_HINT);
  s.gameplay->SetWaitingHintVisible(false);
  EXPECT_FALSE(slot->IsShown());
  s.gameplay->GetButtonStar()->SetStarsCharges(0);

  // The tutorial: while its steps run its overlay lets every touch through to the game; its
  // closing message then takes the whole screen.
  TutorialPanel* tutorial = TutorialPanel::Create(canvas);
  tutorial->Object()->SetActive(true);
  RunSeconds(0.3f);
  CheckScreen("tutorial_steps", s.gameplay->Object());
  tutorial->SetTryReachValueText("20");
  tutorial->SetCanYouMergeVisible(true);
  tutorial->SetTakesTaps(true);
  RunSeconds(0.3f);
  CheckScreen("tutorial", tutorial->Object());
  tutorial->Object()->SetActive(false);

  s.pause->Show();
  RunSeconds(0.4f);
  CheckScreen("pause", s.pause->Object());
  // Restart or Menu: the question over the pause screen before the game is thrown away.
  s.quitConfirmation->ViewDiscardGame(5420, 12, 3, "Menu", "Stay");
  s.quitConfirmation->Show();
  RunSeconds(0.4f);
  CheckScreen("pause_discard_game", s.quitConfirmation->Object());
  s.quitConfirmation->Hide();
  RunSeconds(0.3f);
  s.pause->Hide();
  RunSeconds(0.3f);
  s.quitConfirmation->ViewMain("Quit");
  s.quitConfirmation->Show();
  RunSeconds(0.4f);
  CheckScreen("quit", s.quitConfirmation->Object());
  s.quitConfirmation->Hide();
  RunSeconds(0.3f);

  const std::pair<std::function<void()>, const char*> claims[] = {
      {[&] { claim->ViewDefault(RewardType::Coins, 120); }, "claim_coins"},
      {[&] { claim->ViewMultiplyable(RewardType::Bomb, 2, 3); }, "claim_bomb_multiply"},
      {[&] { claim->ViewDefault(RewardType::Scissors, 1); }, "claim_scissors"},
      {[&] { claim->ViewDefault(RewardType::BonusTime, 1); }, "claim_bonus_time"},
      {[&] { claim->ViewHidden(); }, "claim_hidden"},
  };
  for (const auto& [view, picture] : claims) {
    claim->Object()->SetActive(true);
    view();
    claim->Show();
    RunSeconds(0.5f);
    CheckScreen(picture, claim->Object());
    claim->Hide();
    RunSeconds(0.3f);
  }

  // The free-coins offer says what the video pays.
  FreeCoinsPanel* freeCoins = FreeCoinsPanel::Create(canvas);
  freeCoins->Show();
  RunSeconds(0.5f);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*freeCoins, "labelValue")->Text(), "+ 25");
  CheckScreen("free_coins", freeCoins->Object());
  freeCoins->Hide();
  RunSeconds(0.3f);

  s.congratulations->Show();
  s.congratulations->ShowMessage(CongratulationsPanel::DisplayMessages::Fifteen);
  RunSeconds(0.6f);
  CheckScreen("goal", s.congratulations->Object());
  s.congratulations->Hide();
  RunSeconds(0.3f);
  testutil::ShowMilestoneExample(*s.milestoneCongratulations);
  RunSeconds(1.2f);
  CheckScreen("milestone", s.milestoneCongratulations->Object());
  s.milestoneCongratulations->Hide();
  RunSeconds(0.3f);

  AbilityUnlockPanel* unlock = s.gameplay->GetAbilityUnlockPanel();
  ASSERT_NE(unlock, nullptr);
  unlock->Init();
  unlock->Show();
  unlock->Display("Scissors", "scissors");
  RunSeconds(1.6f);
  CheckScreen("unlock", unlock->Object());
  unlock->Hide();
  RunSeconds(0.3f);

  continueGame->SetDisplayedOpetions(true, true);
  continueGame->Show();
  RunSeconds(0.5f);
  CheckScreen("continue", continueGame->Object());
  continueGame->Hide();
  RunSeconds(0.3f);
  GameOverPanel::GameOverData result;
  result.currentScore = 226;
  result.bestScore = 226;
  result.earnedCoins = 12;
  result.gainedNewHighScore = true;
  gameOver->Show();
  gameOver->PopulateView(result);
  RunSeconds(3.0f);
  CheckScreen("game_over", gameOver->Object());
}

// The panels that can be up together over a game, each pair once: the one in front takes the
// taps and its texts stand clear, and the hint slot (drawn over the game's raised layers) never
// shows through a dialog: under a dialog it steps aside, and over the tutorial's overlay it is
// the one place the step is said, with the waiting hint behind it.
TEST_F(LayoutTest, PanelsUpTogetherOverAGame) {
  s.gameplay->Show();
  s.gameplay->PreparePanel(5420, 1280, 3, 1280);
  GameplayMessagePanel* slot = s.gameplay->GetGameplayMessagePanel();
  TableHighlightPanel* tutorial = s.tableHighlight;
  AbilityUnlockPanel* unlock = s.gameplay->GetAbilityUnlockPanel();
  unlock->Init();
  RunSeconds(0.4f);

  struct Pair {
    const char* picture;
    std::function<void()> show;
    std::function<engine::SceneObject*()> front;
    std::function<void()> hide;
    const char* slotText;  // what the slot says over them (empty: it steps aside)
  };
  const auto showTutorial = [&] {
    tutorial->Show();
    tutorial->SetHeader("Drag and merge same number.");
  };
  const Pair pairs[] = {
      {"tutorial_waiting",
       [&] {
         showTutorial();
         s.gameplay->SetWaitingHintVisible(true);
       },
       [&] { return slot->Object(); }, [&] { s.gameplay->SetWaitingHintVisible(false); },
       "Drag and merge same number."},
      {"tutorial_pause",
       [&] {
         showTutorial();
         s.pause->Show();
       },
       [&] { return s.pause->Object(); }, [&] { s.pause->Hide(); }, ""},
      {"tutorial_quit",
       [&] {
         showTutorial();
         s.quitConfirmation->ViewMain("Quit");
         // As the back key asks it during the tutorial (done only at its closing tap).
         s.quitConfirmation->SetDescription("The tutorial starts again.");
         s.quitConfirmation->Show();
       },
       [&] { return s.quitConfirmation->Object(); }, [&] { s.quitConfirmation->Hide(); }, ""},
      {"unlock_waiting",
       [&] {
         s.gameplay->SetWaitingHintVisible(true);
         unlock->Show();
         unlock->Display("Bomb", "bomb");
       },
       [&] { return unlock->Object(); },
       [&] {
         unlock->Hide();
         s.gameplay->SetWaitingHintVisible(false);
       },
       ""},
      {"claim_waiting",
       [&] {
         s.gameplay->SetWaitingHintVisible(true);
         claim->Object()->SetActive(true);
         claim->ViewDefault(RewardType::Coins, 120);
         claim->Show();
       },
       [&] { return claim->Object(); },
       [&] {
         claim->Hide();
         s.gameplay->SetWaitingHintVisible(false);
       },
       ""},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.picture);
    pair.show();
    RunSeconds(0.6f);
    EXPECT_EQ(slot->ShownText(), pair.slotText);
    CheckScreen(pair.picture, pair.front());
    pair.hide();
    tutorial->Hide();
    RunSeconds(0.7f);
    EXPECT_FALSE(slot->IsShown()) << "a message outlived its panels";
  }
}

// The top bar of a game at every screen shape, landscape windows too: the coin counter keeps
// the pause button's margin from its side of the interface's 1080-wide column, on the same row,
// and the score, however long, stays clear of both. In a landscape window the column is the
// board's: pause, coins, the gift box and the video button stay beside the board (not at the
// window's far edges), and clear of a side notch.
TEST_F(LayoutTest, TheTopBarKeepsItsMarginsOnEveryShape) {
  Coins::SetValue(99999);
  s.gameplay->Show();
  s.gameplay->PreparePanel(5420, 98765432, 3, 98765432);
  RunSeconds(0.4f);
  engine::Camera* camera = Scene().MainCamera();
  const auto screenRect = [camera](const engine::SceneObject& object) {
    const engine::Rect r = object.GetRectTransform()->LocalRect();
    const engine::Vec2 a = camera->WorldToScreen(object.TransformPoint({r.x, r.y, 0.0f}));
    const engine::Vec2 b = camera->WorldToScreen(object.TransformPoint({r.x + r.width, r.y + r.height, 0.0f}));
    return engine::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  };
  const engine::SceneObject& pause = *testsupport::Widget<engine::Button>(*s.gameplay, "buttonPause")->Object();
  const engine::SceneObject* pill = s.gameplay->GetCoinsPanel()->Object()->FindChild("background");
  ASSERT_NE(pill, nullptr);
  const engine::TextLabel& score = *testsupport::Widget<engine::TextLabel>(*s.gameplay, "labelScore");

  const engine::SceneObject* gift = s.gameplay->Object()->FindChild("GainedRewardPanel");
  const engine::SceneObject* video = s.gameplay->Object()->FindChild("RewardVideoPanel");
  ASSERT_NE(gift, nullptr);
  ASSERT_NE(video, nullptr);
  // The hint slot shows, with the side displays.
  s.gameplay->GetGainedRewardPanel()->SetVisible(true);
  s.gameplay->GetPanelRewardVideo()->SetVisible(true);
  s.gameplay->SetWaitingHintVisible(true);
  const engine::SceneObject* slot = testsupport::FindWidget(*s.gameplay->GetGameplayMessagePanel(), "pill");
  struct Shape {
    Size size;
    float safeLeft, safeRight;
  };
  std::vector<Shape> shapes;
  for (const Size& size : SIZES) shapes.push_back({size, 0.0f, 0.0f});
  shapes.push_back({{1280, 720}, 0.0f, 0.0f});
  shapes.push_back({{2732, 2048}, 0.0f, 0.0f});      // a tablet on its side
  shapes.push_back({{2532, 1170}, 141.0f, 141.0f});  // a phone on its side, the notch left
  shapes.push_back({{2532, 1170}, 0.0f, 141.0f});    // ... and right
  for (const Shape& shape : shapes) {
    const Size size = shape.size;
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " inset " +
                 std::to_string(int(shape.safeLeft)) + "/" + std::to_string(int(shape.safeRight)));
    camera->SetScreenSize({float(size.width), float(size.height)});
    camera->SetSafeArea(0.0f, 0.0f, shape.safeLeft, shape.safeRight);
    RunFrames(2);
    // The column: 1080 canvas pixels wide, centred on the canvas (and so on the board).
    const engine::Rect band = camera->CanvasRect();
    const float columnLeft = band.Center().x - 540.0f * camera->CanvasScale();
    const float columnRight = band.Center().x + 540.0f * camera->CanvasScale();
    const engine::Rect left = screenRect(pause), right = screenRect(*pill);
    EXPECT_GT(left.x - columnLeft, 4.0f);
    EXPECT_GE(left.x, shape.safeLeft);
    EXPECT_LE(right.x + right.width, float(size.width) - shape.safeRight);
    EXPECT_NEAR(columnRight - (right.x + right.width), left.x - columnLeft, 1.0f);
    EXPECT_NEAR(right.Center().y, left.Center().y, 1.0f);
    // Beside the board's upper rows, or (a grown board on a tall phone) in the row above it: never
    // over a cell.
    const engine::Vec2 canvasSize = camera->CanvasSize();
    const GameplayPanel::BoardFrame frame = GameplayPanel::FrameBoard(canvasSize);
    const float k = frame.grown ? frame.pixelsPerUnit : 1920.0f / (2.0f * 8.14f);
    const float boardHalfWidth = 3.3f * k * camera->CanvasScale();
    const float boardTop =
        camera
            ->CanvasToScreen({0.0f, frame.grown ? frame.centreY + 4.4f * k : 1457.0f + (canvasSize.y - 1920.0f) * 0.5f})
            .y;
    for (const engine::SceneObject* side : {gift, video}) {
      const engine::Rect r = screenRect(*side);
      EXPECT_GE(r.x, columnLeft - 1.0f) << side->Name();
      EXPECT_LE(r.x + r.width, columnRight + 1.0f) << side->Name();
      const bool besideBoard =
          r.x + r.width <= band.Center().x - boardHalfWidth + 1.0f || r.x >= band.Center().x + boardHalfWidth - 1.0f;
      EXPECT_TRUE(besideBoard || r.y + r.height <= boardTop + 1.0f) << side->Name() << " over the board";
      EXPECT_GE(r.y, screenRect(pause).y + screenRect(pause).height) << side->Name() << " in the top bar";
      EXPECT_FALSE(Overlap(r, screenRect(*slot), 0.0f)) << side->Name() << " under the hint slot";
    }
    // The hint slot: above the board's top row, under the score.
    ASSERT_TRUE(slot->ActiveInHierarchy());
    const engine::Rect hint = screenRect(*slot);
    EXPECT_LE(hint.y + hint.height, boardTop + 1.0f) << "the hint slot over row 7";
    EXPECT_GE(hint.y, screenRect(*testsupport::Widget<engine::TextLabel>(*s.gameplay, "labelBestScore")->Object()).y)
        << "the hint slot over the score";

    std::string error;
    auto target = engine::OffscreenRenderer::Create(size.width, size.height, &error);
    ASSERT_TRUE(target) << error;
    target->Render(context.Frames().GetDrawList());
    const engine::Rect box = screenRect(*score.Object());
    const auto ink = target->Drawer().Text().InkBounds(score, box.Min());
    ASSERT_TRUE(ink);
    EXPECT_GT(ink->x, left.x + left.width);
    EXPECT_LT(ink->x + ink->width, right.x);
  }
  camera->SetSafeArea(0.0f, 0.0f);
}

// The menu's corner controls (coins, mail and settings, the wheel and gift buttons, the wheel's
// close button) keep to the interface's 1080-wide column: in a landscape window they sit beside
// the menu's content, not at the window's far edges.
TEST_F(LayoutTest, TheMenuControlsKeepToTheColumnOnEveryShape) {
  s.main->Show();
  wheel->SetDailyState();
  wheel->Show();
  RunSeconds(1.5f);
  engine::Camera* camera = Scene().MainCamera();
  const auto screenRect = [camera](const engine::SceneObject& object) {
    const engine::Rect r = object.GetRectTransform()->LocalRect();
    const engine::Vec2 a = camera->WorldToScreen(object.TransformPoint({r.x, r.y, 0.0f}));
    const engine::Vec2 b = camera->WorldToScreen(object.TransformPoint({r.x + r.width, r.y + r.height, 0.0f}));
    return engine::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  };
  std::vector<const engine::SceneObject*> controls;
  for (const char* name : {"coinPanel", "settingsButton", "buttonFeedback", "buttonWheel", "buttonDailyBonus"}) {
    controls.push_back(testsupport::FindWidget(*s.main, name));
  }
  controls.push_back(testsupport::FindWidget(*wheel, "buttonClose"));
  for (const engine::SceneObject* control : controls) ASSERT_NE(control, nullptr);
  std::vector<Size> shapes(std::begin(SIZES), std::end(SIZES));
  shapes.push_back({1280, 720});
  shapes.push_back({2732, 2048});
  for (const Size& size : shapes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    camera->SetScreenSize({float(size.width), float(size.height)});
    RunFrames(2);
    const engine::Rect band = camera->CanvasRect();
    const float columnLeft = band.Center().x - 540.0f * camera->CanvasScale();
    const float columnRight = band.Center().x + 540.0f * camera->CanvasScale();
    for (const engine::SceneObject* control : controls) {
      const engine::Rect r = screenRect(*control);
      EXPECT_GT(r.x - columnLeft, 4.0f) << control->Name();
      EXPECT_GT(columnRight - (r.x + r.width), 4.0f) << control->Name();
    }
    // The top bar's two ends keep the same margin from the column's sides.
    const engine::Rect coins = screenRect(*controls[0]), settings = screenRect(*controls[1]);
    EXPECT_NEAR(coins.x - columnLeft, columnRight - (settings.x + settings.width), 40.0f * camera->CanvasScale());
    if (!shots.empty() && size.width > size.height) {
      std::string error;
      auto target = engine::OffscreenRenderer::Create(size.width, size.height, &error);
      ASSERT_TRUE(target) << error;
      const auto folder =
          std::filesystem::path(shots) / (std::to_string(size.width) + "x" + std::to_string(size.height));
      std::filesystem::create_directories(folder);
      EXPECT_EQ(target->Screenshot((folder / "menu_wheel.png").string(), context.Frames().GetDrawList()), "");
      wheel->Object()->SetActive(false);
      RunFrames(2);
      EXPECT_EQ(target->Screenshot((folder / "menu.png").string(), context.Frames().GetDrawList()), "");
      wheel->Object()->SetActive(true);
      RunFrames(2);
    }
  }
}

// Every sprite id the screens name (on every image and sprite renderer they build, shown or not)
// and every id the shipped documents name (chip banks, themes, the icon bank) has art of its own,
// so nothing is drawn as the stand-in tile.
void CollectSprites(const engine::SceneObject& object, std::vector<std::pair<std::string, std::string>>& out) {
  if (const auto* image = object.GetComponent<engine::Image>(); image != nullptr && !image->Sprite().empty()) {
    out.emplace_back(image->Sprite(), PathOf(&object));
  }
  if (const auto* renderer = object.GetComponent<engine::SpriteRenderer>();
      renderer != nullptr && renderer->HasSprite()) {
    out.emplace_back(renderer->Sprite(), PathOf(&object));
  }
  for (const engine::SceneObject* child : object.Children()) CollectSprites(*child, out);
}

// Searches a parsed document at any depth, so it does not depend on how each kind of document is
// laid out. `where` is the document's name and is passed down unchanged for the messages.
void CollectDocumentSprites(const nlohmann::json& node, const std::string& where,
                            std::vector<std::pair<std::string, std::string>>& out) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string& key = it.key();
      const bool spriteKey = key == "sprite" || key == "mainIcon" || key == "chipSprite";
      // Only string values count as ids. Anything else under such a key is still searched by the
      // call below.
      if (spriteKey && it->is_string()) out.emplace_back(it->get<std::string>(), where + ": " + key);
      CollectDocumentSprites(*it, where, out);
    }
  } else if (node.is_array()) {
    for (const auto& element : node) CollectDocumentSprites(element, where, out);
  }
}

// Gathers ids from the scene the fixture built and from the documents, then asks the art catalog
// for each one.
TEST_F(LayoutTest, EverySpriteTheGameNamesHasArt) {
  std::vector<std::pair<std::string, std::string>> named;
  for (const engine::SceneObject* root : Scene().Roots()) CollectSprites(*root, named);
  const auto assets = engine::Resources::DefaultAssetsDir();
  for (const char* document : {"icons_bank_default.json", "chips/default.json", "chips/high_contrast.json",
                               "themes/default.json", "themes/high_contrast.json"}) {
    std::ifstream in(assets / document);
    ASSERT_TRUE(in) << document;
    // Malformed JSON makes parse throw, which fails the test.
    CollectDocumentSprites(nlohmann::json::parse(in), document, named);
  }
  // Guards against an empty success: if the collectors found nothing, the loop below would check
  // nothing and pass.
  ASSERT_GT(named.size(), 100u);
  engine::SpriteArtCatalog& catalog = engine::SpriteArtCatalog::Shared();
  // An id named in several places is looked up for each of them, so a missing one is reported with
  // every place that uses it.
  for (const auto& [id, where] : named) EXPECT_TRUE(catalog.Has(id)) << "\"" << id << "\" in " << where;
}

}  // namespace
}  // namespace game
