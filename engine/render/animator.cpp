/*
 * Blends bones towards the pose of the state that the boolean parameters select. update() picks a
 * state with chooseState(); on a change beginTransition() records where that state's bones are
 * now, and m_blend then runs from 0 to 1 while apply() interpolates. apply() relies on m_current
 * and m_from as beginTransition() left them, so the two must run in that order.
 */
#include "engine/render/animator.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

void Animator::addBool(std::string name, bool initial) {
  for (auto& [k, v] : m_params)
    if (k == name) {
      // Adding a known name resets its value, which keeps names unique in the list.
      v = initial;
      return;
    }
  m_params.emplace_back(std::move(name), initial);
}

void Animator::setBool(std::string_view name, bool value) {
  for (auto& [k, v] : m_params)
    if (k == name) {
      v = value;
      return;
    }
  log::warning(std::string("Animator: parameter '") + std::string(name) + "' does not exist on " + gameObject().name());
}

bool Animator::getBool(std::string_view name) const {
  for (const auto& [k, v] : m_params)
    if (k == name) return v;
  return false;
}

bool Animator::hasParameter(std::string_view name) const {
  return std::any_of(m_params.begin(), m_params.end(), [&](const auto& kv) { return kv.first == name; });
}

void Animator::addState(AnimatorState s) { m_states.push_back(std::move(s)); }

const std::string& Animator::currentStateName() const {
  static const std::string none;
  return m_current >= 0 ? m_states[static_cast<size_t>(m_current)].name : none;
}

// The first match wins, so a state with no conditions hides those after it. An unknown parameter
// reads as false and therefore meets a condition that wants false. With no match the current state
// stays.
int Animator::chooseState() const {
  for (size_t i = 0; i < m_states.size(); ++i) {
    bool ok = true;
    for (const auto& [param, want] : m_states[i].conditions)
      if (getBool(param) != want) {
        ok = false;
        break;
      }
    if (ok) return static_cast<int>(i);
  }
  return m_current;
}

void Animator::beginTransition(int state) {
  m_current = state;
  const AnimatorState& s = m_states[static_cast<size_t>(state)];
  // Starting from the live bone transforms lets a new target interrupt a half-finished blend
  // without a jump. Bones that the new state does not list stay where they are.
  m_from.resize(s.poses.size());
  for (size_t i = 0; i < s.poses.size(); ++i)
    if (GameObject* b = s.poses[i].bone.get()) {
      const Transform& t = b->transform();
      m_from[i] = {t.localPosition(), t.localRotation(), t.localScale()};
    }
  m_blend = s.transitionTime > 0 ? 0.0f : 1.0f;
}

void Animator::apply(float t) {
  const AnimatorState& s = m_states[static_cast<size_t>(m_current)];
  for (size_t i = 0; i < s.poses.size() && i < m_from.size(); ++i) {
    GameObject* b = s.poses[i].bone.get();
    if (!b) continue;
    Transform& tr = b->transform();
    const BonePose& to = s.poses[i];
    tr.setLocalPosition(math::lerp(m_from[i].p, to.localPosition, t));
    tr.setLocalRotation(math::slerp(m_from[i].r, to.localRotation, t));
    tr.setLocalScale(math::lerp(m_from[i].s, to.localScale, t));
  }
}

void Animator::onFirstFrame() {
  if (m_states.empty()) return;
  // The entry state is taken at once; the parameters as they stand decide from there.
  beginTransition(0);
  m_blend = 1.0f;
  // The entry pose is written before choosing, so a blend to another state starts from it.
  apply(1.0f);
  const int target = chooseState();
  if (target != m_current) {
    beginTransition(target);
    if (m_blend >= 1.0f) apply(1.0f);
  }
}

void Animator::update() {
  if (m_states.empty() || m_current < 0) return;
  const int target = chooseState();
  if (target != m_current) {
    beginTransition(target);
    if (m_blend >= 1.0f) apply(1.0f);  // a zero-length transition snaps
  }
  // Once the blend is done this component stops writing the bones until the target changes.
  if (m_blend >= 1.0f) return;
  const float tt = m_states[static_cast<size_t>(m_current)].transitionTime;
  // With deltaTime 0.1, speed 1 and transitionTime 0.5 each update adds 0.2, so the blend takes
  // about five updates. m_from stays fixed meanwhile, which keeps the motion even.
  m_blend = std::min(1.0f, m_blend + world().time().deltaTime * speed / std::max(tt, 1e-4f));
  apply(m_blend);
}

void Animator::describe(nlohmann::ordered_json& out) const {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& [name, value] : m_params) params[name] = value;
  out["animatorParameters"] = std::move(params);
  out["animatorState"] = currentStateName();
}

}  // namespace eng
