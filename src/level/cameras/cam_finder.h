// Attaches the screen canvas of its object to the scene's main camera, so the canvas is drawn
// through that camera (screen-space camera) once the scene has one.
#pragma once

#include "engine/core/component.h"

class CamFinder : public eng::Component {
 public:
  void onFirstFrame() override;  // attaches the canvas when it has no camera yet
  void refresh();                // attach the canvas to the main camera now
};
