// The dashboard speed read-out: measures the player plane's ground speed every physics step
// and, while enabled and given a label, writes it as whole km/h followed by " KMH".
//
// The measuring does not depend on the read-out being enabled: the controls manager drives it
// every step from the level's first, so the engine loudness follows the plane's real speed even
// while the on-screen controls (and the read-out) are still switched off.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"

class DashboardSpeedDisplay : public eng::Component {
 public:
  eng::Ref<eng::ui::Text> label;  // none: measure only

  float getSpeed() const { return m_Speed; }  // km/h, the last measured value

  void measure();            // one physics step: the plane's movement since the last one
  void onEnable() override;  // writes the current speed at once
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
