/*
 * Lets the player browse, unlock and select planes. tempVehicleIndex is the plane on display and
 * the record's currentVehicleIndex the chosen one: the arrows move only the first, while select()
 * and unlock() copy it into the record and save. updateVehicles() derives models, info panels,
 * arrows and buttons from the index and the record, so browsing and unlocking call it after their
 * change.
 */
#include "src/menus/vehicle_selection.h"

#include <algorithm>

#include "engine/core/analytics.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "src/app/sound_manager.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "src/menus/custom_message.h"
#include "src/menus/level_selection.h"
#include "src/menus/my_utils.h"
#include "src/menus/shop.h"
#include "src/menus/vehicle_selection_parts.h"
#include "src/services/stub_manager.h"

namespace {

Data* record() {
  auto* store = DataManager::instance.get();
  return store ? &store->data : nullptr;
}

// Makes an arrow (in)active and tints its image, only when its state changes.
void setArrow(eng::ui::Button* arrow, bool on) {
  if (!arrow || arrow->interactable == on) return;
  arrow->interactable = on;
  // The tint goes to the first child's image; a button without children still changes its state.
  const auto& children = arrow->gameObject().transform().children();
  if (children.empty()) return;
  if (auto* image = children.front()->gameObject().getComponent<eng::ui::Image>())
    image->color = eng::Color(1, 1, 1, on ? 0.88f : 0.45f);
}

// Takes an amount in record units and converts it for display; without a record the fixed
// Data::coinValue factor stands in for moneyConversion().
std::string money(double recordAmount) {
  const Data* d = record();
  return "$" + MyUtils::toString(d ? d->moneyConversion(recordAmount) : recordAmount * Data::coinValue);
}

void tellCamera(int index) {
  if (auto* c = SelectionCamera::instance.get()) c->updatePivot(index);
}

}  // namespace

void VehicleSelection::initialise() {
  // The recorded index is taken as it is; updateVehicles() brings it into range before a plane is
  // shown.
  if (const Data* d = record()) tempVehicleIndex = d->currentVehicleIndex;
  close(false);
}

void VehicleSelection::onFirstFrame() {
  if (auto* b = previousVehicleButton.get()) b->onClick.addListener([this] { previousVehicle(); });
  if (auto* b = nextVehicleButton.get()) b->onClick.addListener([this] { nextVehicle(); });
  if (auto* b = selectButton.get()) b->onClick.addListener([this] { select(); });
  if (auto* b = unlockButton.get()) b->onClick.addListener([this] { unlock(); });
  if (auto* t = rewardText.get()) t->text = money(Data::rewardedCoins);
  if (auto* b = rewardedButton.get()) b->onClick.addListener([this] { showRewardedVideo(); });
  if (auto* b = shopButton.get())
    b->onClick.addListener([] {
      if (auto* s = Shop::instance.get()) s->show();
    });
  // Points the camera at the starting plane; after this it is told only when an arrow press
  // changes the index.
  tellCamera(tempVehicleIndex);
}

void VehicleSelection::show() {
  if (isVisible) return;
  if (auto* ui = UIManager::instance.get()) ui->updateUI(UILayer::VehicleSelection);
  // Loaded only from another scene, so moving between menu screens does not reload the menu.
  if (world().activeSceneName() != "Menu") world().loadScene("Menu");
  updateVehicles();
  isVisible = true;
  refresh();
}

// The smaller of the two counts, so an index below it is valid in both lists: 6 models and 5
// records give 5. Without a record it is 0.
int VehicleSelection::planeCount() const {
  const Data* d = record();
  return d ? static_cast<int>(std::min(vehicles.size(), d->vehicles.size())) : 0;
}

void VehicleSelection::previousVehicle() {
  eng::analytics::customEvent("VehicleSelection::previousVehicle()");
  eng::log::debug("VehicleSelection::previousVehcile()");
  // The list does not wrap. The event is already sent by now, so a press at the first plane is
  // reported but moves nothing and makes no sound.
  if (tempVehicleIndex - 1 < 0) return;
  --tempVehicleIndex;
  updateVehicles();
  tellCamera(tempVehicleIndex);
  if (auto* s = SoundManager::instance.get()) s->tap();
}

void VehicleSelection::nextVehicle() {
  eng::analytics::customEvent("VehicleSelection::nextVehicle()");
  eng::log::debug("VehicleSelection::nextVehcile()");
  // With 5 planes, index 4 is the last; with none, planeCount() is 0 and this returns as well.
  if (tempVehicleIndex + 1 >= planeCount()) return;
  ++tempVehicleIndex;
  updateVehicles();
  tellCamera(tempVehicleIndex);
  if (auto* s = SoundManager::instance.get()) s->tap();
}

