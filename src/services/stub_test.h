// The developer scene "Stub Test": one button per store service, each calling the service
// directly through the managers the boot sequence made. The coins label follows the money.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "src/app/manager.h"

class StubTest : public eng::Component {
 public:
  // Set with the scene, in this order.
  eng::Ref<eng::ui::Text> coins;
  eng::Ref<eng::ui::Button> coinIncrementer, showBanner, hideBanner, interstitialAds, rewardedAds, manualRate, autoRate,
      share, removeAds, reset;

  void onFirstFrame() override;  // binds the ten buttons
  void update() override;        // the coins label shows the money as it is now
};
