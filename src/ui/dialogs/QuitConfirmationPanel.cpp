/*
 * Builds the quit question and switches its one card between two bodies: a line of text for the
 * main view, or coin and chip counts for a game in progress. The caller picks a body with one of
 * the View methods before showing the panel, since Show does not choose one. The buttons only
 * raise ConfirmClick and DeclineClick; quitting, staying and hiding are up to the subscribers.
 */
#include "ui/dialogs/QuitConfirmationPanel.h"

#include <fmt/format.h>

#include "platform/scene/Button.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {
// Counted from the platform's overlay order, so the dialog stays above that layer even if the
// constant changes.
constexpr int QUIT_SORTING_ORDER = engine::Canvas::OVERLAY_ORDER + 50;
}  // namespace

QuitConfirmationPanel* QuitConfirmationPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakePanelRoot("QuitConfirmationPanel", parent);
  // The quit question covers everything, the tutorial's lifted chips and hand too.
  auto* canvas = object->AddComponent<engine::Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(QUIT_SORTING_ORDER);
  auto* panel = object->AddComponent<QuitConfirmationPanel>();
  ui::MakeBackdrop("dim", object, ui::colors::Dim);
  // The card is as tall as the question, its one line of text or counts, and the buttons.
  engine::SceneObject* card = ui::MakeCard("card", object, {0.0f, 0.0f}, {860.0f, 640.0f});
  panel->_labelHeader =
      ui::MakeLabel("labelHeader", card, {0.5f, 1.0f}, {0.0f, -110.0f}, {760.0f, 110.0f}, "Are you sure?", 68.0f);

  // Both bodies fill the same card, so just one may be active at a time. This one starts active,
  // which makes the main text the default if no View method has run.
  panel->_mainGroup = ui::MakeStretched("mainGroup", card);
  panel->_labelDescription = ui::MakeLabel("labelDescription", panel->_mainGroup, {0.5f, 0.5f}, {0.0f, 20.0f},
                                           {720.0f, 160.0f}, "Your progress is kept.", 44.0f, ui::colors::Slate);

  panel->_gameplayGroup = ui::MakeStretched("gameplayGroup", card);
  panel->_gameplayGroup->SetActive(false);
  panel->_labelGameplayDescription =
      ui::MakeLabel("labelGameplayDescription", panel->_gameplayGroup, {0.5f, 0.5f}, {0.0f, 140.0f}, {760.0f, 100.0f},
                    "", 44.0f, ui::colors::Slate, false);
  ui::MakeImage("coinIcon", panel->_gameplayGroup, {0.5f, 0.5f}, {-250.0f, 10.0f}, {90.0f, 90.0f}, "coin",
                ui::colors::Sun);
  panel->_labelCoinValue = ui::MakeLabel("labelCoinValue", panel->_gameplayGroup, {0.5f, 0.5f}, {-120.0f, 10.0f},
                                         {160.0f, 90.0f}, "0", 56.0f);
  engine::Image* chip = ui::MakeImage("chipIcon", panel->_gameplayGroup, {0.5f, 0.5f}, {90.0f, 10.0f}, {90.0f, 90.0f},
                                      "chip", ui::colors::Grape);
  // The 20 is the fixed face of the chip picture; the count that changes is the label beside it.
  ui::MakeLabel("label", chip->Object(), {0.5f, 0.5f}, {0.0f, 0.0f}, {90.0f, 90.0f}, "20", 44.0f, ui::colors::Paper);
  panel->_label20Value =
      ui::MakeLabel("label20Value", panel->_gameplayGroup, {0.5f, 0.5f}, {220.0f, 10.0f}, {160.0f, 90.0f}, "0", 56.0f);

  // The button centres are 370 apart and each button is 330 wide, which leaves a gap of 40 between
  // them.
  panel->_confirmButton = ui::MakeButton("confirmButton", card, {0.5f, 0.0f}, {-185.0f, 130.0f}, {330.0f, 140.0f},
                                         "Quit", ui::colors::Coral);
  // MakeButton creates the text itself, so the label is fetched back here for the View methods to
  // rewrite, and renamed to tell it from the other button's label.
  panel->_labelButtonConfirm = ui::ButtonLabel(panel->_confirmButton);
  panel->_labelButtonConfirm->Object()->SetName("labelButtonConfirm");
  panel->_declineButton = ui::MakeButton("declineButton", card, {0.5f, 0.0f}, {185.0f, 130.0f}, {330.0f, 140.0f},
                                         "Stay", ui::colors::Grass);
  panel->_labelButtonDecline = ui::ButtonLabel(panel->_declineButton);
  return panel;
}

