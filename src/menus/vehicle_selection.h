// Plane selection: browse the planes one at a time as turning models, buy a locked one with
// money, choose an owned one and go on to level selection. The rewarded-advertisement button
// pays Data::rewardedCoins; the shop button opens the shop.
//
// `vehicles` holds one display model per entry of Data.vehicles, in the same order, children of
// this screen's object, so they are seen only while the screen is. `vehicleInfos` are the
// matching name-and-figures panels, shown with their model. Each arrow button has an image as
// its first child, dimmed while the arrow is inert.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "src/app/screen.h"

class VehicleSelection : public Screen<VehicleSelection> {
 public:
  // Set with the content.
  std::vector<eng::Ref<eng::GameObject>> vehicles;
  std::vector<eng::Ref<eng::GameObject>> vehicleInfos;
  eng::Ref<eng::ui::Button> previousVehicleButton, nextVehicleButton;
  eng::Ref<eng::ui::Button> selectButton, unlockButton, rewardedButton, shopButton;
  eng::Ref<eng::ui::Text> unlockButtonText, rewardText;

  std::int32_t tempVehicleIndex = 0;  // the plane being shown; kept while closed

  void onFirstFrame() override;   // first activation: binds the buttons, the reward text
  void show() override;           // the UI layer becomes VehicleSelection
  void previousVehicle();         // one plane back (nothing at the first)
  void nextVehicle();             // one plane on (nothing at the last)
  void updateVehicles();          // the shown model, the arrows, select or the price
  void select();                  // choose the shown plane, save, level selection
  void unlock();                  // buy the shown plane, or "NO MONEY"
  void showRewardedVideo();       // asks for a rewarded advertisement
  void rewardedVideoCompleted();  // + Data::rewardedCoins ($600K), saved, purchase sound

 protected:
  void initialise() override;

 private:
  int planeCount() const;  // the display models that have a plane record
};
