// The shape every long-lived screen shares: a visible flag mirrored onto the screen object's
// active state, show() that does nothing when already shown, close(playSound) with the tap
// sound only when asked and when the sound manager exists, and refresh(). Screens start hidden:
// their initialisation ends with close(false).
#pragma once

#include "src/app/manager.h"
#include "src/app/sound_manager.h"

template <class T>
class Screen : public Manager<T> {
 public:
  bool isVisible = false;

  virtual void show() {
    if (isVisible) return;
    isVisible = true;
    refresh();
  }
  virtual void close(bool playSound) {
    if (playSound)
      if (auto* s = SoundManager::instance.get()) s->tap();
    isVisible = false;
    refresh();
  }
  void refresh() { this->gameObject().setActive(isVisible); }

 protected:
  void initialise() override { close(false); }
};
