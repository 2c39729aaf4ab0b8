// Shared pieces of the physics tests: a world stepped one physics step per tick, builders for
// scenery, triggers and bodies, and a component that writes down every contact event it hears.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace physics_test {

using eng::Vec3;

// "enter:Gate@12" — what, with whom (the other collider's object name), in which step.
struct Recorder : eng::Component {
  std::vector<std::string> log;
  std::vector<eng::Collision> collisions;  // copies; contacts are not valid after the call
  std::vector<int> contactCounts;
  void note(const char* what, const eng::GameObject& other) {
    log.push_back(std::string(what) + ":" + other.name() + "@" + std::to_string(world().time().fixedTicks));
  }
  void onTriggerEnter(eng::Collider& o) override { note("enter", o.gameObject()); }
  void onTriggerStay(eng::Collider& o) override { note("stay", o.gameObject()); }
  void onTriggerExit(eng::Collider& o) override { note("exit", o.gameObject()); }
  void onCollisionEnter(const eng::Collision& c) override {
    note("hit", c.collider->gameObject());
    collisions.push_back(c);
    contactCounts.push_back(c.contactCount());
  }
  void onCollisionExit(const eng::Collision& c) override { note("part", c.collider->gameObject()); }

  int count(const std::string& prefix) const {
    int n = 0;
    for (auto& l : log) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  // The log without step numbers, consecutive repeats folded: "enter:Gate stay:Gate exit:Gate".
  std::string shape() const {
    std::string out, last;
    for (auto& l : log) {
      const std::string s = l.substr(0, l.find('@'));
      if (s == last) continue;
      out += (out.empty() ? "" : " ") + s;
      last = s;
    }
    return out;
  }
};

// Sets a body's velocity every physics step, as the flight model does (which also sets the
// body's rotation every step: `turn`).
struct VelocityDriver : eng::Component {
  Vec3 velocity{0.0f};
  bool turn = false;
  void fixedUpdate() override {
    auto* rb = getComponent<eng::Rigidbody>();
    if (!rb) return;
    if (turn) rb->setRotation(rb->rotation() * eng::math::euler(0, 0, 1));  // a slow roll
    rb->setLinearVelocity(velocity);
  }
};

// Moves its object by a fixed offset every physics step (a kinematic body driven by code).
struct Mover : eng::Component {
  Vec3 step{0.0f};
  void fixedUpdate() override { transform().setPosition(transform().position() + step); }
};

// Whether two runs recorded the same numbers to the bit (a shortcut against the plain way).
inline bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Whether any recorded event starts with `prefix` ("enter:Gate").
inline bool anyStartsWith(const std::vector<std::string>& events, const std::string& prefix) {
  for (const std::string& e : events)
    if (e.rfind(prefix, 0) == 0) return true;
  return false;
}

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = eng::Time::kFixedDeltaTime;

  void steps(int n) {
    for (int i = 0; i < n; ++i) world.tick(kStep);
  }
  eng::PhysicsWorld& physics() { return world.subsystem<eng::PhysicsWorld>(); }

  eng::GameObject* box(const std::string& name, const Vec3& pos, const Vec3& size, bool trigger = false,
                       eng::Transform* parent = nullptr) {
    auto* go = world.createObject(name, parent);
    if (parent)
      go->transform().setLocalPosition(pos);
    else
      go->transform().setPosition(pos);
    auto* c = go->addComponent<eng::BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
    return go;
  }
  eng::Rigidbody* body(eng::GameObject* go, float mass = 1.0f, bool gravity = false, bool kinematic = false) {
    auto* rb = go->addComponent<eng::Rigidbody>();
    rb->setMass(mass);
    rb->setUseGravity(gravity);
    rb->setKinematic(kinematic);
    return rb;
  }
  Recorder* recorder(eng::GameObject* go) { return go->addComponent<Recorder>(); }

  eng::World world;
};

}  // namespace physics_test
