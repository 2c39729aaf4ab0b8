// The five planes, in plane-table order. Dearer planes are bigger, faster and more agile:
// a wider speed range, quicker turns and a snappier response to the stick.
#include "content/planes/planes.h"

#include <algorithm>
#include <iterator>

#include "content/planes/plane_assembly.h"
#include "content/planes/plane_design.h"

namespace content {
namespace {

using eng::Color;

// name, length, radius, nose, bodyWidth,
// wing: rootZ, rootChord, span, tipChord, sweep, y,
// fins: height, rootChord, tipChord, sweep, cant, x, z,
// tailplanes: span, rootChord, tipChord, sweep, z,
// engines: x, nozzleRadius, canards: span, z, paint, tuning
const PlaneDesign kPlanes[] = {
    {"Hornet", 14.0f, 0.75f, 2.6f, 1.15f,
     1.2f, 4.2f, 5.2f, 1.4f, 2.4f, -0.05f,
     2.4f, 2.2f, 1.0f, 1.1f, 18.0f, 0.9f, -3.8f,
     2.1f, 1.6f, 0.8f, 0.7f, -5.9f,
     0.55f, 0.48f, 0.0f, 0.0f,
     {Color(0.62f, 0.67f, 0.73f), Color(0.18f, 0.33f, 0.62f), Color(0.80f, 0.83f, 0.86f), Color(0.14f, 0.18f, 0.26f),
      Color(0.22f, 0.22f, 0.24f), Color(0.55f, 0.60f, 0.66f)},
     {200, 500, 1000, 70, 30, 100, 1.0f, 10.0f}},
    {"Viper", 15.5f, 0.8f, 3.0f, 1.25f,
     1.0f, 4.8f, 5.6f, 1.2f, 3.4f, -0.1f,
     2.7f, 2.6f, 0.9f, 1.6f, 12.0f, 0.95f, -4.2f,
     2.4f, 1.8f, 0.7f, 1.0f, -6.6f,
     0.6f, 0.5f, 0.0f, 0.0f,
     {Color(0.77f, 0.68f, 0.50f), Color(0.42f, 0.31f, 0.19f), Color(0.86f, 0.81f, 0.69f), Color(0.16f, 0.16f, 0.18f),
      Color(0.25f, 0.23f, 0.21f), Color(0.68f, 0.60f, 0.44f)},
     {200, 520, 1100, 75, 32, 112, 1.1f, 10.5f}},
    {"Raptor", 18.0f, 0.85f, 3.2f, 1.6f,
     1.6f, 6.4f, 6.6f, 1.4f, 4.6f, 0.0f,
     2.9f, 3.0f, 1.1f, 2.0f, 26.0f, 1.35f, -4.6f,
     2.9f, 2.4f, 0.9f, 1.6f, -7.7f,
     0.75f, 0.55f, 0.0f, 0.0f,
     {Color(0.33f, 0.35f, 0.38f), Color(0.20f, 0.21f, 0.23f), Color(0.40f, 0.42f, 0.45f), Color(0.78f, 0.62f, 0.22f),
      Color(0.16f, 0.16f, 0.17f), Color(0.28f, 0.30f, 0.33f)},
     {190, 540, 1200, 80, 34, 124, 1.2f, 11.0f}},
    {"Tempest", 16.5f, 0.8f, 3.0f, 1.3f,
     0.6f, 6.8f, 5.0f, 0.9f, 5.4f, -0.15f,
     2.6f, 2.8f, 0.9f, 2.0f, 8.0f, 0.9f, -4.4f,
     1.9f, 1.6f, 0.6f, 1.1f, -7.1f,
     0.62f, 0.5f, 2.3f, 4.6f,
     {Color(0.13f, 0.21f, 0.43f), Color(0.92f, 0.92f, 0.95f), Color(0.84f, 0.86f, 0.90f), Color(0.22f, 0.32f, 0.44f),
      Color(0.20f, 0.20f, 0.22f), Color(0.82f, 0.84f, 0.88f)},
     {180, 560, 1300, 85, 36, 136, 1.3f, 11.5f}},
    {"Phantom", 20.0f, 0.95f, 3.6f, 1.7f,
     1.4f, 6.6f, 7.2f, 1.6f, 4.4f, -0.1f,
     3.2f, 3.2f, 1.2f, 2.1f, 20.0f, 1.45f, -5.2f,
     3.2f, 2.6f, 1.0f, 1.7f, -8.6f,
     0.85f, 0.62f, 0.0f, 0.0f,
     {Color(0.10f, 0.10f, 0.12f), Color(0.82f, 0.10f, 0.10f), Color(0.20f, 0.20f, 0.23f), Color(0.85f, 0.55f, 0.15f),
      Color(0.12f, 0.12f, 0.13f), Color(0.16f, 0.16f, 0.19f)},
     {170, 580, 1400, 90, 38, 150, 1.5f, 12.0f}},
};

}  // namespace

int planeCount() { return static_cast<int>(std::size(kPlanes)); }

const char* planeName(int index) { return kPlanes[std::clamp(index, 0, planeCount() - 1)].name; }

eng::GameObject* makePlane(eng::World& world, int index) {
  return assemblePlane(world, kPlanes[std::clamp(index, 0, planeCount() - 1)]);
}

}  // namespace content
