// Which screen is in front. The sound manager, the settings screen and the top bar's back
// button decide by it.
#pragma once

#include "src/app/manager.h"
#include "src/data/enums.h"

class UIManager : public Manager<UIManager> {
 public:
  UILayer currentLayer = UILayer::Main;

  void updateUI(UILayer layer);  // logs "UIManager.updateUI=<layer name>"
};
