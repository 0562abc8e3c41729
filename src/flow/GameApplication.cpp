#include "flow/GameApplication.h"
#include "ui/menu/MainPanel.h"
#include "ui/dialogs/QuitConfirmationPanel.h"
#include "ui/game/TableHighlightPanel.h"

#include "abilities/TargetSelectMode.h"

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
#include "ui/game/GameplayPanel.h"
#include "ui/game/GameScreens.h"
#include "ui/game/GameOverPanel.h"
#include "ui/rewards/FreeCoinsPanel.h"
#include "ui/game/ContinueGamePanel.h"
#include "ui/rewards/ClaimRewardPanel.h"
#include "ui/menu/WheelPanel.h"
#include "ui/rewards/DailyRewardPanel.h"
#include "flow/MainMenuWheel.h"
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
#include "presentation/VisualEffects.h"
#include "presentation/BaseThemeTarget.h"
#include "presentation/IconsBank.h"
#include "platform/scene/SpriteRenderer.h"
#include "services/EventLogger.h"
#include "services/LiveOpsSettings.h"
#include "services/RemoteConfig.h"
#include "platform/services/AnalyticsUploader.h"
#include "platform/services/HttpClient.h"
#include "platform/services/RemoteConfigFetch.h"
#include "presentation/BoardScene.h"
#include "presentation/ChipsBank.h"
#include "presentation/UniquesBank.h"
#include "board/Unique.h"
#include "presentation/ClickSFX.h"
#include "presentation/OnParticleDeathSFX.h"
#include "presentation/SoundController.h"
#include "platform/scene/Button.h"
#include "platform/scene/ParticleEmitter.h"
#include "ui/dialogs/SaveFailedNotice.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {

// The camera frames the 6 x 8 board (cells 1.1 apart, so 8.8 units from the bottom edge to the
// top edge) in the band between the score header (the top quarter of the screen) and the ability
// bar (the bottom sixth), so no row hides behind either.
constexpr float CAMERA_X = 2.75f;
// The board (8.8 units of rows with its margin) sits between the ability bar and the score area:
// 118 canvas pixels a unit, its lowest edge at canvas y 420.
constexpr float CAMERA_Y = 4.03f;
constexpr float CAMERA_SIZE = 8.14f;
// The board's cells span (-0.55, -0.55) to (6.05, 8.25); its backdrop sits under the cells.
constexpr float BOARD_CENTRE_X = 2.75f;
constexpr float BOARD_CENTRE_Y = 3.85f;
constexpr float BOARD_WIDTH = 6.6f;
constexpr float BOARD_HEIGHT = 8.8f;
constexpr int BACKDROP_ORDER = -10;

// Frames the board for the screen's shape, before every frame is drawn: the 9:16 framing above
// (landscape windows too), or on a taller phone a bigger board that takes the column's width,
// as the gameplay screen lays out its bars for it (GameplayPanel::FrameBoard).
class BoardFraming final : public engine::Component {
 protected:
  void Update(float) override {
    auto* camera = GetComponent<engine::Camera>();
    if (camera == nullptr) return;
    const engine::Vec2 canvas = camera->CanvasSize();
    if (canvas.x == _framedFor.x && canvas.y == _framedFor.y) return;
    _framedFor = canvas;
    const GameplayPanel::BoardFrame frame = GameplayPanel::FrameBoard(canvas);
    if (!frame.grown) {
      camera->SetOrthographicSize(CAMERA_SIZE);
      Object()->SetPosition(engine::Vec3(CAMERA_X, CAMERA_Y, 0.0f));
      return;
    }
    // The view's centre is the canvas's centre: put the board's centre at frame.centreY.
    camera->SetOrthographicSize(engine::Canvas::REFERENCE_HEIGHT * 0.5f / frame.pixelsPerUnit);
    const float y = BOARD_CENTRE_Y + (canvas.y * 0.5f - frame.centreY) / frame.pixelsPerUnit;
    Object()->SetPosition(engine::Vec3(BOARD_CENTRE_X, y, 0.0f));
  }

