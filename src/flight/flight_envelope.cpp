// The five plane designs' envelopes, in plane-table order. Dearer planes are faster and more
// agile: a wider speed range, quicker turns and a snappier response to the stick. The first
// is the flight model's own default tuning.
#include "src/flight/flight_envelope.h"

#include <algorithm>
#include <array>

#include "engine/core/math.h"
#include "src/data/static_data.h"
#include "src/flight/fighter_simple_flight_system.h"

namespace Korvane::FighterGame {
namespace {

//                        speeds km/h        turn rates deg/s   step  damping
constexpr std::array<FlightEnvelope, 5> kEnvelopes{{
    {200, 500, 1000, 70, 30, 100, 1.0f, 10.0f},  // Hornet
    {200, 520, 1100, 75, 32, 112, 1.1f, 10.5f},  // Viper
    {190, 540, 1200, 80, 34, 124, 1.2f, 11.0f},  // Raptor
    {180, 560, 1300, 85, 36, 136, 1.3f, 11.5f},  // Tempest
    {170, 580, 1400, 90, 38, 150, 1.5f, 12.0f},  // Phantom
}};
static_assert(kEnvelopes.size() == StaticData::kVehiclePrices.size(), "one envelope per plane of the plane table");

}  // namespace

float FlightEnvelope::cruiseMps() const { return neutralSpeed * FighterSimpleFlightSystem::KMPH_To_MPS; }

float FlightEnvelope::turnRadius(float kmh, float degPerSecond) {
  return kmh * FighterSimpleFlightSystem::KMPH_To_MPS / (degPerSecond * eng::math::kDeg2Rad);
}

int flightEnvelopeCount() { return static_cast<int>(kEnvelopes.size()); }

const FlightEnvelope& flightEnvelope(int planeIndex) {
  return kEnvelopes[static_cast<size_t>(std::clamp(planeIndex, 0, flightEnvelopeCount() - 1))];
}

}  // namespace Korvane::FighterGame
