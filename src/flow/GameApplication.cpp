#include "flow/GameApplication.h"

#include "abilities/TargetSelectMode.h"

#include <type_traits>

#include "board/Table.h"
#include "flow/BaseModeController.h"
#include "flow/ComboTracker.h"
#include "flow/DefaultModeController.h"
#include "flow/DefaultModeLinks.h"
#include "difficulty/DifficultyController.h"
#include "flow/Loading.h"
#include "flow/Main.h"
#include "flow/Transition.h"
#include "flow/TutorialController.h"
#include "flow/TutorialPanel.h"
#include "flow/UiIncludes.h"
#include "persistence/ProfileContext.h"
#include "platform/EngineContext.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "presentation/IconsBank.h"
#include "services/EventLogger.h"
#include "services/RemoteConfig.h"
#include "presentation/ChipsBank.h"

#ifndef MERGE_HAS_GAME_SCREENS
namespace game {
struct GameScreens {};
}  // namespace game
#endif

namespace game {

namespace {

// The camera frames the 6 x 8 board (cells 1.1 apart, so 8.8 units from the bottom edge to the
// top edge) in the band between the score header (the top quarter of the screen) and the ability
// bar (the bottom sixth), so no row hides behind either.
constexpr float CAMERA_X = 2.75f;
constexpr float CAMERA_Y = 4.65f;
constexpr float CAMERA_SIZE = 7.75f;

Loading* BuildLoadingView(engine::Scene& scene) {
  engine::SceneObject* canvasObject = scene.CreateUIObject("LoadingCanvas", nullptr);
  canvasObject->AddComponent<engine::Canvas>()->SetSortingOrder(900);
  engine::SceneObject* root = scene.CreateUIObject("Loading", canvasObject);
  root->GetComponent<engine::RectTransform>()->Stretch();
  auto* background = root->AddComponent<engine::Image>();
  background->SetSprite("rect");
  background->SetColor(engine::Color(0.36f, 0.62f, 0.98f, 1.0f));
  engine::SceneObject* barBack = scene.CreateUIObject("loadingBarBack", root);
  barBack->GetComponent<engine::RectTransform>()->Place({0.5f, 0.3f}, {0.0f, 0.0f}, {700.0f, 48.0f});
  auto* back = barBack->AddComponent<engine::Image>();
  back->SetSprite("bar");
  back->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 0.35f));
  engine::SceneObject* barTop = scene.CreateUIObject("loadingBarTop", barBack);
  barTop->GetComponent<engine::RectTransform>()->Stretch();
  auto* top = barTop->AddComponent<engine::Image>();
  top->SetSprite("bar");
  top->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
  top->SetFillMethod(engine::FillMethod::Horizontal);
  top->SetFillAmount(0.0f);
  auto* loading = root->AddComponent<Loading>();
  loading->SetLoadingBarTop(top);
  root->SetActive(false);
  return loading;
}

}  // namespace

