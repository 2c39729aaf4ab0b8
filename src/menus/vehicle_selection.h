// Plane selection: browse the planes and choose the one to fly, then on to level selection.
#pragma once

#include <cstdint>

#include "engine/ui/selectable.h"
#include "src/app/screen.h"

class VehicleSelection : public Screen<VehicleSelection> {
 public:
  std::int32_t tempVehicleIndex = 0;                   // the plane being shown; kept while closed
  eng::Ref<eng::ui::Button> selectButton, backButton;  // set with the content

  void onFirstFrame() override;   // first activation: binds the buttons
  void show() override;           // the UI layer becomes VehicleSelection
  void select();                  // choose the shown plane, save, level selection
  void showRewardedVideo();       // asks for a rewarded advertisement
  void rewardedVideoCompleted();  // + Data::rewardedCoins ($600K), saved, purchase sound

 protected:
  void initialise() override;

 private:
  void back();
};
