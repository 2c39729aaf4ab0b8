/*
 * Switches the radar's canvas and its navigation component together, starting with both off, and
 * keeps the state in one flag that describe reports.
 */
#include "src/level/radar.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"

void Radar::awake() {
  if (!instance) instance = this;
  stop();
}

void Radar::start() {
  m_on = true;
  if (auto* c = canvas.get()) c->setActive(true);
  if (auto* n = navigation.get()) n->setEnabled(true);
}

void Radar::stop() {
  m_on = false;
  if (auto* c = canvas.get()) c->setActive(false);
  if (auto* n = navigation.get()) n->setEnabled(false);
}

void Radar::describe(nlohmann::ordered_json& out) const { out["radarOn"] = m_on; }
