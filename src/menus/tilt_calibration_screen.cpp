/*
 * Lets the player set the tilt neutral, dead zone and curve while an indicator shows the result.
 * update() stores raw angles in a ring of samples and moves the dot; reading() takes the neutral
 * off the raw angles, and response() passes that through the dead zone and curve. setNeutral()
 * checks the ring for steadiness before it stores anything. Changes are made on a copy of the
 * calibration and handed back through setTilt(), after which updateLabels() reads the preferences
 * again.
 */
#include "src/menus/tilt_calibration_screen.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "src/app/sound_manager.h"
#include "src/flight/tilt_response.h"

namespace {

using Korvane::FighterGame::kFullTiltAngle;
using Korvane::FighterGame::kMouseFullOffset;

void tap() {
  if (auto* s = SoundManager::instance.get()) s->tap();
}

void setText(const eng::Ref<eng::ui::Text>& t, const std::string& s) {
  if (auto* x = t.get()) x->text = s;
}

}  // namespace

void TiltCalibrationScreen::onFirstFrame() {
  const auto bind = [](const eng::Ref<eng::ui::Button>& b, std::function<void()> fn) {
    if (auto* x = b.get()) x->onClick.addListener(std::move(fn));
  };
  bind(neutralButton, [this] {
    tap();
    setNeutral();
  });
  bind(deadLess, [this] { stepDeadZone(-1.0f); });
  bind(deadMore, [this] { stepDeadZone(1.0f); });
  bind(curveLess, [this] { stepCurve(-0.5f); });
  bind(curveMore, [this] { stepCurve(0.5f); });
  bind(closeButton, [this] { close(true); });
  refresh();
}

void TiltCalibrationScreen::show() {
  if (isVisible) return;
  tap();
  // Samples from an earlier visit say nothing about how the device is held now, so the ring starts
  // empty.
  m_sampleCount = m_next = 0;
  isVisible = true;
  refresh();
  const bool device = world().input().hasTilt();
  setText(status, device ? "HOLD THE DEVICE AS YOU LIKE TO FLY LEVEL, THEN SET NEUTRAL"
                         : "NO TILT SENSOR: THE MOUSE STANDS IN - REST IT, THEN SET NEUTRAL");
  updateLabels();
}

// The mouse as angles: its offset for full deflection counts as full tilt, so one dead zone in
// degrees serves both.
eng::Vec2 TiltCalibrationScreen::rawAngles() const {
  const eng::Input& in = world().input();
  if (in.hasTilt()) return Korvane::FighterGame::tiltAngles(in.tilt());
  // Half the screen height is the unit on both axes; the floor of 1 prevents a division by zero on
  // a screen without height.
  const float half = std::max(1.0f, in.screenSize().y * 0.5f);
  const eng::Vec2 p = in.pointerPosition() / half;
  return {p.x / kMouseFullOffset * kFullTiltAngle, -p.y / kMouseFullOffset * kFullTiltAngle};
}

eng::Vec2 TiltCalibrationScreen::reading() const {
  const eng::Input& in = world().input();
  const TiltCalibration& cal = Preferences::of(world()).values().tilt;
  const eng::Vec2 a = rawAngles();
  if (in.hasTilt()) {
    const eng::Vec2 n = cal.captured ? cal.neutral : eng::Vec2(0, 0);
    return {eng::math::deltaAngle(n.x, a.x), eng::math::deltaAngle(n.y, a.y)};
  }
  const float half = std::max(1.0f, in.screenSize().y * 0.5f);
  // The stored pointer neutral is a share of the screen, so it is scaled by the current size
  // first. With none captured the centre counts: on 1920 x 1080 that is (960, 540), or about
  // (1.78, 1) in half heights.
  const eng::Vec2 np = (cal.captured ? cal.neutralPointer : eng::Vec2(0.5f, 0.5f)) * in.screenSize() / half;
  const eng::Vec2 n{np.x / kMouseFullOffset * kFullTiltAngle, -np.y / kMouseFullOffset * kFullTiltAngle};
  return a - n;
}

eng::Vec2 TiltCalibrationScreen::response() const {
  const TiltCalibration& cal = Preferences::of(world()).values().tilt;
  const eng::Vec2 r = reading();
  using Korvane::FighterGame::tiltResponse;
  return {tiltResponse(r.x, cal.deadZone, kFullTiltAngle, cal.curve),
          tiltResponse(r.y, cal.deadZone, kFullTiltAngle, cal.curve)};
}

