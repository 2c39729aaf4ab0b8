// CustomMessage: the alert popup, a modal box with a title, a text and a close button over any
// screen. It closes by itself after 3 seconds, or, in its pausing form, freezes the game (through
// the pause dialog's time freeze) until the player closes it. Long-lived, created at boot.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "src/app/manager.h"

class CustomMessage : public Manager<CustomMessage> {
 public:
  eng::Ref<eng::ui::Text> title;
  eng::Ref<eng::ui::Text> text;
  eng::Ref<eng::ui::Image> tapImage;  // "tap to continue": the pausing form only
  eng::Ref<eng::ui::Button> closeButton;

  void show(const std::string& message, bool isPause);  // titled "ALERT"
  void show(const std::string& titleText, const std::string& message, bool isPause, bool isGameplay);
  void close(bool playSound, bool isGameplay);

 protected:
  void initialise() override;

 private:
  void present(const std::string& titleText, const std::string& message, bool isPause);
  eng::Routine autoClose();
};
