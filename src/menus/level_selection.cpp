/*
 * Builds a strip with one thumbnail per level, gives each its look by comparing its index with the
 * record's currentLevel, and scrolls to the current level. initialise() builds the strip once;
 * show() fits it to the record again, which may have changed since; unlockNextThumb() touches only
 * the two thumbnails that a finished level affects. A thumbnail's position among the panel's
 * children is its level index, so that order must be kept. scrollPercent links the automatic
 * scrolling with the arrow buttons, which step from the value stored there.
 */
#include "src/menus/level_selection.h"

#include "engine/core/analytics.h"
#include "engine/core/game_object.h"
#include "src/app/sound_manager.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "src/data/number_text.h"
#include "src/menus/custom_message.h"
#include "src/menus/level_thumb_panel.h"
#include "src/menus/my_utils.h"
#include "src/menus/scroll_rect_extensions.h"
#include "src/menus/top_bar_hud.h"
#include "src/services/stub_manager.h"

namespace {

// Fetched anew by each method; nullptr while there is no DataManager.
Data* record() {
  auto* store = DataManager::instance.get();
  return store ? &store->data : nullptr;
}

// The thumbnail's child `index`, or nullptr when the content has fewer children.
eng::GameObject* childAt(eng::GameObject& go, size_t index) {
  const auto& children = go.transform().children();
  return index < children.size() ? &children[index]->gameObject() : nullptr;
}

// Colours the text on the first child of the given child, and does nothing if a link of that chain
// is missing.
void setTextColour(eng::GameObject& thumb, size_t child, const eng::Color& c) {
  eng::GameObject* holder = childAt(thumb, child);
  eng::GameObject* label = holder ? childAt(*holder, 0) : nullptr;
  if (auto* text = label ? label->getComponent<eng::ui::Text>() : nullptr) text->color = c;
}

// Markers 0 completed, 1 current, 2 locked: exactly the one named is shown.
void applyLook(eng::GameObject& thumb, size_t marker, const eng::Color& number, const eng::Color& reward) {
  for (size_t i = 0; i < 3; ++i)
    if (auto* m = childAt(thumb, i)) m->setActive(i == marker);
  // Children 3 and 4 hold the number and the reward, after the three markers, so the order of the
  // thumbnail's children in the content matters.
  setTextColour(thumb, 3, number);
  setTextColour(thumb, 4, reward);
}

// "01" ... "09", then "10", "11" ...
std::string thumbName(int index) {
  const int number = index + 1;
  return (number <= 9 ? "0" : "") + std::to_string(number);
}

// A missing panel counts as empty, so callers need not test for it first.
size_t childCount(const eng::ui::RectTransform* panel) {
  return panel ? panel->gameObject().transform().children().size() : 0;
}

}  // namespace

void LevelSelection::initialise() {
  if (auto* b = leftButton.get()) b->onClick.addListener([this] { scrollLeft(); });
  if (auto* b = rightButton.get()) b->onClick.addListener([this] { scrollRight(); });
  if (auto* b = moreGames.get()) b->onClick.addListener([this] { _moreGames(); });
  if (auto* b = freeModeLockedButton.get()) b->onClick.addListener([this] { freeModeLocked(); });
  if (auto* b = freeModeUnlockedButton.get()) b->onClick.addListener([this] { freeModeUnlocked(); });
  // Before updateThumbs(), which returns at once on an empty strip.
  spawnLevels();
  updateFreeMode();
  updateThumbs();
  close(false);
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
  applyRecord();
  updateFreeMode();
  autoScroll();
}

void LevelSelection::load(bool value) {
  if (auto* panel = loadingPanel.get()) panel->setActive(value);
}

// The panel's own active flag is the state; there is no second flag to keep in step with it.
bool LevelSelection::loading() const {
  const auto* panel = loadingPanel.get();
  return panel && panel->activeSelf();
}

eng::Routine LevelSelection::delayedLoadingClose() {
  co_await eng::seconds(1.0f);
  load(false);
}

