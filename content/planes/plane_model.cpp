#include "content/planes/plane_model.h"

#include <cmath>
#include <string>
#include <vector>

namespace content {
namespace {

using eng::Color;
using eng::MeshBuilder;
using eng::Quat;
using eng::Vec2;
using eng::Vec3;

eng::Mat4 at(const Vec3& p, const Quat& q = Quat(1, 0, 0, 0)) {
  return glm::translate(eng::Mat4(1.0f), p) * glm::mat4_cast(q);
}

// A frustum along the plane's z axis from `z0` to `z1` (either way), radii r0 at z0, r1 at z1.
void tubeZ(MeshBuilder& b, Vec3 c, float z0, float z1, float r0, float r1, int seg, const Color& col,
           Vec2 squash = {1, 1}) {
  const bool forward = z1 > z0;
  const Quat q = eng::math::euler(forward ? 90.0f : -90.0f, 0, 0);  // the builder's +y along +z or -z
  b.setTransform(at({c.x, c.y, z0}, q) * glm::scale(eng::Mat4(1.0f), {squash.x, 1.0f, squash.y}));
  b.frustumCone({0, 0, 0}, r0, r1, std::abs(z1 - z0), seg, col);
  b.resetTransform();
}

Color mix(const Color& a, const Color& b, float t) { return eng::math::lerp(a, b, t); }

// Hinge frame of a surface: x along the hinge, y = up, z aft and perpendicular to the hinge.
Quat surfaceFrame(Vec3 hinge, Vec3 up = {0, 1, 0}) {
  Vec3 z = glm::normalize(glm::cross(up, hinge));
  if (z.z > 0) z = -z;
  const Vec3 y = glm::normalize(glm::cross(z, glm::cross(up, z)));
  const Vec3 x = glm::cross(y, z);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// Hinge frame of a rudder: z along the hinge line (upwards), y aft across it.
Quat rudderFrame(Vec3 hinge) {
  const Vec3 z = glm::normalize(hinge);
  Vec3 aft = Vec3(0, 0, -1) - z * glm::dot(Vec3(0, 0, -1), z);
  const Vec3 y = glm::normalize(aft);
  const Vec3 x = glm::cross(y, z);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

eng::MeshPtr boxMesh(const std::string& name, Vec3 center, Vec3 size, const Color& c) {
  MeshBuilder b(name);
  b.box(center, size, c);
  return b.build();
}

// A trapezoid plate in the frame's (x, z) plane, thickness t.
eng::MeshPtr plateMesh(const std::string& name, const std::vector<Vec2>& outline, float t, const Color& c) {
  MeshBuilder b(name);
  b.extrude(outline, -t * 0.5f, t * 0.5f, c);
  return b.build();
}

struct WingLine {  // a straight edge of the right wing from root (x0, z0) to tip (x1, z1)
  float x0, z0, x1, z1;
  Vec3 point(float f, float y) const { return {x0 + (x1 - x0) * f, y, z0 + (z1 - z0) * f}; }
  Vec3 dir() const { return glm::normalize(Vec3(x1 - x0, 0, z1 - z0)); }
  float length(float f0, float f1) const { return std::hypot(x1 - x0, z1 - z0) * (f1 - f0); }
};

Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }

// Places a surface along part of an edge: mount at the middle of [f0, f1], spanning it.
void surfaceOnEdge(std::array<PlanePart, 2>& part, const WingLine& edge, float f0, float f1, float y, float chord,
                   float t, bool reachesForward, const Color& c, const std::string& name) {
  const float len = edge.length(f0, f1);
  const float zc = reachesForward ? -chord * 0.5f : chord * 0.5f;
  const eng::MeshPtr mesh = boxMesh(name, {0, 0, zc}, {len * 0.98f, t, chord}, c);
  const Vec3 mid = edge.point((f0 + f1) * 0.5f, y);
  part[1] = {mid, surfaceFrame(edge.dir()), mesh};
  part[0] = {mirror(mid), surfaceFrame(mirror(edge.dir())), mesh};
}

}  // namespace

PlaneGeometry buildPlaneGeometry(const PlaneDesign& s) {
  PlaneGeometry g;
  const PlanePaint& p = s.paint;
  const float zNose = s.length * 0.5f, zTail = -s.length * 0.5f;
  const float zNoseBase = zNose - s.noseLength;
  const float zBodyStart = zNoseBase - s.length * 0.18f;
  const float zBodyEnd = zTail + s.length * 0.14f;
  const float r = s.radius;
  const float bodyH = r * 1.25f;
  g.nose = {0, 0, zNose};
  g.tail = {0, 0, zTail};
  g.bodyHalfHeight = bodyH;
  g.bellyY = -bodyH * 0.55f;

  MeshBuilder b(std::string(s.name) + " airframe");
  // Nose, radome tip in the accent colour, and the forward fuselage.
  tubeZ(b, {0, 0, 0}, zNoseBase, zNose, r * 0.82f, 0.0f, 8, p.body, {1.0f, 0.85f});
  tubeZ(b, {0, 0, 0}, zNose - s.noseLength * 0.22f, zNose + 0.02f, r * 0.2f, 0.0f, 8, p.accent);
  tubeZ(b, {0, 0, 0}, zBodyStart, zNoseBase, r, r * 0.82f, 8, p.body, {1.0f, 0.85f});
  // Canopy: a squashed dome over the cockpit.
  const float zCockpit = zNoseBase - s.length * 0.05f;
  b.setTransform(at({0, r * 0.55f, zCockpit}) * glm::scale(eng::Mat4(1.0f), {r * 0.55f, r * 0.55f, s.length * 0.12f}));
  b.sphere({0, 0, 0}, 1.0f, 5, 8, p.canopy);
  b.resetTransform();
  g.cockpit = {0, r * 0.95f, zCockpit + s.length * 0.03f};
  // Centre body with the intakes at its sides and a spine on top.
  b.box({0, 0, (zBodyStart + zBodyEnd) * 0.5f}, {s.bodyWidth * 2.0f, bodyH, zBodyStart - zBodyEnd}, p.body);
  b.box({0, -bodyH * 0.45f, (zBodyStart + zBodyEnd) * 0.5f},
        {s.bodyWidth * 1.9f, bodyH * 0.2f, (zBodyStart - zBodyEnd) * 0.96f}, p.belly);
  for (float side : {-1.0f, 1.0f}) {
    const float xi = side * (s.bodyWidth - r * 0.25f);
    b.box({xi, -r * 0.1f, zBodyStart - r * 0.6f}, {r * 0.9f, bodyH * 0.8f, r * 1.6f}, mix(p.body, p.nozzle, 0.35f));
    b.box({xi, -r * 0.1f, zBodyStart + r * 0.2f}, {r * 0.6f, bodyH * 0.6f, 0.05f}, Color(0.05f, 0.05f, 0.06f));
  }
  b.box({0, bodyH * 0.55f, (zCockpit + zBodyEnd) * 0.5f - s.length * 0.05f},
        {r * 0.7f, r * 0.35f, (zCockpit - zBodyEnd) * 0.8f}, mix(p.body, p.accent, 0.25f));
  // Engines: rear bodies tapering into the two nozzles.
  const float zNozzle = zTail + s.length * 0.05f;
  for (int i = 0; i < 2; ++i) {
    const float x = (i == 0 ? -1.0f : 1.0f) * s.engineX;
    tubeZ(b, {x, 0, 0}, zBodyEnd, zNozzle, s.nozzleRadius * 1.35f, s.nozzleRadius * 1.1f, 10, p.body);
    tubeZ(b, {x, 0, 0}, zNozzle, zTail, s.nozzleRadius * 1.1f, s.nozzleRadius * 0.95f, 10, p.nozzle);
    g.nozzleExit[i] = {x, 0, zTail};
  }

  // Wings, with their trailing edge ending where the flaps and ailerons hang.
  const float surfaceChord = s.wingRootChord * 0.16f;
  const float tipLE = s.wingRootZ - s.wingSweep;
  const float x0 = s.bodyWidth * 0.95f;
  const WingLine le{x0, s.wingRootZ, s.wingSpan, tipLE};
  const WingLine te{x0, s.wingRootZ - s.wingRootChord + surfaceChord, s.wingSpan,
                    tipLE - s.wingTipChord + surfaceChord * 0.6f};
  const float slatChord = s.wingRootChord * 0.1f;
  const std::vector<Vec2> wingR{{x0, s.wingRootZ}, {s.wingSpan, tipLE}, {s.wingSpan, te.z1}, {x0, te.z0}};
  std::vector<Vec2> wingL;
  for (auto it = wingR.rbegin(); it != wingR.rend(); ++it) wingL.push_back({-it->x, it->y});
  const float wt = r * 0.16f;
  b.extrude(wingR, s.wingY - wt * 0.5f, s.wingY + wt * 0.5f, p.body);
  b.extrude(wingL, s.wingY - wt * 0.5f, s.wingY + wt * 0.5f, p.body);
  // Wingtip rails in the accent colour.
  for (float side : {-1.0f, 1.0f}) {
    const float len = tipLE - te.z1;
    b.box({side * s.wingSpan, s.wingY, (tipLE + te.z1) * 0.5f}, {r * 0.12f, wt * 1.6f, len * 1.1f}, p.accent);
    g.wingTip[side < 0 ? 0 : 1] = {side * s.wingSpan, s.wingY, te.z1};
  }
  g.halfSpan = s.wingSpan;
  // The slats sit in front of the outer leading edge, reaching forward from their hinge.
  const WingLine slatHinge{le.x0, le.z0 - slatChord, le.x1, le.z1 - slatChord};
  surfaceOnEdge(g.slat, slatHinge, 0.35f, 0.97f, s.wingY, slatChord, wt * 0.8f, true, p.surface,
                std::string(s.name) + " slat");
  surfaceOnEdge(g.flap, te, 0.04f, 0.48f, s.wingY, surfaceChord, wt * 0.8f, false, p.surface,
                std::string(s.name) + " flap");
  surfaceOnEdge(g.aileron, te, 0.52f, 0.96f, s.wingY, surfaceChord * 0.9f, wt * 0.8f, false, p.surface,
                std::string(s.name) + " aileron");

  // Canard foreplanes (fixed).
  if (s.canardSpan > 0) {
    const float c = s.wingRootChord * 0.3f;
    for (float side : {-1.0f, 1.0f}) {
      std::vector<Vec2> o{{side * s.bodyWidth * 0.8f, s.canardZ},
                          {side * s.canardSpan, s.canardZ - c * 0.6f},
                          {side * s.canardSpan, s.canardZ - c * 0.95f},
                          {side * s.bodyWidth * 0.8f, s.canardZ - c}};
      b.extrude(o, s.wingY + r * 0.35f - wt * 0.4f, s.wingY + r * 0.35f + wt * 0.4f, p.accent);
    }
  }

  // Twin fins, canted outwards, with the rudders on their trailing edges.
  const float rudderChord = s.finRootChord * 0.28f;
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    const float cant = side * s.finCant;
    const Vec3 base{side * s.finX, bodyH * 0.4f, 0};
    // The fin's outline in its own plane: (height, z); drawn with the builder's x turned up.
    const std::vector<Vec2> fin{{0, s.finZ},
                                {s.finHeight, s.finZ - s.finSweep},
                                {s.finHeight, s.finZ - s.finSweep - s.finTipChord},
                                {0, s.finZ - s.finRootChord + rudderChord * 0.3f}};
    const Quat finTilt = eng::math::angleAxis(90.0f - cant, {0, 0, 1});
    b.setTransform(at(base, finTilt));
    b.extrude(fin, -wt * 0.5f, wt * 0.5f, p.body);
    b.box({s.finHeight * 0.97f, 0, s.finZ - s.finSweep - s.finTipChord * 0.5f},
          {s.finHeight * 0.08f, wt * 1.4f, s.finTipChord * 1.02f}, p.accent);
    b.resetTransform();
    const Vec3 finUp = finTilt * Vec3(1, 0, 0);
    // Hinge along the fin's trailing edge from the root, over most of the height.
    const Vec3 teRoot = base + Vec3(0, 0, s.finZ - s.finRootChord + rudderChord * 0.3f);
    const Vec3 teTip = base + finUp * s.finHeight + Vec3(0, 0, s.finZ - s.finSweep - s.finTipChord);
    const Vec3 hinge = teTip - teRoot;
    const float h = glm::length(hinge) * 0.8f;
    const Quat frame = rudderFrame(hinge);
    MeshBuilder rb(std::string(s.name) + " rudder");
    rb.box({0, rudderChord * 0.5f, h * 0.5f}, {wt * 0.8f, rudderChord, h}, p.surface);
    g.rudder[i] = {teRoot + glm::normalize(hinge) * (glm::length(hinge) * 0.05f), frame, rb.build()};
  }

