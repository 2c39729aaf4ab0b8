// What tells the five planes apart to the eye: proportions and paint (how each flies is its
// flight envelope, src/flight/flight_envelope.h). Lengths are metres
// in the plane's frame (x right, y up, z forward, origin near the centre of gravity).
#pragma once

#include "engine/core/math.h"

namespace content {

struct PlanePaint {
  eng::Color body, accent, belly, canopy, nozzle, surface;
};

struct PlaneDesign {
  const char* name;
  float length;  // nose tip to nozzle exit
  float radius;  // half width of the forward fuselage
  float noseLength;
  float bodyWidth;  // half width of the centre body (intakes and engine bays)
  // Wing (right half; the left is its mirror).
  float wingRootZ;  // leading edge at the root
  float wingRootChord;
  float wingSpan;  // tip x
  float wingTipChord;
  float wingSweep;  // how far back the tip's leading edge sits from the root's
  float wingY;
  // Twin fins.
  float finHeight, finRootChord, finTipChord, finSweep, finCant, finX, finZ;
  // All-moving tailplanes.
  float stabSpan, stabRootChord, stabTipChord, stabSweep, stabZ;
  // Engines.
  float engineX, nozzleRadius;
  // Optional canard foreplanes (span 0: none).
  float canardSpan, canardZ;
  PlanePaint paint;
};

}  // namespace content
