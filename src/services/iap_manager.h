// The purchase manager: starts the platform's purchasing with the game's seven products.
// Reached as StubManager::instance->iap.
#pragma once

#include "src/app/manager.h"

class IapManager : public Manager<IapManager> {
 protected:
  void initialise() override;
};
