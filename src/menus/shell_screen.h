// A screen whose own contents are still to come: the shared screen shape plus a close button
// bound at creation, so the player always has a way out of it.
#pragma once

#include "engine/ui/selectable.h"
#include "src/app/screen.h"

template <class T>
class ShellScreen : public Screen<T> {
 public:
  eng::Ref<eng::ui::Button> closeButton;  // set with the content

 protected:
  void initialise() override {
    if (auto* b = closeButton.get()) b->onClick.addListener([this] { onCloseButton(); });
    Screen<T>::initialise();
  }
  virtual void onCloseButton() { this->close(true); }
};
