// The shop popup over plane selection: the six money packs.
#pragma once

#include "src/app/sound_manager.h"
#include "src/menus/shell_screen.h"

class Shop : public ShellScreen<Shop> {
 public:
  void show() override {
    if (isVisible) return;
    if (auto* s = SoundManager::instance.get()) s->tap();
    isVisible = true;
    refresh();
  }
};