// The content panel grows by one thumbnail and one gap per level, plus the gap after the last,
// on top of whatever width the content gave it.
void LevelSelection::sizeStrip(int levels) {
  auto* panel = contentPanel.get();
  if (!panel) return;
  const auto r = panel->rect();
  // Adds to the present width, so a second call would lengthen the strip again. With a width of
  // 200, a gap of 20 and 10 levels it adds 2000 + 200 + 20 = 2220.
  const float width = r.width + static_cast<float>(levelWidth * levels + levelSpace * levels + levelSpace);
  panel->setSizeDelta({width, r.height});
  totalWidth = panel->rect().width;
  // Both are percentages of the strip: offset is one thumbnail, scrollLimit three. For 200 in a
  // strip of 2220 they are about 9 and 27. A strip without width gives 0 instead of a division by
  // zero.
  offset = totalWidth > 0 ? static_cast<float>(levelWidth) / totalWidth * 100.0f : 0.0f;
  scrollLimit = totalWidth > 0 ? static_cast<float>(levelWidth * 3) / totalWidth * 100.0f : 0.0f;
}

void LevelSelection::spawnLevels() {
  const Data* d = record();
  auto* panel = contentPanel.get();
  if (!d || !panel || !levelThumbTemplate) return;
  sizeStrip(d->totalLevels);
  for (int i = 0; i < d->totalLevels; ++i) {
    eng::GameObject* thumb = world().instantiate(levelThumbTemplate, &panel->transform());
    if (!thumb) continue;
    if (i < d->currentLevel)
      completedThumb(*thumb);
    else if (i == d->currentLevel)
      currentThumb(*thumb);
    else
      lockedThumb(*thumb);
    thumb->setName(thumbName(i));
    auto* tp = thumb->getComponent<LevelThumbPanel>();
    if (!tp) continue;
    if (auto* t = tp->levelNumber.get()) t->text = thumb->name();
    // The index is captured by value, so each button keeps its own level after the loop has moved
    // on.
    if (auto* b = tp->button.get()) b->onClick.addListener([tp, i] { tp->playLevel(i); });
    tp->giveRewardedText(i);
  }
}

// The strip as the record has it now. A record with a different number of levels than the strip
// was built for (reset, repaired) gets one thumbnail per level: missing ones are made, surplus
// ones hidden, and the strip is sized again.
void LevelSelection::applyRecord() {
  const Data* d = record();
  auto* panel = contentPanel.get();
  if (!d || !panel) return;
  const int levels = d->totalLevels;
  // Counts hidden thumbnails too, so those hidden earlier are used again before new ones are made.
  const auto built = static_cast<int>(childCount(panel));
  if (built < levels && levelThumbTemplate) {
    for (int i = built; i < levels; ++i) {
      eng::GameObject* thumb = world().instantiate(levelThumbTemplate, &panel->transform());
      thumb->setName(thumbName(i));
      auto* tp = thumb->getComponent<LevelThumbPanel>();
      if (!tp) continue;
      if (auto* t = tp->levelNumber.get()) t->text = thumb->name();
      if (auto* b = tp->button.get()) b->onClick.addListener([tp, i] { tp->playLevel(i); });
    }
  }
  const auto now = static_cast<int>(childCount(panel));
  // True when thumbnails were added or when there are more than levels: 20 built for 15 levels
  // adds none but still needs a shorter strip.
  if (now != built || built != levels) {
    // Set to zero first because sizeStrip() adds to the width it finds.
    panel->setSizeDelta({0, panel->rect().height});
    sizeStrip(levels);
  }
  for (int i = 0; i < now; ++i) {
    eng::GameObject* thumb = thumbAt(i);
    // Works both ways: surplus thumbnails are hidden, and they come back if the record has more
    // levels again.
    thumb->setActive(i < levels);
    if (i >= levels) continue;
    if (i < d->currentLevel)
      completedThumb(*thumb);
    else if (i == d->currentLevel)
      currentThumb(*thumb);
    else
      lockedThumb(*thumb);
    // Completed levels stay playable, and so does the current one; only those beyond it are
    // disabled.
    if (auto* b = thumb->getComponent<eng::ui::Button>()) b->interactable = i <= d->currentLevel;
    if (auto* tp = thumb->getComponent<LevelThumbPanel>()) {
      tp->giveRewardedText(i);
      tp->showBestTime(i);
    }
  }
}

// Returns nullptr for a negative index or one past the end; unlockNextThumb() relies on this at
// both ends of the strip.
eng::GameObject* LevelSelection::thumbAt(int index) const {
  auto* panel = contentPanel.get();
  if (!panel || index < 0) return nullptr;
  return childAt(panel->gameObject(), static_cast<size_t>(index));
}

