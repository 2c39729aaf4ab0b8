// The settings popup, over the menus (top bar) or over a running level (pause dialog).
#pragma once

#include "src/app/sound_manager.h"
#include "src/menus/shell_screen.h"

class Settings : public ShellScreen<Settings> {
 public:
  void show() override {
    if (isVisible) return;
    if (auto* s = SoundManager::instance.get()) s->tap();
    isVisible = true;
    refresh();
  }
};