 private:
  engine::Vec2 _framedFor;
};
// The interface sounds: a tap on any button, a burst of the game-over fireworks.
constexpr const char* BUTTON_CLICK_SOUND = "button_click";
constexpr const char* FIREWORKS_SOUND = "confeti_explosion";

// What the theme re-skins behind everything: the screen's background (a world rectangle as big as
// any window), and, with the board, its plate and its frame round the 6 x 8 cells. Drawn white
// until the theme gives them their sprites.
void AddThemedBackdrop(engine::Scene& scene, engine::SceneObject* tableObject) {
  auto add = [&scene](const char* name, engine::SceneObject* parent, engine::Vec3 at, engine::Vec2 size, int order,
                      const char* themeId) {
    engine::SceneObject* object = scene.CreateObject(name, parent);
    object->SetPosition(at);
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->SetShape(engine::SpriteShape::Rect);
    renderer->SetColor(engine::Color::White());
    renderer->SetSize(size);
    renderer->SetSorting("Default", order);
    object->AddComponent<SpriteRendererThemeTarget>()->id = themeId;
  };
  add("screenBackground", nullptr, {CAMERA_X, CAMERA_Y, 0.0f}, {60.0f, 60.0f}, BACKDROP_ORDER - 2, "screen_background");
  add("boardFrame", tableObject, {BOARD_CENTRE_X, BOARD_CENTRE_Y, 0.0f}, {BOARD_WIDTH + 0.34f, BOARD_HEIGHT + 0.34f},
      BACKDROP_ORDER - 1, "board_frame");
  add("boardBackground", tableObject, {BOARD_CENTRE_X, BOARD_CENTRE_Y, 0.0f}, {BOARD_WIDTH + 0.2f, BOARD_HEIGHT + 0.2f},
      BACKDROP_ORDER, "board_background");
}

// The interface's panels, where the theme may give them another look.
void TagThemedPanels(engine::Scene& scene) {
  for (engine::Image* image : scene.FindAll<engine::Image>(true)) {
    if (image->Sprite() != "panel" || image->GetComponent<UIImageThemeTarget>() != nullptr) continue;
    image->Object()->AddComponent<UIImageThemeTarget>()->id = "panel_background";
  }
}

Loading* BuildLoadingView(engine::Scene& scene) {
  engine::SceneObject* canvasObject = scene.CreateUIObject("LoadingCanvas", nullptr);
  canvasObject->AddComponent<engine::Canvas>()->SetSortingOrder(engine::Canvas::OVERLAY_ORDER);
  engine::SceneObject* root = scene.CreateUIObject("Loading", canvasObject);
  root->GetComponent<engine::RectTransform>()->Stretch();
  auto* background = root->AddComponent<engine::Image>();
  background->SetSprite("rect");
  background->SetColor(engine::Color(0.36f, 0.62f, 0.98f, 1.0f));
  ui::MakeLogo(root, {0.5f, 0.62f}, {0.0f, 0.0f}, engine::Color::White(), ui::colors::Coral);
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

// The interface's sounds: every button clicks as it is tapped, and the game-over screen's
// fireworks bang with each burst.
void AttachInterfaceSounds(engine::Scene& scene) {
  SoundController& sound = SoundController::Instance();
  const SoundController::Clip click = sound.FindEffect(BUTTON_CLICK_SOUND);
  if (!click) engine::Log::WarningF("No \"{0}\" sound: buttons tap silently", BUTTON_CLICK_SOUND);
  for (engine::Button* button : scene.FindAll<engine::Button>(true)) {
    if (button->GetComponent<ClickSFX>() != nullptr) continue;
    button->Object()->AddComponent<ClickSFX>()->SetClip(click);
  }
  for (GameOverPanel* panel : scene.FindAll<GameOverPanel>(true)) {
    if (panel->GetPsFireworks() == nullptr) continue;
    auto* bang = panel->GetPsFireworks()->Object()->AddComponent<OnParticleDeathSFX>();
    bang->ps = panel->GetPsFireworks();
    if (SoundController::Clip clip = sound.FindEffect(FIREWORKS_SOUND)) bang->SetClips({clip});
  }
}

}  // namespace

