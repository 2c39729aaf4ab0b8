// A full-screen cover put over the game while an interstitial advertisement starts.
#pragma once

#include "src/app/manager.h"

class AdOverlay : public Manager<AdOverlay> {
 public:
  void show() {
    if (!gameObject().activeInHierarchy()) gameObject().setActive(true);
  }
  void close() {
    if (gameObject().activeInHierarchy()) gameObject().setActive(false);
  }

 protected:
  void initialise() override { close(); }
};
