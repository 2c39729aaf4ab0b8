// Notification: one toast slot of the in-level notifications. The slot's object carries the
// background image; `text` is its label. The manager drives the slots; notify() is the slot's
// own self-fading form, offered to content.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/graphic.h"

class Notification : public eng::Component {
 public:
  static constexpr float kRestAlpha = 0.78f;

  eng::Ref<eng::ui::Text> text;

  void notify(eng::ui::Text* label);  // stores the label, then fades out on its own
  void setAlpha(float a);             // background black and label white at alpha a
  float alpha() const;                // the background's alpha

 private:
  eng::Routine fadeOut();
};