void LevelSelection::completedThumb(eng::GameObject& thumb) {
  const Data* d = record();
  // Without a record the colours come from a default UIData.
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
  if (auto* t = freeModeUnlocksAt.get())
    t->text = upperCaseAscii("Unlocks at Level ") + generalNumber(Data::freeModeUnlocksAt + 1);
  if (auto* t = freeModeReward.get()) t->text = "$" + MyUtils::toString(d->moneyConversion(d->freeModeLevel.reward));
  // Index 3 is level 4, one below the number the tile shows.
  const bool open = d->currentLevel >= 3;
  // Opposite conditions, so just one of the two buttons is shown when both exist.
  if (auto* b = freeModeLockedButton.get()) b->gameObject().setActive(!open);
  if (auto* b = freeModeUnlockedButton.get()) b->gameObject().setActive(open);
}

// Sets only which buttons can be pressed; the looks were given when the thumbnails were made.
void LevelSelection::updateThumbs() {
  const Data* d = record();
  auto* panel = contentPanel.get();
  if (!d || childCount(panel) == 0) return;
  for (int i = 0; i < d->totalLevels; ++i)
    if (auto* thumb = thumbAt(i))
      if (auto* button = thumb->getComponent<eng::ui::Button>()) button->interactable = i <= d->currentLevel;
  autoScroll();
}

void LevelSelection::autoScroll() {
  const Data* d = record();
  auto* scroll = scrollRect.get();
  if (!d || !scroll || childCount(contentPanel.get()) == 0) return;
  // With 20 levels, indices 0 to 2 go to the start, 3 to 16 to their share of the strip (3 gives
  // 0.15, 16 gives 0.8), and from 17 on to the end. Each branch stores scrollPercent too, so the
  // arrows continue from there.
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

// The argument is the completed level's number counted from 1, which is also the index of the next
// one: 5 marks thumbnail 4 ("05") completed and thumbnail 5 ("06") current. After the last level
// there is no next thumbnail and that part is skipped. The record must already be advanced, since
// the two calls at the end read currentLevel from it.
void LevelSelection::unlockNextThumb(int completedIndex) {
  if (auto* done = thumbAt(completedIndex - 1)) completedThumb(*done);
  if (auto* next = thumbAt(completedIndex)) {
    currentThumb(*next);
    if (auto* button = next->getComponent<eng::ui::Button>()) button->interactable = true;
  }
  updateFreeMode();
  autoScroll();
}

// Near an edge a step jumps to that edge without touching scrollPercent, so the next step the
// other way starts from the position stored before the jump.
void LevelSelection::scrollLeft() {
  auto* scroll = scrollRect.get();
  if (!scroll) return;
  const float p = scrollPercent * 100.0f;
  if (p <= scrollLimit) {
    ScrollRectExtensions::ScrollToTop(*scroll);
    return;
  }
  // Cannot fall below 0: p is above three thumbnails here and loses only one. With an offset of 9,
  // 50 becomes 41.
  scrollPercent = (p - offset) / 100.0f;
  ScrollRectExtensions::ScrollToPercent(*scroll, scrollPercent);
  eng::analytics::customEvent("LevelSelection::scrollLeft()");
}

void LevelSelection::scrollRight() {
  auto* scroll = scrollRect.get();
  if (!scroll) return;
  const float p = scrollPercent * 100.0f;
  // With a limit of 27 and an offset of 9, a step from 70 goes to 79, and the next one, being past
  // 73, jumps to the end. scrollPercent stays at 0.79, so a step left then lands on 0.70.
  if (p >= 100.0f - scrollLimit) {
    ScrollRectExtensions::ScrollToBottom(*scroll);
    return;
  }
  scrollPercent = (p + offset) / 100.0f;
  ScrollRectExtensions::ScrollToPercent(*scroll, scrollPercent);
  eng::analytics::customEvent("LevelSelection::scrollRight()");
}

void LevelSelection::freeModeLocked() {
  eng::analytics::customEvent("LevelSelection::freeModeLocked()");
  if (auto* s = SoundManager::instance.get()) s->locked();
  if (auto* m = CustomMessage::instance.get())
    m->show("LOCKED", "Unlocks at Level " + generalNumber(Data::freeModeUnlocksAt + 1), false, false);
}

void LevelSelection::freeModeUnlocked() {
  if (loading()) return;  // a level is already starting
  eng::analytics::customEvent("LevelSelection::freeModeUnlocked() - Playing");
  startFreeMode();
}

void LevelSelection::_moreGames() {
  eng::analytics::customEvent("LevelSelection::moreGames()");
  if (auto* stub = StubManager::instance.get()) stub->moreGames();
}
