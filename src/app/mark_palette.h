// How the course marks look: the gate to fly through now, the gate after it, and a landmine,
// on the gates, the radar and its legend. Shape carries the meaning in every palette (a player
// who cannot tell the colours apart still can tell the marks apart); the palette only chooses
// the colours: the standard one, or one kept apart under the common colour-vision deficiencies
// (orange and sky blue from the Okabe-Ito set and a dark red, apart in lightness too).
#pragma once

#include "engine/core/math.h"
#include "src/app/preferences.h"

enum class MarkKind { Current, Next, Mine, Count };
enum class MarkShape {
  SolidRingWithArrows,  // the gate now: a thick solid ring, arrows pointing into it
  DashedRing,           // the next gate: a thin broken ring
  Cross,                // a landmine: an X
};

struct MarkStyle {
  MarkShape shape;
  eng::Color color;
};

inline MarkStyle markStyle(MarkPalette palette, MarkKind kind) {
  const bool safe = palette == MarkPalette::ColourSafe;
  switch (kind) {
    case MarkKind::Current:
      return {MarkShape::SolidRingWithArrows,
              safe ? eng::Color{0.90f, 0.62f, 0.0f, 1} : eng::Color{0.97f, 1.0f, 0.0f, 1}};
    case MarkKind::Next:
      return {MarkShape::DashedRing, safe ? eng::Color{0.34f, 0.71f, 0.91f, 1} : eng::Color{0.85f, 0.95f, 1.0f, 1}};
    case MarkKind::Mine:
    case MarkKind::Count:
      break;
  }
  return {MarkShape::Cross, safe ? eng::Color{0.55f, 0.05f, 0.20f, 1} : eng::Color{0.90f, 0.12f, 0.10f, 1}};
}
