/*
 * Works on the canvas of its own object: the first frame leaves a camera that is already set
 * alone, while a direct refresh replaces it.
 */
#include "src/level/cameras/cam_finder.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

void CamFinder::onFirstFrame() {
  if (!gameObject().activeInHierarchy()) return;
  auto* canvas = getComponent<eng::ui::Canvas>();
  if (canvas && !canvas->worldCamera) refresh();
}

void CamFinder::refresh() {
  auto* canvas = getComponent<eng::ui::Canvas>();
  if (!canvas) return;
  canvas->renderMode = eng::ui::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = eng::Camera::main();
}
