// RadarDisplay: the drawing of the level's radar, the navigation component that Radar switches
// on and off. Heading-up: the plane sits at the centre pointing to the top, the world turns
// around it. Within `range` metres a mark lies at its true bearing and scaled distance; the
// current and next gates further away stay pinned to the rim, in their direction. Marks match
// the legend: the plane white, the current gate a solid yellow disc, the next gate a hollow
// white ring, mines red; traffic in range shows as small dots.
//
// Every mark is a widget made by the content; the display only moves, shows and hides them, so
// a frame of radar allocates nothing. A mark is moved only when its place changed since the
// display last put it there, and shown or hidden only when that changes (the pools are fixed
// once the display runs). The mines stand still: their places are read once, when the display
// first finds them, and turned onto the radar four at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng::ui {
class RectTransform;
}

class RadarDisplay : public eng::Component {
 public:
  float range = 3000.0f;  // metres from the plane to the rim
  float radius = 100.0f;  // canvas units from the centre to the rim
  eng::Ref<eng::ui::RectTransform> currentGate;
  eng::Ref<eng::ui::RectTransform> nextGate;
  std::vector<eng::Ref<eng::ui::RectTransform>> mineMarks;     // a pool; mines beyond it are not shown
  std::vector<eng::Ref<eng::ui::RectTransform>> trafficMarks;  // a pool of dots

  // Where `point` lands on a heading-up radar around a plane at `plane` flying along `forward`,
  // in canvas units from the centre (x right, y up). With `pin`, a point out of range is put on
  // the rim; `inRange` tells whether it was within range.
  static eng::Vec2 toRadar(const eng::Vec3& plane, const eng::Vec3& forward, const eng::Vec3& point, float range,
                           float radius, bool pin, bool* inRange = nullptr);

  // The heading-up frame of one radar picture: the plane's place, its level forward and right,
  // and the range. `place` gives exactly what toRadar gives for the same arguments.
  struct Frame {
    Frame(const eng::Vec3& plane, const eng::Vec3& forward, float range, float radius);
    eng::Vec2 place(const eng::Vec3& point, bool pin, bool* inRange) const {
      const eng::Vec3 d = point - plane;
      eng::Vec2 p{glm::dot(d, right), glm::dot(d, f)};
      const float dist = glm::length(p);
      const bool within = dist <= range;
      if (inRange) *inRange = within;
      p *= scale;
      if (!within && pin && dist > 0) p *= range / dist;  // onto the rim
      return p;
    }
    eng::Vec3 plane, f, right;
    float range, radius;
    float scale;  // radius / range
  };

  void onEnable() override;
  void lateUpdate() override;

  // Points in a row each of x, y and z, padded with NaN (never in range) to a multiple of four.
  struct Spots {
    std::vector<float> x, y, z;
    size_t count = 0;
    void add(const eng::Vec3& p);
    void clear();
  };
  // Points `first` to `first + 3` of `spots` on the radar, four at once, unpinned: their places
  // into `x` and `y`, and bit k of the answer set when point first + k is in range. The same
  // numbers Frame::place gives one point at a time.
  static unsigned placeFour(const Frame& frame, const Spots& ground, size_t first, float x[4], float y[4]);

 private:
  // `written` is where the display last put this mark (NaN before the first time).
  bool placeMark(eng::ui::RectTransform* mark, eng::Vec2& written, const Frame& frame, const eng::Vec3* point,
                 bool pin);
  // Shows `mark` at `p`, moved only when its place changed since it was last put there.
  static void showAt(eng::ui::RectTransform& mark, eng::Vec2& written, eng::Vec2 p);
  // Hides the marks of `pool` from `used` on; `shown` is how many were in use the last time.
  static void hideFrom(const std::vector<eng::Ref<eng::ui::RectTransform>>& pool, size_t used, size_t& shown);
  size_t placeMines(const Frame& frame, eng::Vec2* written);  // returns how many marks it used
  size_t placeTraffic(const Frame& frame, eng::Vec2* written);
  // False: surely out of range. On the ground the distance is the same whichever way the
  // radar turns, so a point well beyond the range needs no turning to know it is not drawn; the
  // margin keeps every point the exact test could call in range on this side.
  static bool maybeInRange(float px, float pz, float x, float z, float reach2) {
    const float dx = x - px, dz = z - pz;
    return dx * dx + dz * dz <= reach2;
  }
  float reach2() const {
    const float r = std::max(range, 1.0f);
    return r * r * 1.01f + 1.0f;
  }
  // The mines and the pools' marks as plain pointers (nullptr for one gone), resolved from their
  // handles again whenever any object died or a pool changed size: a frame reads no handle.
  void resolve();
  std::vector<eng::Ref<eng::GameObject>> m_mines;  // the scene's mines, found once
  Spots m_mineSpots;                               // their places, for the range test
  std::vector<const eng::GameObject*> m_mineObjects;
  // The mines within the range and a reach of where the plane was when they were picked, in the
  // scene's order: until the plane has gone a slack's distance from there, no other mine can
  // come into range (the reach is more than the slack), so only these are turned each frame.
  static constexpr float kNearReach = 400.0f, kNearSlack = 300.0f;  // metres
  void pickNearMines(const Frame& frame);
  Spots m_nearSpots;
  std::vector<std::uint32_t> m_nearMines;            // index into m_mines of each near spot
  float m_nearX = 0, m_nearZ = 0, m_nearRange = -1;  // where and for which range they were picked
  std::vector<eng::ui::RectTransform*> m_mineMarks, m_trafficMarks;
  std::uint64_t m_resolvedAt = ~0ull;  // eng::handles::deaths() when they were resolved
  bool m_minesFound = false;
  // Where each mark was last put: the current gate, the next gate, the mine pool, the traffic
  // pool. Nothing else moves the marks, so a mark whose place is unchanged is not written.
  std::vector<eng::Vec2> m_written;
  size_t m_minesShown = SIZE_MAX;  // marks in use last frame: at first every mark may be showing
  size_t m_trafficShown = SIZE_MAX;
};