// Meant to run once per panel, after Create: each call subscribes both buttons again.
void QuitConfirmationPanel::Init() {
  if (_confirmButton != nullptr) _confirmButton->Click.Add([this] { ConfirmClick.Invoke(*this); }, this);
  if (_declineButton != nullptr) _declineButton->Click.Add([this] { DeclineClick.Invoke(*this); }, this);
}

// Resets the decline text and the description too, because ViewDiscardGame or SetDescription may
// have changed them on this same panel.
void QuitConfirmationPanel::ViewMain(const std::string& confirmationButtonText) {
  if (_mainGroup != nullptr) _mainGroup->SetActive(true);
  if (_gameplayGroup != nullptr) _gameplayGroup->SetActive(false);
  if (_labelButtonConfirm != nullptr) _labelButtonConfirm->SetText(confirmationButtonText);
  if (_labelButtonDecline != nullptr) _labelButtonDecline->SetText("Stay");
  SetDescription("Your progress is kept.");
}

// Changes the main body's line only; the gameplay body has a description label of its own. A text
// set here lasts until the next ViewMain.
void QuitConfirmationPanel::SetDescription(const std::string& text) {
  if (_labelDescription != nullptr) _labelDescription->SetText(text);
}

void QuitConfirmationPanel::ViewGameplay(int coinValue, int twentyValue, const std::string& confirmationButtonText) {
  if (_mainGroup != nullptr) _mainGroup->SetActive(false);
  if (_gameplayGroup != nullptr) _gameplayGroup->SetActive(true);
  if (_labelCoinValue != nullptr) _labelCoinValue->SetText(fmt::format("{0}", coinValue));
  if (_label20Value != nullptr) _label20Value->SetText(fmt::format("{0}", twentyValue));
  // Clears the score line that an earlier ViewDiscardGame may have left.
  if (_labelGameplayDescription != nullptr) _labelGameplayDescription->SetText("");
  if (_labelButtonConfirm != nullptr) _labelButtonConfirm->SetText(confirmationButtonText);
}

void QuitConfirmationPanel::ViewDiscardGame(int score, int coinValue, int twentyValue,
                                            const std::string& confirmationButtonText, const std::string& declineText) {
  // Has to come first: it switches the body and blanks the description, which the score line then
  // fills. With a score of 120 the label reads "This game ends here, score 120:", the colon
  // leading into the counts below.
  ViewGameplay(coinValue, twentyValue, confirmationButtonText);
  if (_labelGameplayDescription != nullptr) {
    _labelGameplayDescription->SetText(fmt::format("This game ends here, score {0}:", score));
  }
  if (_labelButtonDecline != nullptr) _labelButtonDecline->SetText(declineText);
}

// The flag is set before the base class runs, so a completion handler already sees the new state.
void QuitConfirmationPanel::Show(PanelHandler onComplete) {
  isShowing = true;
  Panel::Show(std::move(onComplete));
}

void QuitConfirmationPanel::Hide(PanelHandler onComplete) {
  // Drops before hiding begins, so the flag tells whether the panel is meant to be up, not whether
  // it can still be seen.
  isShowing = false;
  Panel::Hide(std::move(onComplete));
}

}  // namespace game
