// Cockpit and flight-path HUD: speed and altitude read-outs, the flight-path marker and, in the
// cockpit view, the pitch ladder, the heading and the heading tape. It only watches the player
// plane's position and orientation; it never talks to the flight model.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

class FighterHUDSystem : public eng::Component {
 public:
  struct VectorHUDInfo {
    eng::Ref<eng::ui::RectTransform> vector;       // the flight-path marker
    eng::Ref<eng::ui::RectTransform> vectorPanel;  // the marker is placed in its local space
    float vectorSensitive = 15;                    // world units from the canvas to project at
  };
  struct SpeedAndAltInfo {
    eng::Ref<eng::ui::Text> speedText;
    eng::Ref<eng::ui::Text> altText;
  };
  struct CockpitHUDInfo {
    eng::Ref<eng::GameObject> cockpitPanel;
    eng::Ref<eng::ui::RectTransform> hLinesParent;  // ladder frame: turned against the camera roll
    eng::Ref<eng::ui::RectTransform> hLinesChild;   // ladder strip: slid with pitch
    std::vector<eng::ui::Text*> HlineTextArray;     // the ladder's labels, gathered when created
    float HLinesOneDegreeValue = 0;
    float HlinesFullDegreeValue = 0;
    std::vector<eng::Ref<eng::ui::RectTransform>> DirectionSteps;  // mark i = bearing i x 90
    eng::Ref<eng::ui::Text> directionText;
    float DirectionStepPerDegreeDistance = 0;
  };

  eng::Ref<eng::Camera> HUD_Camera;
  eng::Ref<eng::GameObject> HUDCanvas;
  VectorHUDInfo vectorHUDInfo;
  SpeedAndAltInfo speedAndAltInfo;
  CockpitHUDInfo cockpitHUDInfo;
  eng::Ref<eng::GameObject> jetFighter;
  eng::Ref<eng::Camera> mainCamera;
  bool isInCockpit = false;
  eng::Vec3 m_FighterLastFramePos{0.0f};
  eng::Vec3 m_FighterVelocity{0.0f};

  void awake() override;
  void onFirstFrame() override;
  void fixedUpdate() override;
  void update() override;

  void UpdateSpeedAndAlt();
  void Update_FPV_HUD();
  void UpdateCockpitHUD();

  // The heading of the last cockpit update, before rounding (for tests and the autopilot).
  float heading() const { return m_Heading; }

 private:
  float m_Heading = 0;
  eng::Ref<eng::GameObject> m_canvasObject;  // HUDCanvas when m_canvas was looked up
  eng::Ref<eng::ui::Canvas> m_canvas;
};

// Hides the object tagged "Vector" when the scene starts (in the HUD content, the marker's empty
// layout guide; the marker itself stays shown).
class HUDVector : public eng::Component {
 public:
  eng::Ref<eng::GameObject> vector;
  void onFirstFrame() override;
};
