#include "src/menus/level_selection.h"

#include <algorithm>
#include <cctype>

#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "src/data/number_text.h"
#include "src/menus/my_utils.h"
#include "src/menus/scroll_rect_extensions.h"
#include "src/menus/vehicle_selection.h"

namespace {

Data* record() {
  auto* store = DataManager::instance.get();
  return store ? &store->data : nullptr;
}

// The thumbnail's child `index`, or nullptr when the content has fewer children.
eng::GameObject* childAt(eng::GameObject& go, size_t index) {
  const auto& children = go.transform().children();
  return index < children.size() ? &children[index]->gameObject() : nullptr;
}

void setTextColour(eng::GameObject& thumb, size_t child, const eng::Color& c) {
  eng::GameObject* holder = childAt(thumb, child);
  eng::GameObject* label = holder ? childAt(*holder, 0) : nullptr;
  if (auto* text = label ? label->getComponent<eng::ui::Text>() : nullptr) text->color = c;
}

// Markers 0 completed, 1 current, 2 locked: exactly the one named is shown.
void applyLook(eng::GameObject& thumb, size_t marker, const eng::Color& number, const eng::Color& reward) {
  for (size_t i = 0; i < 3; ++i)
    if (auto* m = childAt(thumb, i)) m->setActive(i == marker);
  setTextColour(thumb, 3, number);
  setTextColour(thumb, 4, reward);
}

}  // namespace

void LevelSelection::initialise() {
  if (auto* b = backButton.get()) b->onClick.addListener([this] { back(); });
  updateFreeMode();
  updateThumbs();
  close(false);
}

void LevelSelection::back() {
  close(true);
  if (auto* v = VehicleSelection::instance.get()) v->show();
}

void LevelSelection::show() {
  if (isVisible) return;
  load(true);
  if (auto* ui = UIManager::instance.get()) ui->updateUI(UILayer::LevelSelection);
  // Shown at the end of a level: the menu scene comes back at the end of this frame, and this
  // screen, kept across loads, stays open over it.
  if (world().activeSceneName() != "Menu") world().loadScene("Menu");
  isVisible = true;
  refresh();
  startRoutine(delayedLoadingClose());
  autoScroll();
}

void LevelSelection::load(bool value) {
  if (auto* panel = loadingPanel.get()) panel->setActive(value);
}

eng::Routine LevelSelection::delayedLoadingClose() {
  co_await eng::seconds(1.0f);
  load(false);
}

eng::GameObject* LevelSelection::thumbAt(int index) const {
  auto* panel = contentPanel.get();
  if (!panel || index < 0) return nullptr;
  return childAt(panel->gameObject(), static_cast<size_t>(index));
}

void LevelSelection::completedThumb(eng::GameObject& thumb) {
  const Data* d = record();
  const UIData ui = d ? d->uiData : UIData();
  applyLook(thumb, 0, ui.gameYellowFade, ui.gameYellowFade);
}

void LevelSelection::currentThumb(eng::GameObject& thumb) {
  const Data* d = record();
  const UIData ui = d ? d->uiData : UIData();
  applyLook(thumb, 1, eng::Color::black(), ui.gameYellow);
}

void LevelSelection::lockedThumb(eng::GameObject& thumb) {
  const Data* d = record();
  const UIData ui = d ? d->uiData : UIData();
  applyLook(thumb, 2, ui.gameYellowFade, ui.gameYellowFade);
}

void LevelSelection::updateFreeMode() {
  const Data* d = record();
  if (!d) return;
  if (auto* t = freeModeUnlocksAt.get()) {
    std::string text = "Unlocks at Level ";
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    t->text = text + generalNumber(Data::freeModeUnlocksAt + 1);
  }
  if (auto* t = freeModeReward.get()) t->text = "$" + MyUtils::toString(d->moneyConversion(d->freeModeLevel.reward));
  // Index 3 is level 4, one below the number the tile shows.
  const bool open = d->currentLevel >= 3;
  if (auto* b = freeModeLockedButton.get()) b->gameObject().setActive(!open);
  if (auto* b = freeModeUnlockedButton.get()) b->gameObject().setActive(open);
}

void LevelSelection::updateThumbs() {
  const Data* d = record();
  auto* panel = contentPanel.get();
  if (!d || !panel || panel->gameObject().transform().children().empty()) return;
  for (int i = 0; i < d->totalLevels; ++i)
    if (auto* thumb = thumbAt(i))
      if (auto* button = thumb->getComponent<eng::ui::Button>()) button->interactable = i <= d->currentLevel;
  autoScroll();
}

void LevelSelection::autoScroll() {
  const Data* d = record();
  auto* panel = contentPanel.get();
  auto* scroll = scrollRect.get();
  if (!d || !panel || !scroll || panel->gameObject().transform().children().empty()) return;
  const int c = d->currentLevel, n = d->totalLevels;
  if (c + 1 <= 3) {
    ScrollRectExtensions::ScrollToTop(*scroll);
    scrollPercent = 0;
  } else if (c + 1 < n - 2) {
    scrollPercent = static_cast<float>(c) / static_cast<float>(n);
    ScrollRectExtensions::ScrollToPercent(*scroll, scrollPercent);
  } else {
    ScrollRectExtensions::ScrollToBottom(*scroll);
    scrollPercent = 1;
  }
}

void LevelSelection::unlockNextThumb(int completedIndex) {
  if (auto* done = thumbAt(completedIndex - 1)) completedThumb(*done);
  if (auto* next = thumbAt(completedIndex)) {
    currentThumb(*next);
    if (auto* button = next->getComponent<eng::ui::Button>()) button->interactable = true;
  }
  updateFreeMode();
  autoScroll();
}