GameApplication::GameApplication(engine::EngineContext& context, GameApplicationOptions options) : _context(context) {
  // A run on the frame clock times every service on it.
  if (options.services.timeline == nullptr) options.services.timeline = context.ServiceJobs();
  _services = std::make_unique<engine::LocalServices>(context.Data().Path(), options.services);
  if (options.liveServices) StartLiveServices(context.Data().Path());
  _profile = std::make_unique<ProfileContext>();
  _eventLogger = std::make_unique<engine::ScopedCurrent<EventLogger>>(_services->ads);
  engine::LocalAnalyticsService* analytics = &_services->analytics;
  _eventLogger->Value().SetLevelSink([analytics](const std::string& level) { analytics->SetLevel(level); });
  _remoteConfig = std::make_unique<engine::ScopedCurrent<RemoteConfig>>(_services->remoteConfig, &_services->ads);
  // The feedback buttons, the settings' rate button and the five-star rating open their links
  // through this; the addresses are settings, checked before anything is opened.
  engine::IUrlOpener& opener = options.urlOpener != nullptr ? *options.urlOpener : _loggedLinks;
  _urlOpener = std::make_unique<engine::CurrentBinding<engine::IUrlOpener>>(opener);
  _webUtils = std::make_unique<engine::ScopedCurrent<WebUtils>>(
      opener, WebUtilsSettings::FromEnvironment(Main::APPLICATION_VERSION));
  _chipsBank = std::make_unique<engine::ScopedCurrent<ChipsBank>>();
  if (!_chipsBank->Value().Load("default")) engine::Log::Error("The default chip bank could not be loaded");
  _iconsBank = std::make_unique<engine::ScopedCurrent<IconsBank>>(IconsBank::Load());
  _uniquesBank = std::make_unique<engine::ScopedCurrent<UniquesBank>>(UniquesBank::Default());
  // A pumpkin is fully grown after the remote number of turns.
  Pumpkin::MaxLevelSetting = [] { return RemoteConfig::TurnsToGrowPumpkin(); };

  engine::Scene& scene = context.GetScene();
  engine::SceneObject* cameraObject = scene.CreateObject("Main Camera");
  _camera = cameraObject->AddComponent<engine::Camera>();
  _camera->SetOrthographicSize(CAMERA_SIZE);
  _camera->SetBackgroundColor(engine::Color(0.90f, 0.93f, 0.97f, 1.0f));
  cameraObject->SetPosition(engine::Vec3(CAMERA_X, CAMERA_Y, 0.0f));
  cameraObject->AddComponent<CameraShake>();  // the combos' jolt (the picture only)
  cameraObject->AddComponent<BoardFraming>();

  _table = CreateBoard(scene, _chipsBank->Value());
  engine::SceneObject* tableObject = _table->Object();
  AddThemedBackdrop(scene, tableObject);
  tableObject->SetActive(false);

  engine::SceneObject* canvas = scene.CreateUIObject("Canvas", nullptr);
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::GraphicRaycaster>();

  engine::SceneObject* applicationObject = scene.CreateObject("Main");
  _difficulty = std::make_unique<engine::ScopedCurrent<DifficultyController>>();

  engine::SceneObject* comboObject = scene.CreateObject("ComboTracker", applicationObject);
  _comboTracker = comboObject->AddComponent<ComboTracker>();

  _screens = std::make_unique<GameScreens>(GameScreens::Build(canvas));
  _comboTracker->SetRoot(canvas);

  _tutorialPanel = TutorialPanel::Create(canvas);
  // Above the gameplay screen and its indicators, below the menus and dialogs.
  if (_screens->gameplay != nullptr && _screens->gameplay->Object() != nullptr) {
    std::size_t index = _screens->gameplay->Object()->SiblingIndex();
    if (_screens->tableHighlight != nullptr && _screens->tableHighlight->Object()->Parent() == canvas) {
      index = std::max(index, _screens->tableHighlight->Object()->SiblingIndex());
    }
    _tutorialPanel->Object()->SetSiblingIndex(index + 1);
  }

  // The screens of a lost game and of the rewards, under the dialogs and the loading overlay.
  auto below = [canvas](engine::SceneObject* object, engine::SceneObject* anchor) {
    if (object == nullptr || anchor == nullptr || anchor->Parent() != canvas) return;
    object->SetSiblingIndex(anchor->SiblingIndex());
  };
  engine::SceneObject* dialogs = nullptr;
  if (_screens->quitConfirmation != nullptr) dialogs = _screens->quitConfirmation->Object();
  GameOverPanel* gameOverPanel = GameOverPanel::Create(canvas);
  below(gameOverPanel->Object(), dialogs);
  ContinueGamePanel* continueGamePanel = ContinueGamePanel::Create(canvas);
  below(continueGamePanel->Object(), dialogs);
  FreeCoinsPanel* freeCoinsPanel = FreeCoinsPanel::Create(canvas);
  below(freeCoinsPanel->Object(), dialogs);
  // The menu's reward windows. The claim window comes after the wheel: a reward won on the wheel
  // is shown over it, and the claim window's dimmer keeps the wheel's buttons from taps.
  DailyRewardPanel* dailyRewardPanel = DailyRewardPanel::Create(canvas);
  below(dailyRewardPanel->Object(), dialogs);
  WheelPanel* wheelPanel = WheelPanel::Create(canvas);
  below(wheelPanel->Object(), dialogs);
  ClaimRewardPanel* claimRewardPanel = ClaimRewardPanel::Create(canvas);
  below(claimRewardPanel->Object(), dialogs);

  // The note of a save that could not be written, over everything (start-up included).
  SaveFailedNotice* saveFailedNotice = SaveFailedNotice::Create(canvas);

  Loading* loading = BuildLoadingView(scene);
  Transition::Create(nullptr);

  _tutorial = applicationObject->AddComponent<TutorialController>();
  _tutorial->SetViews(_tutorialPanel, tableObject->Parent() != nullptr ? tableObject->Parent() : nullptr);
  _links = applicationObject->AddComponent<DefaultModeLinks>();
  _main = applicationObject->AddComponent<Main>();

  _links->table = _table;
  _links->comboTracker = _comboTracker;
  _links->tutorialController = _tutorial;
  MainWiring wiring;
  wiring.loading = loading;
  // The abilities' target picking, with its darkening overlay on the interface canvas.
  wiring.targetSelectMode = TargetSelectMode::Create(canvas);
  wiring.table = _table;
  wiring.comboTracker = _comboTracker;
  wiring.defaultModeLinks = _links;
  wiring.difficultyController = engine::Current<DifficultyController>::TryGet();
  GameScreens& s = *_screens;
  wiring.mainPanel = _links->mainPanel = s.main;
  wiring.gameplayPanel = _links->gameplayPanel = s.gameplay;
  wiring.timePanel = _links->timePanel = s.time;
  wiring.pausePanel = _links->pausePanel = s.pause;
  wiring.tableHighlightPanel = _links->tableHighlightPanel = s.tableHighlight;
  wiring.congratulationsPanel = _links->congratulationsPanel = s.congratulations;
  wiring.milestoneCongratulationsPanel = _links->milestoneCongratulationsPanel = s.milestoneCongratulations;
  wiring.feverMeterPanel = s.feverMeter;
  wiring.adBreakPanel = s.adBreak;
  wiring.devPanel = s.dev;
  wiring.quitPanel = s.quitConfirmation;
  wiring.loadingPanel = s.loading;
  wiring.saveFailedNotice = saveFailedNotice;
  // The main menu's coin counter: where the menu's rewards fly their coins to.
  if (s.main != nullptr) wiring.coinsPanel = s.main->GetCoinPanel();
  wiring.gameOverPanel = _links->gameOverPanel = gameOverPanel;
  wiring.continueGamePanel = _links->continueGamePanel = continueGamePanel;
  wiring.freeCoinsPanel = _links->freeCoinsPanel = freeCoinsPanel;
  wiring.wheelPanel = _links->wheelPanel = wheelPanel;
  wiring.claimRewardPanel = _links->claimRewardPanel = claimRewardPanel;
  wiring.dailyRewardPanel = dailyRewardPanel;
  // The wheel as the main menu offers it; start-up initialises it with the panels.
  wiring.mainMenuWheel = applicationObject->AddComponent<MainMenuWheel>();
  wiring.services.ads = &_services->ads;
  wiring.services.consent = &_services->consent;
  wiring.services.attribution = &_services->attribution;
  wiring.services.analytics = &_services->analytics;
  wiring.services.push = &_services->push;
  wiring.services.remoteConfigFromServer = _services->remoteConfig.HasDocumentSource();
  if (_uploader != nullptr) {
    engine::AnalyticsUploader* uploader = _uploader.get();
    wiring.services.analyticsDeviceId = [uploader](const std::string& id) { uploader->SetDeviceId(id); };
  }
  if (options.loadMusic) {
    if (auto path = context.Assets().Find("sounds/music/ost.wav")) {
      wiring.ost = engine::AudioClip::LoadWav(path->string(), "ost");
    }
  }
  AttachInterfaceSounds(scene);
  TagThemedPanels(scene);
  _main->Begin(wiring);
}

