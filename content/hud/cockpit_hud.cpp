// The cockpit HUD: its own camera, a canvas seen through it, the speed and altitude read-outs,
// the flight-path marker and the cockpit panel (shown in the cockpit view) with the pitch
// ladder, the heading tape and the speed and altitude read-outs.
//
// Scales: the ladder strip moves 125 units for 90 degrees of pitch, so its rung for pitch p
// sits p x 125/90 units above the strip's centre; the heading tape spans a full compass turn in
// 90 units (a quarter unit per degree), its four marks N, E, S, W sliding in a 90-unit window.
#include <cstdio>
#include <string>

#include "content/hud/flight_hud.h"
#include "content/screens/layers.h"
#include "engine/render/camera.h"
#include "engine/ui/layout.h"
#include "src/hud/fighter_hud_system.h"
#include "src/hud/hud_scale.h"

namespace content {
namespace {

using namespace eng::ui;

const eng::Color kHud{0.45f, 1.0f, 0.55f, 0.95f};
const eng::Color kHudDim{0.45f, 1.0f, 0.55f, 0.55f};

// HUD art never takes the pointer: the flight controls lie under it.
Image* bar(eng::GameObject* parent, const std::string& name, const Place& p, eng::Color c = kHud) {
  Image* i = panel(parent, name, p, c);
  i->raycastTarget = false;
  return i;
}

Text* hudText(eng::GameObject* parent, const std::string& name, const std::string& text, const Place& p, float size,
              TextAnchor align = TextAnchor::MiddleCenter) {
  return label(parent, name, text, p, size, kHud, align);
}

// The flight-path marker: a small ring of four bars with two wings and a fin.
eng::GameObject* marker(eng::GameObject* parent) {
  auto* v = node(parent, "Vector", centered({44, 44}));
  bar(v, "Top", centered({20, 3}, {0, 10}));
  bar(v, "Bottom", centered({20, 3}, {0, -10}));
  bar(v, "Left", centered({3, 20}, {-10, 0}));
  bar(v, "Right", centered({3, 20}, {10, 0}));
  bar(v, "Wing L", centered({14, 3}, {-19, 0}));
  bar(v, "Wing R", centered({14, 3}, {19, 0}));
  bar(v, "Fin", centered({3, 10}, {0, 16}));
  return v;
}

// The ladder: a rung every 15 degrees from -90 to 90, solid above the horizon and broken
// below it, numbered at both ends every 30 degrees. The horizon rung is the long one. (At 125
// units for 90 degrees, closer rungs would run into each other's numbers.)
void ladder(eng::GameObject* strip) {
  const float perDegree = 125.0f / 90.0f;
  for (int p = -90; p <= 90; p += 15) {
    const float y = p * perDegree;
    const std::string tag = std::to_string(p);
    if (p == 0) {
      bar(strip, "Horizon L", centered({150, 3}, {-125, y}));
      bar(strip, "Horizon R", centered({150, 3}, {125, y}));
      continue;
    }
    const eng::Color c = p > 0 ? kHud : kHudDim;
    for (float side : {-1.0f, 1.0f}) {
      const std::string s = side < 0 ? " L" : " R";
      if (p > 0) {
        bar(strip, "Rung " + tag + s, centered({64, 2}, {side * 72, y}), c);
      } else {
        bar(strip, "Rung " + tag + s + "1", centered({26, 2}, {side * 53, y}), c);
        bar(strip, "Rung " + tag + s + "2", centered({26, 2}, {side * 91, y}), c);
      }
      bar(strip, "Tick " + tag + s, centered({2, 7}, {side * 40, y + (p > 0 ? -3.5f : 3.5f)}), c);
      if (p % 30 == 0)
        hudText(strip, "Label " + tag + s, std::to_string(p < 0 ? -p : p), centered({30, 16}, {side * 124, y}), 14);
    }
  }
}

}  // namespace

eng::GameObject* makeCockpitHud(eng::World& w) {
  w.beginBatch();
  auto* root = w.createObject("Cockpit HUD");
  auto* hud = root->addComponent<FighterHUDSystem>();
  root->addComponent<HUDVector>();

  // The HUD camera sits far below the world looking along world forward, so the marker's
  // plane-frame direction can be laid out next to the canvas as a world direction.
  auto* camObj = w.createObject("HUD Camera", &root->transform());
  camObj->transform().setPosition({0, -5000, 0});
  auto* cam = camObj->addComponent<eng::Camera>();
  cam->depth = 10;
  cam->clearFlags = eng::CameraClearFlags::DepthOnly;
  cam->cullingMask = eng::layers::mask(eng::layers::kUI);
  cam->nearClipPlane = 0.3f;
  cam->farClipPlane = 100.0f;

  auto* canvasObj = canvas(w, "HUD Canvas", layers::kCockpitHud);
  canvasObj->transform().setParent(&root->transform(), false);
  auto* c = canvasObj->getComponent<Canvas>();
  c->renderMode = RenderMode::ScreenSpaceCamera;
  c->worldCamera = cam;
  c->planeDistance = 10.0f;
  canvasObj->addComponent<HudScaler>();  // the player's HUD size

  auto* fpv = node(canvasObj, "FPV Panel", fill());
  auto* vec = marker(fpv);
  // The object HUDVector hides at the start: an empty layout guide where the marker rests in
  // straight flight, not the marker itself, which must show and move.
  node(fpv, "Vector Guide", centered({44, 44}))->setTag("Vector");
  bar(canvasObj, "Boresight", centered({16, 2}));

  auto* cockpit = node(canvasObj, "Cockpit Panel", fill());
  // Speed on the left, altitude on the right of the sight: cockpit instruments, shown with the
  // ladder in the cockpit view only (the chase view has the speed box under the plane).
  hudText(cockpit, "Speed Caption", "KMH", centered({90, 20}, {-300, 26}), 16);
  Text* speed = hudText(cockpit, "Speed", "0", centered({120, 34}, {-300, 0}), 28);
  hudText(cockpit, "Alt Caption", "ALT", centered({90, 20}, {300, 26}), 16);
  Text* alt = hudText(cockpit, "Altitude", "0", centered({120, 34}, {300, 0}), 28);
  auto* frame = node(cockpit, "Pitch Ladder", centered({320, 260}));
  auto* strip = node(frame, "Ladder Strip", centered({320, 250}));
  ladder(strip);

  auto* heading = node(cockpit, "Heading", at(anchor::Top, {0, -28}, {120, 64}));
  Text* dirText = hudText(heading, "Direction", "0", at(anchor::Top, {0, 0}, {120, 28}), 24);
  auto* tape = node(heading, "Heading Tape", at(anchor::Bottom, {0, 0}, {92, 28}));
  tape->addComponent<RectMask>();
  bar(tape, "Tape Line", centered({92, 2}, {0, -10}));
  bar(tape, "Tape Index", centered({2, 10}, {0, -6}));
  const char* marks[] = {"N", "E", "S", "W"};
  for (const char* m : marks)
    hud->cockpitHUDInfo.DirectionSteps.push_back(
        hudText(tape, std::string("Mark ") + m, m, centered({20, 18}, {0, 4}), 16)->getComponent<RectTransform>());

  hud->HUD_Camera = cam;
  hud->HUDCanvas = canvasObj;
  hud->vectorHUDInfo.vector = vec->getComponent<RectTransform>();
  hud->vectorHUDInfo.vectorPanel = fpv->getComponent<RectTransform>();
  hud->speedAndAltInfo.speedText = speed;
  hud->speedAndAltInfo.altText = alt;
  hud->cockpitHUDInfo.cockpitPanel = cockpit;
  hud->cockpitHUDInfo.hLinesParent = frame->getComponent<RectTransform>();
  hud->cockpitHUDInfo.hLinesChild = strip->getComponent<RectTransform>();
  hud->cockpitHUDInfo.directionText = dirText;
  // The panel stays active while the HUD is created, so the ladder's labels are gathered; the
  // HUD hides it on its first frame in the chase view.
  w.endBatch();
  return root;
}

}  // namespace content
