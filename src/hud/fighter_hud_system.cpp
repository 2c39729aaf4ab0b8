#include "src/hud/fighter_hud_system.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "src/hud/hud_math.h"
#include "src/level/player_controller.h"

namespace {

// Writes a whole number into a label, rounded half away from zero ("0" number format), only
// when it reads differently. Short numbers fit the string's own buffer, so a frame allocates
// nothing; to_chars writes the same digits as printf's "%ld" at a fraction of its cost.
void writeWhole(eng::ui::Text* t, long v) {
  if (!t) return;
  char buf[24];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
  const std::string_view digits(buf, static_cast<size_t>(r.ptr - buf));
  if (t->text != digits) t->text = digits;
}

long roundAway(float v) { return std::lround(v); }

}  // namespace

void FighterHUDSystem::awake() {
  cockpitHUDInfo.HlineTextArray.clear();
  if (auto* p = cockpitHUDInfo.hLinesParent.get())
    p->gameObject().getComponentsInChildren(cockpitHUDInfo.HlineTextArray);
}

void FighterHUDSystem::onFirstFrame() {
  PlayerController* player = PlayerController::instance.get();
  if (!player) {
    gameObject().setActive(false);
    return;
  }
  gameObject().setActive(true);
  jetFighter = &player->gameObject();
  mainCamera = eng::Camera::main();
  m_FighterLastFramePos = player->transform().position();
  cockpitHUDInfo.HlinesFullDegreeValue = 125;
  cockpitHUDInfo.HLinesOneDegreeValue = 125.0f / 90.0f;
  cockpitHUDInfo.DirectionStepPerDegreeDistance = 0.25f;
}

void FighterHUDSystem::fixedUpdate() {
  eng::GameObject* jet = jetFighter.get();
  if (!jet) return;
  const eng::Vec3 p = jet->transform().position();
  m_FighterVelocity = (p - m_FighterLastFramePos) / world().time().deltaTime;
  m_FighterLastFramePos = p;
}

void FighterHUDSystem::update() {
  if (!jetFighter) return;
  UpdateSpeedAndAlt();
  Update_FPV_HUD();
  UpdateCockpitHUD();
}

void FighterHUDSystem::UpdateSpeedAndAlt() {
  const eng::Transform& jet = jetFighter->transform();
  // Only the part along the nose counts: sideways and vertical drift are not airspeed.
  const float speed = jet.inverseTransformDirection(m_FighterVelocity).z * eng::math::kMpsToKmh;
  writeWhole(speedAndAltInfo.speedText.get(), roundAway(speed));
  writeWhole(speedAndAltInfo.altText.get(), roundAway(jet.position().y));
}

void FighterHUDSystem::Update_FPV_HUD() {
  eng::Camera* cam = HUD_Camera.get();
  eng::GameObject* canvasObj = HUDCanvas.get();
  eng::ui::RectTransform* marker = vectorHUDInfo.vector.get();
  eng::ui::RectTransform* panel = vectorHUDInfo.vectorPanel.get();
  if (!cam || !canvasObj || !marker || !panel) return;
  if (m_canvasObject.get() != canvasObj) {  // looked up again only when the canvas object changes
    m_canvasObject = canvasObj;
    m_canvas = canvasObj->getComponent<eng::ui::Canvas>();
  }
  const eng::ui::Canvas* canvas = m_canvas.get();
  if (!canvas) return;
  const eng::Transform& jet = jetFighter->transform();
  // The direction of travel in the plane's own frame, laid out next to the canvas as if it were
  // a world direction: the HUD camera looks along world forward, so "straight along the nose"
  // lands on the middle of the canvas and drift right or up moves the marker right or up.
  const eng::Vec3 d = eng::math::normalize(jet.inverseTransformDirection(m_FighterVelocity * eng::math::kMpsToKmh));
  const eng::Vec2 local =
      hud::flightPathMarkerPoint(d, glm::inverse(cam->transform().rotation()), canvas->planeDistance,
                                 vectorHUDInfo.vectorSensitive, cam->fieldOfView, canvas->size().y);
  // The panel's own pose in the canvas (it fills it: usually none at all).
  const eng::Transform& pt = panel->transform();
  eng::Vec3 inPanel(local, 0.0f);
  if (pt.parent() == &canvasObj->transform()) {
    inPanel = glm::inverse(pt.localRotation()) * (inPanel - pt.localPosition());
    const eng::Vec3 s = pt.localScale();
    if (s.x != 0.0f && s.y != 0.0f) inPanel = {inPanel.x / s.x, inPanel.y / s.y, inPanel.z};
  }
  marker->setAnchoredPosition({inPanel.x, inPanel.y});
}

void FighterHUDSystem::UpdateCockpitHUD() {
  eng::GameObject* panel = cockpitHUDInfo.cockpitPanel.get();
  if (!isInCockpit) {
    if (panel && panel->activeInHierarchy()) panel->setActive(false);
    return;
  }
  if (panel && !panel->activeSelf()) panel->setActive(true);
  const eng::Transform& jet = jetFighter->transform();
  const float planeRoll = jet.eulerAngles().z;

  if (auto* parent = cockpitHUDInfo.hLinesParent.get()) {
    const eng::Camera* cam = mainCamera.get();
    const float camRoll = cam ? cam->transform().eulerAngles().z : 0.0f;
    const eng::Vec3 e = parent->transform().localEulerAngles();
    parent->transform().setLocalEulerAngles({e.x, e.y, -camRoll});
  }
  // Each label turns by the plane's roll on top of the frame's counter-roll, so in the cockpit
  // view (the camera rolls with the plane) the numbers stay upright on screen.
  for (eng::ui::Text* label : cockpitHUDInfo.HlineTextArray) {
    eng::Transform& t = label->transform();
    const eng::Vec3 e = t.localEulerAngles();
    t.setLocalEulerAngles({e.x, e.y, planeRoll});
  }
  const eng::Vec3 fwd = jet.forward();
  if (auto* strip = cockpitHUDInfo.hLinesChild.get()) {
    const eng::Vec3 lp = strip->transform().localPosition();
    const float y = hud::ladderOffset(fwd, cockpitHUDInfo.HLinesOneDegreeValue, cockpitHUDInfo.HlinesFullDegreeValue);
    strip->transform().setLocalPosition({lp.x, y, lp.z});
  }
  m_Heading = hud::heading(fwd);
  // Ties round to the even neighbour; from 359.5 on the label reads "360".
  writeWhole(cockpitHUDInfo.directionText.get(), static_cast<long>(eng::math::roundHalfEven(m_Heading)));
  for (size_t i = 0; i < cockpitHUDInfo.DirectionSteps.size(); ++i) {
    eng::ui::RectTransform* mark = cockpitHUDInfo.DirectionSteps[i].get();
    if (!mark) continue;
    const float x =
        hud::tapeMarkX(static_cast<float>(i) * 90.0f, m_Heading, cockpitHUDInfo.DirectionStepPerDegreeDistance);
    mark->setAnchoredPosition({x, mark->anchoredPosition().y});
  }
}

void HUDVector::onFirstFrame() {
  vector = world().findWithTag("Vector");
  if (auto* v = vector.get()) v->setActive(false);
}
