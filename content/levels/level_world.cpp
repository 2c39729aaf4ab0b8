/*
 * Turns a level number into a complete scene: the number fixes the style, the light, the obstacles
 * and which parts get built. The course is flown first and yields two lines: one shapes the
 * Landscape, the other is what placeObstacles measures clearance against. Ground, scenery,
 * obstacles, gates, traffic, planes, cameras and screens then follow in a fixed order. Obstacle
 * placement only computes positions and needs no World; building the objects is a separate step.
 * PathDistance makes the many clearance checks along the line cheap.
 */
#include "content/levels/level_world.h"

#include <cmath>

#include "content/hud/flight_hud.h"
#include "content/levels/course.h"
#include "content/levels/gates.h"
#include "content/levels/landscape.h"
#include "content/levels/plane_slots.h"
#include "content/levels/scenery.h"
#include "content/levels/traffic.h"
#include "content/levels/world_rng.h"
#include "content/screens/level/notifications.h"
#include "content/screens/level/radar_screen.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/render_scene.h"
#include "src/app/audio_listener_.h"
#include "src/level/area_warning.h"
#include "src/level/planar_shadow.h"
#include "src/level/plane_contacts.h"

namespace content::levels {

using eng::Color;
using eng::Vec3;

namespace {

LandscapeStyle styleFor(int n);

}  // namespace

LandscapeStyle landscapeStyle(int n) { return styleFor(n); }

namespace {

LandscapeStyle styleFor(int n) {
  LandscapeStyle s;
  // Level 1 gets 1000 + 7919 = 8919 and the free mode 1000. Changing this formula moves towns,
  // forests and obstacles in all the levels at once.
  s.seed = 1000u + static_cast<std::uint32_t>(n) * 7919u;
  s.hills = 90.0f + 14.0f * static_cast<float>(n);
  s.riverAngle = 35.0f * static_cast<float>(n);
  // Odd levels shift the river to one side and even ones to the other: level 3 gives 300 + 270 =
  // 570, level 4 gives -300.
  s.riverOffset = (n % 2 ? 1.0f : -1.0f) * (300.0f + 90.0f * static_cast<float>(n % 4));
  s.coast = n == 3 || n == 6 || n == 9 || n == 0;
  s.coastAngle = 90.0f * static_cast<float>(n % 4) + 30.0f;
  s.towns = 3 + n % 4;
  s.forests = 12 + n;
  return s;
}

void lightAndSky(eng::World& w, int n) {
  eng::RenderSettings& rs = eng::RenderScene::of(w).settings;
  // A clear midday early on, a hazier late afternoon in the last levels.
  const float t = static_cast<float>(n == 0 ? 3 : n) / 10.0f;
  rs.skyTopColor = eng::math::lerp(Color{0.20f, 0.45f, 0.85f, 1}, Color{0.28f, 0.38f, 0.66f, 1}, t);
  rs.skyHorizonColor = eng::math::lerp(Color{0.72f, 0.84f, 0.95f, 1}, Color{0.95f, 0.78f, 0.60f, 1}, t);
  // Fog takes the horizon's colour so that far ground fades into the sky without a visible edge.
  rs.fogColor = rs.skyHorizonColor;
  rs.fog = true;
  rs.fogStartDistance = 900.0f;
  // The haze closes in with the levels: the end lies at 5110 for level 1 and at 4300 for level 10.
  rs.fogEndDistance = 5200.0f - 900.0f * t;
  auto* sun = w.createObject("Sun");
  // The sun sinks from about 50 degrees in level 1 to 30 in level 10. The free mode takes level
  // 3's colours and height, but its own compass angle of 30.
  sun->transform().setRotation(eng::math::euler(52.0f - 22.0f * t, 30.0f + 25.0f * static_cast<float>(n), 0));
  auto* light = sun->addComponent<eng::Light>();
  light->color = eng::math::lerp(Color{1.0f, 0.97f, 0.90f, 1}, Color{1.0f, 0.82f, 0.62f, 1}, t);
}

void playArea(eng::World& w) {
  auto* go = w.createObject("Play Area");
  // Centre and size go together: centre 800 and height 2000 make the box reach from -200 to
  // kPlayAreaTop, so low ground near the water is still inside.
  go->transform().setPosition({0, kPlayAreaTop * 0.5f - 100.0f, 0});
  auto* box = go->addComponent<eng::BoxCollider>();
  box->setSize({2 * kPlayAreaHalfSize, kPlayAreaTop + 200.0f, 2 * kPlayAreaHalfSize});
  box->setTrigger(true);
  go->addComponent<OutOfArea>();
  go->addComponent<AreaWarning>();
}

void listener(eng::World& w, const Vec3& at) {
  auto* go = w.createObject("Audio Listener");
  go->transform().setPosition(at);
  go->addComponent<eng::AudioListener>();
  go->addComponent<AudioListener_>();
}

// Projects p onto the segment and clamps to its ends. The floor under the divisor covers two equal
// points: t becomes 0 and the distance is that to a.
float toSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

}  // namespace

float distanceToPath(const std::vector<Vec3>& line, const Vec3& p) {
  float best = 1e9f;
  for (size_t i = 1; i < line.size(); ++i) best = std::min(best, toSegment(p, line[i - 1], line[i]));
  return best;
}

PathDistance::PathDistance(const std::vector<Vec3>& line) : m_line(line) {
  // Neighbouring runs share a point, so no segment falls between them: 50 points give runs 0-24,
  // 24-48 and 48-49. Writing the test as first + 1 also keeps an empty line from wrapping size() -
  // 1 around.
  for (size_t first = 0; first + 1 < line.size(); first += kRun) {
    Run r{first, std::min(line.size() - 1, first + kRun), line[first], line[first]};
    for (size_t i = first; i <= r.last; ++i) {
      r.lo = glm::min(r.lo, line[i]);
      r.hi = glm::max(r.hi, line[i]);
    }
    m_runs.push_back(r);
  }
}

float PathDistance::operator()(const Vec3& p) const {
  // The run whose box lies nearest first, so that the best so far is small from the start.
  const auto boxDistance = [&](const Run& r) { return glm::length(p - glm::clamp(p, r.lo, r.hi)); };
  // The distance to a run's box is never more than the distance to a segment in it, and is 0 when
  // p is inside the box. That is why a run with a farther box can be skipped.
  const Run* nearest = nullptr;
  float nearestBox = 0;
  for (const Run& r : m_runs)
    if (const float d = boxDistance(r); !nearest || d < nearestBox) {
      nearest = &r;
      nearestBox = d;
    }
  float best = 1e9f;
  const auto measure = [&](const Run& r) {
    for (size_t i = r.first + 1; i <= r.last; ++i) best = std::min(best, toSegment(p, m_line[i - 1], m_line[i]));
  };
  // With fewer than two points there are no runs, and the 1e9 start value is returned.
  if (nearest) measure(*nearest);
  for (const Run& r : m_runs)
    // A metre is far more than rounding moves a distance here.
    if (&r != nearest && boxDistance(r) <= best + 1.0f) measure(r);
  return best;
}

Obstacles placeObstacles(int n, const CourseDesign& course, const Landscape& land) {
  CourseFlight flight = flyCourse(course, {kObstacleLineStep});
  return placeObstacles(n, course, land, flight.gates, flight.lines[0]);
}

Obstacles placeObstacles(int n, const CourseDesign& course, const Landscape& land, const std::vector<GatePose>& gates,
                         const std::vector<Vec3>& line) {
  Obstacles o;
  // A sequence of its own, offset from the one for towns and forests, so a change in the
  // obstacles' draws leaves the scenery where it was.
  WorldRng rng(styleFor(n).seed + 17);
  const PathDistance distanceToLine(line);
  const float r = course.gateRadius;
  // Masts beside every third gate, their red lamps above the ring: a gate to thread carefully.
  if (n >= 4)
    for (size_t i = 1; i < gates.size(); i += 3) {
      const GatePose& g = gates[i];
      const Vec3 side = glm::normalize(
          Vec3(std::cos(g.heading * eng::math::kDeg2Rad), 0, -std::sin(g.heading * eng::math::kDeg2Rad)));
      // The side changes from mast to mast: gate 1 gets -1, gate 4 gets +1. The mast's axis stands
      // 42 m outside the ring.
      const Vec3 at = g.position + side * ((i / 3) % 2 ? 1.0f : -1.0f) * (r + 42.0f);
      const Vec3 base{at.x, land.surfaceHeight(at.x, at.z), at.z};
      // The top ends 25 m above the gate's centre, so the height depends on the ground below: a
      // gate at 120 over ground at 40 gives a mast of 105.
      const float h = g.position.y + 25.0f - base.y;
      // Drops stumps, and masts whose axis at the gate's height comes within 35 m of the line,
      // which can happen where the course bends back.
      if (h < 20.0f || distanceToLine({at.x, std::min(g.position.y, base.y + h), at.z}) < 35.0f) continue;
      // Base and height are pushed as a pair, since buildMasts reads both lists by the same index.
      o.mastBases.push_back(base);
      o.mastHeights.push_back(h);
    }
  // Mines on the roads: harmless to a plane that keeps its height.
  if (n >= 3)
    for (const Road& road : land.roads())
      for (size_t i = 30; i < road.points.size(); i += 37) {
        // The cap counts the mines of all roads together, 10 in level 3. The break leaves just
        // this road, but the next ones stop at the same test.
        if (static_cast<int>(o.mines.size()) >= 4 + 2 * n) break;
        o.mines.push_back(road.points[i] + Vec3(0, 2.0f, 0));
      }
  // Mines around gates, in the ring's plane, on its diagonals.
  if (n >= 5)
    for (size_t i = 1; i < gates.size(); ++i) {
      if (n < 8 && i % 2 == 0) continue;
      const GatePose& g = gates[i];
      const eng::Quat q = eng::math::euler(g.pitch, g.heading, 0);
      const int count = n >= 7 ? 4 : 2;
      for (int k = 0; k < count; ++k) {
        // Four mines stand at 45, 135, 225 and 315 degrees; two stand at 90 and 180.
        const float a = (45.0f + 90.0f * static_cast<float>(k) + (count == 2 ? 45.0f : 0.0f)) * eng::math::kDeg2Rad;
        const float d = r + 18.0f;
        o.mines.push_back(g.position + q * Vec3(std::cos(a) * d, std::sin(a) * d, 0));
      }
    }
  // Mines between gates, off the line to one side.
  if (n >= 7)
    for (size_t i = 1; i < gates.size(); ++i) {
      const Vec3 mid = (gates[i - 1].position + gates[i].position) * 0.5f;
      Vec3 d = gates[i].position - gates[i - 1].position;
      // Flattened so that the side vector is level. Consecutive gates must differ in x or z, or
      // there is no direction to normalize.
      d.y = 0;
      const Vec3 side = glm::normalize(Vec3(d.z, 0, -d.x)) * (i % 2 ? 1.0f : -1.0f);
      o.mines.push_back(mid + side * rng.range(34.0f, 48.0f) + Vec3(0, rng.range(-12.0f, 12.0f), 0));
    }
  // Whatever was placed, a perfect line stays clear of every mine (mine 4 m, plane 8 m).
  std::vector<Vec3> kept;
  // 4 m and 8 m make 12, so 22 leaves 10 m to spare. The mine counts above are therefore upper
  // limits, and road mines are dropped too where the course flies low.
  for (const Vec3& m : o.mines)
    if (distanceToLine(m) >= 22.0f) kept.push_back(m);
  o.mines.swap(kept);
  return o;
}

void buildLevelScene(eng::World& w, int n) {
  const CourseDesign& course = levels::course(n);
  const LandscapeStyle style = styleFor(n);
  // The ideal line flown once: for the ground's corridor, the obstacles' clearance and the gates.
  CourseFlight flight = flyCourse(course, {Landscape::kLineStep, kObstacleLineStep});
  // Takes away the first line only; the gates and the second line are still read below, so flight
  // must stay alive.
  const Landscape land(style, course, std::move(flight.lines[0]));
  const SceneryMaterials mats = SceneryMaterials::make();
  Palette pal;
  if (n >= 6) pal.grass = {0.42f, 0.56f, 0.28f, 1};  // drier country further on

  lightAndSky(w, n);
  buildTerrain(w, land, pal, mats);
  buildWater(w, pal, mats);
  buildRoadsAndBridges(w, land, mats);
  // One sequence runs through towns and then forests. Swapping the two calls, or adding a draw in
  // the first, moves everything placed after it.
  WorldRng rng(style.seed);
  buildTowns(w, land, rng, mats);
  buildForests(w, land, rng, pal, mats);
  const std::vector<GatePose>& gates = flight.gates;
  const Obstacles obstacles = placeObstacles(n, course, land, gates, flight.lines[1]);
  if (!obstacles.mastBases.empty()) buildMasts(w, obstacles.mastBases, obstacles.mastHeights, mats);
  if (!obstacles.mines.empty()) buildMines(w, obstacles.mines, mats);
  // The free mode flies a course for its ground and start pose but shows no gates; being below
  // level 3, it gets no masts or mines either.
  if (n >= 1) buildCourse(w, gates, course.gateRadius);
  buildTraffic(w, land, n);

  buildPlaneContainer(w, course.start, course.startHeading);
  w.createObject("Plane Shadow")->addComponent<PlanarShadow>();
  playArea(w);
  makeCameraRig(w);
  makeCockpitHud(w);
  makeControlsCanvas(w);
  makeNotificationCanvas(w);
  makeRadar(w);
  makeGatePointer(w);
  listener(w, course.start);
}

}  // namespace content::levels
