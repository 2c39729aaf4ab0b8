// The store-services manager: makes the advertising and purchase managers and holds the
// references through which the rest of the game reaches them.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "src/app/manager.h"
#include "src/services/ad_manager.h"
#include "src/services/iap_manager.h"

class StubManager : public Manager<StubManager> {
 public:
  eng::Template adsTemplate, iapTemplate;  // set with the content
  eng::Ref<AdManager> ads;
  eng::Ref<IapManager> iap;

  void popup(const std::string& message);  // logs it and shows a native alert titled "Alert"

 protected:
  void initialise() override;  // makes whichever of the two does not exist yet
};
