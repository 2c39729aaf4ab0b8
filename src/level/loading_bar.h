// LoadingBar: fills a bar from empty to full over `seconds` of game time, starting afresh each
// time its object is shown, so the short loading cover of a level never looks frozen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

class LoadingBar : public eng::Component {
 public:
  eng::Ref<eng::ui::Image> fill;  // a Filled image
  float seconds = 1.0f;

  void onEnable() override {
    m_elapsed = 0;
    apply();
  }
  void update() override;

 private:
  void apply();
  float m_elapsed = 0;
};
