// Component: the unit of game behaviour attached to a GameObject.
//
// Lifecycle (see world.h for where each runs in the frame):
//   awake       once, when the object is first active in the hierarchy (for objects built by a
//               scene builder or a template: after the whole hierarchy exists)
//   onEnable    every time the component becomes active and enabled
//   onFirstFrame once, before its first update/fixedUpdate, after it was first enabled. The name is
//               the engine's own: a game class's start() (starting an attempt, a course, the
//               radar) is a plain method the engine never calls.
//   fixedUpdate every physics step, update every frame, lateUpdate after all updates
//   onDisable   every time it stops being active and enabled (also before destruction)
//   onDestroy   once, when the object or the component is destroyed
// Per-frame work is opt-in: a component whose class does not override update, fixedUpdate or
// lateUpdate is never visited in that phase. Override lifecycle functions as public members.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace eng {

class GameObject;
class Transform;
class World;
class Collider;    // engine/physics
struct Collision;  // engine/physics

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *m_owner; }
  Transform& transform() const { return *m_transform; }  // read every frame by most components
  World& world() const;
  const std::string& typeName() const { return m_typeName; }  // the class name, without namespace

  // Which per-frame phases and contact callbacks its class overrides (detail::Tick bits).
  unsigned overrides() const { return m_ticks; }

  bool enabled() const { return m_enabled; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Lifecycle.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onFirstFrame() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Contacts (delivered after each physics step) and visibility (after lateUpdate).
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*c*/) {}
  virtual void onCollisionExit(const Collision& /*c*/) {}
  virtual void onBecameVisible() {}
  virtual void onBecameInvisible() {}
  virtual void onApplicationPause(bool /*paused*/) {}

  // Extra fields for the scenario runner's dump (widgets add their text, colour ...).
  virtual void describe(nlohmann::ordered_json& /*out*/) const {}

  // Delayed work, in scaled time. Invokes keep running while the object is inactive; they end
  // with cancelInvokes() or the component's destruction.
  void invoke(std::function<void()> fn, float delay);
  void invokeRepeating(std::function<void()> fn, float delay, float period);
  void cancelInvokes();
  bool isInvoking() const;

  RoutineId startRoutine(Routine r);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Look-ups on the owning object (forwarded to GameObject).
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;

 private:
  friend class GameObject;
  friend class World;
  GameObject* m_owner = nullptr;
  Transform* m_transform = nullptr;  // the owner's, which lives as long as it
  std::string m_typeName;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_live = false;  // inside onEnable..onDisable
  bool m_destroyed = false;
  unsigned m_ticks = 0;          // which per-frame phases and contact callbacks the class overrides
  int m_slot[3] = {-1, -1, -1};  // its place in the world's phase lists
};

}  // namespace eng