bool TiltCalibrationScreen::setNeutral() {
  // Steady: every sample of the last half second within kSteadyDegrees of the newest.
  const eng::Vec2 now = rawAngles();
  // Only entries filled since show() are compared. One axis is enough to refuse: a sample 2.5
  // degrees off in x alone exceeds kSteadyDegrees.
  for (int i = 0; i < m_sampleCount; ++i) {
    const eng::Vec2 d = m_samples[i] - now;
    if (std::max(std::abs(d.x), std::abs(d.y)) > kSteadyDegrees) {
      setText(status, "HOLD STILL AND TRY AGAIN - THE NEUTRAL WAS KEPT");
      return false;
    }
  }
  Preferences& p = Preferences::of(world());
  TiltCalibration cal = p.values().tilt;
  const eng::Input& in = world().input();
  cal.captured = true;
  // The pointer is kept as a share of the screen, so it marks the same relative spot after a size
  // change.
  if (in.hasTilt())
    cal.neutral = now;
  else
    cal.neutralPointer = in.pointerPosition() / glm::max(in.screenSize(), eng::Vec2(1, 1));
  p.setTilt(cal);
  setText(status, "NEUTRAL SET");
  updateLabels();
  return true;
}

void TiltCalibrationScreen::stepDeadZone(float by) {
  tap();
  Preferences& p = Preferences::of(world());
  TiltCalibration cal = p.values().tilt;
  // Rounding keeps the dead zone in whole degrees: 3.4 stepped up by 1 becomes 4.
  cal.deadZone = std::round(cal.deadZone + by);
  p.setTilt(cal);
  updateLabels();
}

void TiltCalibrationScreen::stepCurve(float by) {
  tap();
  Preferences& p = Preferences::of(world());
  TiltCalibration cal = p.values().tilt;
  // Doubling, rounding and halving snaps the curve to steps of 0.5: 1.3 stepped up gives 1.8,
  // which is stored as 2.0.
  cal.curve = std::round((cal.curve + by) * 2.0f) / 2.0f;
  p.setTilt(cal);
  updateLabels();
}

void TiltCalibrationScreen::updateLabels() {
  const TiltCalibration& cal = Preferences::of(world()).values().tilt;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f DEG", static_cast<double>(cal.deadZone));
  setText(deadText, buf);
  // "LINEAR" has no conversion, so the extra argument is ignored. The margin above 1 absorbs float
  // error; 1.5 prints as "x1.5".
  std::snprintf(buf, sizeof buf, cal.curve <= 1.01f ? "LINEAR" : "x%.1f", static_cast<double>(cal.curve));
  setText(curveText, buf);
  if (auto* b = deadLess.get()) b->interactable = cal.deadZone > Preferences::kMinDeadZone;
  if (auto* b = deadMore.get()) b->interactable = cal.deadZone < Preferences::kMaxDeadZone;
  if (auto* b = curveLess.get()) b->interactable = cal.curve > Preferences::kMinCurve;
  if (auto* b = curveMore.get()) b->interactable = cal.curve < Preferences::kMaxCurve;
}

void TiltCalibrationScreen::update() {
  // Once the ring is full this overwrites the oldest sample. setNeutral() compares them all with a
  // fresh reading, so their order does not matter.
  m_samples[m_next] = rawAngles();
  m_next = (m_next + 1) % kSamples;
  m_sampleCount = std::min(kSamples, m_sampleCount + 1);
  // The indicator: the field spans full deflection each way; the dead-zone box its share.
  auto* f = field.get();
  const eng::ui::RectTransform* frt = f ? f->getComponent<eng::ui::RectTransform>() : nullptr;
  if (!frt) return;
  // Response runs from -1 to 1, so half the field is its scale: in a field 200 wide, a response of
  // 0.5 puts the dot at 50.
  const eng::Vec2 half = frt->sizeDelta() * 0.5f;
  if (auto* d = dot.get())
    if (auto* rt = d->getComponent<eng::ui::RectTransform>()) rt->setAnchoredPosition(response() * half);
  const float dz = Preferences::of(world()).values().tilt.deadZone / kFullTiltAngle;
  if (auto* z = deadZone.get())
    if (auto* rt = z->getComponent<eng::ui::RectTransform>()) rt->setSizeDelta(half * 2.0f * dz);
}
