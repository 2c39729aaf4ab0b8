#include "src/level/area_warning.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/game_view.h"
#include "src/level/player_controller.h"

namespace {

GameController* controller() {
  auto* gm = GameManager::instance.get();
  return gm ? gm->controller.get() : nullptr;
}

}  // namespace

AreaWarning::Reading AreaWarning::read(const eng::Vec3& p, const eng::Vec3& forward) const {
  const auto* box = getComponent<eng::BoxCollider>();
  if (!box) return {1e9f, 0.0f};
  // The volume is an upright box: its world centre and half sizes (the object is not rotated).
  const eng::Vec3 centre = transform().position() + box->center();
  const eng::Vec3 half = box->size() * 0.5f;
  const eng::Vec3 d = p - centre;
  const float side = std::min(half.x - std::abs(d.x), half.z - std::abs(d.z));
  const float ceiling = half.y - d.y;
  if (ceiling < side) return {ceiling, 180.0f};
  // Towards the middle, measured from the nose in the horizontal plane.
  const float toCentre = std::atan2(-d.x, -d.z);
  const float heading = std::atan2(forward.x, forward.z);
  // A bearing to the right of the heading is a clockwise (negative) turn on screen.
  return {side, -eng::math::deltaAngle(heading * eng::math::kRad2Deg, toCentre * eng::math::kRad2Deg)};
}

void AreaWarning::update() {
  GameView* view = GameView::instance.get();
  GameController* gc = controller();
  PlayerController* pc = PlayerController::instance.get();
  bool show = false;
  Reading r{0, 0};
  if (view && gc && pc && gc->attemptRunning() && gc->state == LevelState::Playing &&
      pc->gameObject().activeInHierarchy()) {
    r = read(pc->transform().position(), pc->transform().forward());
    show = r.distance < warningDistance && r.distance > 0.0f;
  }
  if (show)
    view->areaWarning(true, r.distance, r.arrowDegrees);
  else if (m_Shown && view)
    view->areaWarning(false, 0, 0);
  m_Shown = show;
}

void AreaWarning::onDisable() {
  if (!m_Shown) return;
  if (auto* view = GameView::instance.get()) view->areaWarning(false, 0, 0);
  m_Shown = false;
}
