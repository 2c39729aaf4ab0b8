// The dashboard speed read-out: measures the player plane's ground speed every physics step
// and, while enabled and given a label, writes it as whole km/h followed by " KMH".
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"

class DashboardSpeedDisplay : public eng::Component {
 public:
  eng::Ref<eng::ui::Text> label;  // none: measure only

  float getSpeed() const { return m_Speed; }  // km/h, the last measured value

  void onEnable() override;
  void fixedUpdate() override;
  void update() override;

 private:
  eng::GameObject* findPlane();

  eng::Ref<eng::GameObject> m_Plane;
  eng::Vec3 m_LastPos{0.0f};
  bool m_HasLast = false;
  float m_Speed = 0;
  long m_Shown = -1;
  eng::ui::Text* m_ShownOn = nullptr;
};