GameApplication::GameApplication(engine::EngineContext& context, GameApplicationOptions options) : _context(context) {
  // A run on the frame clock times every service on it.
  if (options.services.timeline == nullptr) options.services.timeline = context.ServiceJobs();
  _services = std::make_unique<engine::LocalServices>(context.Data().Path(), options.services);
  _profile = std::make_unique<ProfileContext>();
  _eventLogger = std::make_unique<engine::ScopedCurrent<EventLogger>>(_services->ads);
  _remoteConfig = std::make_unique<engine::ScopedCurrent<RemoteConfig>>(_services->remoteConfig, &_services->ads);
  _chipsBank = std::make_unique<engine::ScopedCurrent<ChipsBank>>();
  if (!_chipsBank->Value().Load("default")) engine::Log::Error("The default chip bank could not be loaded");
  _iconsBank = std::make_unique<engine::ScopedCurrent<IconsBank>>(IconsBank::Load());

  engine::Scene& scene = context.GetScene();
  engine::SceneObject* cameraObject = scene.CreateObject("Main Camera");
  _camera = cameraObject->AddComponent<engine::Camera>();
  _camera->SetOrthographicSize(CAMERA_SIZE);
  _camera->SetBackgroundColor(engine::Color(0.90f, 0.93f, 0.97f, 1.0f));
  cameraObject->SetPosition(engine::Vec3(CAMERA_X, CAMERA_Y, 0.0f));

  engine::SceneObject* tableObject = scene.CreateObject("Table");
  _table = tableObject->AddComponent<Table>();
  ChipsBank& bank = _chipsBank->Value();
  _table->highlightTemplate = bank.SelectionHighlightTemplate();
  _table->mergeEffectTemplate = bank.MergeEffectTemplate();
  _table->destroyEffectTemplate = bank.DestroyEffectTemplate();
  tableObject->SetActive(false);

  engine::SceneObject* canvas = scene.CreateUIObject("Canvas", nullptr);
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::GraphicRaycaster>();

  engine::SceneObject* applicationObject = scene.CreateObject("Main");
  if constexpr (std::is_base_of_v<engine::Component, DifficultyController>) {
    applicationObject->AddComponent<DifficultyController>();
  } else {
    _difficulty = std::make_unique<engine::ScopedCurrent<DifficultyController>>();
  }

  engine::SceneObject* comboObject = scene.CreateObject("ComboTracker", applicationObject);
  _comboTracker = comboObject->AddComponent<ComboTracker>();

#ifdef MERGE_HAS_GAME_SCREENS
  _screens = std::make_unique<GameScreens>(GameScreens::Build(canvas));
#else
  _screens = std::make_unique<GameScreens>();
#endif
  _comboTracker->_root = canvas;

  _tutorialPanel = TutorialPanel::Create(canvas);
#ifdef MERGE_HAS_GAME_SCREENS
  // Above the gameplay screen and its indicators, below the menus and dialogs.
  if (_screens->gameplay != nullptr && _screens->gameplay->Object() != nullptr) {
    std::size_t index = _screens->gameplay->Object()->SiblingIndex();
    if (_screens->tableHighlight != nullptr && _screens->tableHighlight->Object()->Parent() == canvas) {
      index = std::max(index, _screens->tableHighlight->Object()->SiblingIndex());
    }
    _tutorialPanel->Object()->SetSiblingIndex(index + 1);
  }
#endif

  // The screens of a lost game and of the rewards, under the dialogs and the loading overlay.
  auto below = [canvas](engine::SceneObject* object, engine::SceneObject* anchor) {
    if (object == nullptr || anchor == nullptr || anchor->Parent() != canvas) return;
    object->SetSiblingIndex(anchor->SiblingIndex());
  };
  engine::SceneObject* dialogs = nullptr;
#ifdef MERGE_HAS_GAME_SCREENS
  if (_screens->quitConfirmation != nullptr) dialogs = _screens->quitConfirmation->Object();
#endif
#ifdef MERGE_HAS_GAME_OVER_PANEL
  GameOverPanel* gameOverPanel = GameOverPanel::Create(canvas);
  below(gameOverPanel->Object(), dialogs);
#endif
#ifdef MERGE_HAS_CONTINUE_GAME_PANEL
  ContinueGamePanel* continueGamePanel = ContinueGamePanel::Create(canvas);
  below(continueGamePanel->Object(), dialogs);
#endif
#ifdef MERGE_HAS_FREE_COINS_PANEL
  FreeCoinsPanel* freeCoinsPanel = FreeCoinsPanel::Create(canvas);
  below(freeCoinsPanel->Object(), dialogs);
#endif
  // The menu's reward windows. The claim window comes after the wheel: a reward won on the wheel
  // is shown over it, and the claim window's dimmer keeps the wheel's buttons from taps.
  DailyRewardPanel* dailyRewardPanel = DailyRewardPanel::Create(canvas);
  below(dailyRewardPanel->Object(), dialogs);
  WheelPanel* wheelPanel = WheelPanel::Create(canvas);
  below(wheelPanel->Object(), dialogs);
  ClaimRewardPanel* claimRewardPanel = ClaimRewardPanel::Create(canvas);
  below(claimRewardPanel->Object(), dialogs);

  Loading* loading = BuildLoadingView(scene);
  Transition::Create(nullptr);

  _tutorial = applicationObject->AddComponent<TutorialController>();
  _tutorial->_tutorialPanel = _tutorialPanel;
  _tutorial->_handRoot = tableObject->Parent() != nullptr ? tableObject->Parent() : nullptr;
  _links = applicationObject->AddComponent<DefaultModeLinks>();
  _main = applicationObject->AddComponent<Main>();

  _links->table = _table;
  _links->comboTracker = _comboTracker;
  _links->tutorialController = _tutorial;
  _main->_loading = loading;
  // The abilities' target picking, with its darkening overlay on the interface canvas.
  _main->_targetSelectMode = TargetSelectMode::Create(canvas);
  _main->_table = _table;
  _main->_comboTracker = _comboTracker;
  _main->defaultModeLinks = _links;
  _main->_difficultyController = engine::Current<DifficultyController>::TryGet();
  if constexpr (std::is_base_of_v<engine::Component, DifficultyController>) {
    _main->_difficultyController = applicationObject->GetComponent<DifficultyController>();
  }
#ifdef MERGE_HAS_GAME_SCREENS
  GameScreens& s = *_screens;
  _main->_mainPanel = _links->mainPanel = s.main;
  _main->_gameplayPanel = _links->gameplayPanel = s.gameplay;
  _main->_timePanel = _links->timePanel = s.time;
  _main->_pausePanel = _links->pausePanel = s.pause;
  _main->_tableHighlightPanel = _links->tableHighlightPanel = s.tableHighlight;
  _main->_congratulationsPanel = _links->congratulationsPanel = s.congratulations;
  _main->_milestoneCongratulationsPanel = _links->milestoneCongratulationsPanel = s.milestoneCongratulations;
  _main->_feverMeterPanel = s.feverMeter;
  _main->_adBreakPanel = s.adBreak;
  _main->_devPanel = s.dev;
  _main->_quitPanel = s.quitConfirmation;
  _main->_loadingPanel = s.loading;
  // The main menu's coin counter: where the menu's rewards fly their coins to.
  if (s.main != nullptr) _main->_coinsPanel = s.main->_coinPanel;
#endif
#ifdef MERGE_HAS_GAME_OVER_PANEL
  _main->_gameOverPanel = _links->gameOverPanel = gameOverPanel;
#endif
#ifdef MERGE_HAS_CONTINUE_GAME_PANEL
  _main->_continueGamePanel = _links->continueGamePanel = continueGamePanel;
#endif
#ifdef MERGE_HAS_FREE_COINS_PANEL
  _main->_freeCoinsPanel = _links->freeCoinsPanel = freeCoinsPanel;
#endif
  _main->_wheelPanel = _links->wheelPanel = wheelPanel;
  _main->_claimRewardPanel = _links->claimRewardPanel = claimRewardPanel;
  _main->_panelDailyReward = dailyRewardPanel;
  // The wheel as the main menu offers it; start-up initialises it with the panels.
  _main->_mainMenuWheel = applicationObject->AddComponent<MainMenuWheel>();
  _main->services.ads = &_services->ads;
  _main->services.consent = &_services->consent;
  _main->services.attribution = &_services->attribution;
  _main->services.analytics = &_services->analytics;
  _main->services.push = &_services->push;
  if (options.loadMusic) {
    if (auto path = context.Assets().Find("sounds/music/ost.wav")) {
      _main->_ost = engine::AudioClip::LoadWav(path->string(), "ost");
    }
  }
  _main->Begin();
}

GameApplication::~GameApplication() {
  // Everything in the scene still points at the services and the profile: empty it first, the
  // mode while the board and the screens are all still there.
  if (_main != nullptr && _main->CurrentMode() != nullptr) _main->CurrentMode()->Deactivate();
  _context.GetScene().Clear();
}

DefaultModeController* GameApplication::Mode() const {
  return _main != nullptr ? dynamic_cast<DefaultModeController*>(_main->CurrentMode()) : nullptr;
}

engine::Vec2 GameApplication::CellToScreen(float column, float row) const {
  const float spacing = _table->NodeSpacing();
  return _camera->WorldToScreen(engine::Vec3(column * spacing, row * spacing, 0.0f));
}

}  // namespace game