void VehicleSelection::updateVehicles() {
  const Data* d = record();
  const int n = planeCount();
  // Leaving on 0 planes also protects the clamp below, whose upper bound would be -1, under its
  // lower bound.
  if (!d || n == 0) return;
  // A record repaired or shortened since the index was taken still shows a plane it has.
  tempVehicleIndex = std::clamp(tempVehicleIndex, 0, n - 1);
  const int i = tempVehicleIndex;
  // Runs over all models, not just the first n, so those without a record entry are hidden too.
  for (size_t k = 0; k < vehicles.size(); ++k) {
    if (auto* v = vehicles[k].get()) v->setActive(static_cast<int>(k) == i);
    if (k < vehicleInfos.size())
      if (auto* info = vehicleInfos[k].get()) info->setActive(static_cast<int>(k) == i);
  }
  // Tested first for the sake of a single plane: i is 0 and n > 1 is false, so both arrows go off.
  // The next branch would turn the previous arrow on.
  if (i <= 0) {
    setArrow(previousVehicleButton.get(), false);
    setArrow(nextVehicleButton.get(), n > 1);
  } else if (i >= n - 1) {
    setArrow(previousVehicleButton.get(), true);
    setArrow(nextVehicleButton.get(), false);
  } else {
    setArrow(previousVehicleButton.get(), true);
    setArrow(nextVehicleButton.get(), true);
  }
  const Vehicle& v = d->vehicles[static_cast<size_t>(i)];
  if (!v.isunlocked)
    if (auto* t = unlockButtonText.get()) t->text = money(v.price);
  // Ownership decides which of the two buttons is there, so a plane offers either unlock or
  // select.
  if (auto* b = unlockButton.get()) b->gameObject().setActive(!v.isunlocked);
  if (auto* b = selectButton.get()) b->gameObject().setActive(v.isunlocked);
}

void VehicleSelection::select() {
  eng::log::debug("VehicleSelection::select()");
  if (auto* store = DataManager::instance.get()) {
    // Relies on updateVehicles() having hidden the select button on a locked plane.
    store->data.currentVehicleIndex = tempVehicleIndex;
    store->Save();
  }
  close(true);
  if (auto* l = LevelSelection::instance.get()) l->show();
}

void VehicleSelection::unlock() {
  eng::log::debug("VehicleSelection::unlock()");
  auto* store = DataManager::instance.get();
  if (!store || tempVehicleIndex < 0 || tempVehicleIndex >= planeCount()) return;
  Data& d = store->data;
  Vehicle& v = d.vehicles[static_cast<size_t>(tempVehicleIndex)];
  // A plane already owned is never paid for again (a second tap before the buttons change).
  if (v.isunlocked) return;
  if (v.price <= d.totalCoins) {
    // Both in record units: an exact match buys and leaves exactly 0.
    d.totalCoins = std::max(0.0, d.totalCoins - v.price);
    v.isunlocked = true;
    // Buying also chooses the plane. Payment, ownership and choice are all set before the one
    // Save(), so they are stored together.
    d.currentVehicleIndex = tempVehicleIndex;
    store->Save();
    // Must follow the change of isunlocked, since it swaps the unlock button for the select
    // button.
    updateVehicles();
    eng::log::debug("VehicleSelection - Vehicle unlocked");
    eng::analytics::customEvent("VehicleSelection::unlock() -- Vehicle unlocked, Vehicle Index = " +
                                std::to_string(d.currentVehicleIndex));
    return;
  }
  if (auto* s = SoundManager::instance.get()) s->locked();
  // The message names the shortfall, not the price: a price of 500 with 350 coins converts the
  // missing 150.
  if (auto* m = CustomMessage::instance.get())
    m->show("NO MONEY", "You need $" + MyUtils::toString(d.moneyConversion(v.price - d.totalCoins)) + " more", false,
            false);
  eng::analytics::customEvent("VehicleSelection::unlock() -- No money to buy vehicle (Index) = " +
                              std::to_string(tempVehicleIndex));
}

void VehicleSelection::showRewardedVideo() {
  eng::analytics::customEvent("[R-AD] VehicleSelection Rewarded Ad Request");
  if (auto* stub = StubManager::instance.get())
    if (auto* ads = stub->ads.get()) ads->showRewardedVideo();
}

// Adds the same Data::rewardedCoins that onFirstFrame() put on the reward label, then saves.
// showRewardedVideo() only requests the video and pays nothing.
void VehicleSelection::rewardedVideoCompleted() {
  if (auto* store = DataManager::instance.get()) {
    store->data.totalCoins += Data::rewardedCoins;
    store->Save();
  }
  if (auto* s = SoundManager::instance.get()) s->buy();
}