void GameApplication::StartLiveServices(const std::filesystem::path& dataFolder) {
  const LiveOpsSettings live = LiveOpsSettings::Load();
  // The desktop asks on threads of its own (libcurl); the browser through the page's fetch.
  const bool blocking = engine::HttpAvailable();
  if ((!live.remoteConfigUrl.empty() || !live.analyticsUrl.empty()) && !blocking && !engine::AsyncHttpAvailable()) {
    engine::Log::Warning("liveOps: this build has no network support; the local services are used");
    return;
  }
  if (!live.remoteConfigUrl.empty()) {
    engine::RemoteConfigFetchOptions fetch;
    fetch.url = live.remoteConfigUrl;
    fetch.publicKeyHex = live.remoteConfigPublicKey;
    fetch.timeoutSeconds = Main::REMOTE_CONFIG_TIMEOUT;
    auto fetcher = std::make_shared<engine::RemoteConfigFetcher>(dataFolder, fetch);
    if (blocking) {
      _services->remoteConfig.SetDocumentSource([fetcher] { return fetcher->Fetch(); });
    } else {
      _services->remoteConfig.SetAsyncDocumentSource(
          [fetcher](engine::LocalRemoteConfigService::DocumentCallback done) {
            engine::HttpSendAsync(fetcher->Request(), [fetcher, done](const engine::HttpResponse& response) {
              done(fetcher->Take(response));
            });
          });
    }
  }
  if (!live.analyticsUrl.empty()) {
    engine::AnalyticsUploadOptions upload;
    upload.url = live.analyticsUrl;
    upload.build = Main::APPLICATION_VERSION;
    upload.hostDriven = !blocking;
    _uploader = std::make_unique<engine::AnalyticsUploader>(_services->analytics, upload);
    _uploader->Start();
  }
}

GameApplication::~GameApplication() {
  // Everything in the scene still points at the services and the profile: empty it first, the
  // mode while the board and the screens are all still there.
  if (_main != nullptr && _main->CurrentMode() != nullptr) _main->CurrentMode()->Deactivate();
  _context.GetScene().Clear();
  Pumpkin::MaxLevelSetting = nullptr;
}

DefaultModeController* GameApplication::Mode() const {
  return _main != nullptr ? dynamic_cast<DefaultModeController*>(_main->CurrentMode()) : nullptr;
}

engine::Vec2 GameApplication::CellToScreen(float column, float row) const {
  const float spacing = _table->NodeSpacing();
  return _camera->WorldToScreen(engine::Vec3(column * spacing, row * spacing, 0.0f));
}

}  // namespace game