  // All-moving tailplanes, pivoting at a third of their root chord.
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    // In the hinge frame x points to the plane's left and z aft.
    const float c = s.stabRootChord;
    const std::vector<Vec2> o{{0, -c / 3},
                              {-side * s.stabSpan, -c / 3 + s.stabSweep},
                              {-side * s.stabSpan, -c / 3 + s.stabSweep + s.stabTipChord},
                              {0, c * 2 / 3}};
    g.elevator[i] = {{side * (s.engineX + s.nozzleRadius * 1.2f), 0, s.stabZ},
                     surfaceFrame({1, 0, 0}),
                     plateMesh(std::string(s.name) + (i == 0 ? " tailplane L" : " tailplane R"), o, wt * 0.9f, p.body)};
  }

  // Nozzle petals above and below each exit, and the flame roots in the exits.
  const float petalLen = s.nozzleRadius * 0.9f;
  const eng::MeshPtr petal = boxMesh(std::string(s.name) + " petal", {0, 0, -petalLen * 0.5f},
                                     {s.nozzleRadius * 1.6f, 0.06f, petalLen}, p.nozzle);
  for (int i = 0; i < 2; ++i) {
    const Vec3 exit = g.nozzleExit[i];
    g.upPetal[i] = {exit + Vec3(0, s.nozzleRadius * 0.9f, 0), Quat(1, 0, 0, 0), petal};
    g.downPetal[i] = {exit - Vec3(0, s.nozzleRadius * 0.9f, 0), Quat(1, 0, 0, 0), petal};
    g.flameRoot[i] = {exit - Vec3(0, 0, 0.1f), surfaceFrame({1, 0, 0}), nullptr};
  }

  g.airframe = b.build();
  return g;
}

}  // namespace content
