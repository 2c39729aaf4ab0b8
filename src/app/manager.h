// The single-instance pattern of the long-lived managers and screens.
//
// Each class has a class-wide `instance`, a weak handle, so a manager destroyed with its world
// reads as absent. makeInstance() runs when the object is created (awake): a second copy
// destroys its whole object at once and stops, before its own initialisation; the first
// becomes `instance`, is kept across scene loads and runs initialise().
//
//   class SoundManager : public Manager<SoundManager> { void initialise() override; ... };
//   if (auto* s = SoundManager::instance.get()) s->tap();
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

template <class T>
class Manager : public eng::Component {
 public:
  static inline eng::Ref<T> instance;

  void awake() override { makeInstance(); }

  void makeInstance() {
    T* self = static_cast<T*>(this);
    if (T* live = instance.get(); live && live != self) {
      world().destroy(&gameObject());
      return;
    }
    instance = self;
    world().dontDestroyOnLoad(&gameObject());
    initialise();
  }

 protected:
  // The class's own set-up after registering (load the record, close the screen ...).
  virtual void initialise() {}
};
