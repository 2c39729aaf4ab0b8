// Animator: named boolean parameters driving authored pose states of bone transforms.
//
// Each state names the parameter values it needs (all must hold) and a target local pose for
// some bones. After every update the first state, in authored order, whose conditions hold
// becomes the target; when the target changes, every bone of the new state blends from where it
// is to its pose over the state's transitionTime (scaled seconds). The first state is the
// entry state, taken at once (no blend) when the animator starts. Enough for landing gear
// ("InAir" / "GearOut") and doors.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class GameObject;

struct BonePose {
  Ref<GameObject> bone;
  Vec3 localPosition{0.0f};
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1.0f};
};

struct AnimatorState {
  std::string name;
  std::vector<std::pair<std::string, bool>> conditions;  // parameter, required value
  std::vector<BonePose> poses;
  float transitionTime = 0.5f;
};

class Animator : public Component {
 public:
  float speed = 1.0f;  // multiplies the blend rate

  void addBool(std::string name, bool initial = false);
  void setBool(std::string_view name, bool value);  // an unknown name is logged and ignored
  bool getBool(std::string_view name) const;        // false for an unknown name
  bool hasParameter(std::string_view name) const;

  void addState(AnimatorState s);
  const std::vector<AnimatorState>& states() const { return m_states; }
  const std::string& currentStateName() const;  // the target state; "" before start
  bool isInTransition() const { return m_blend < 1.0f; }

  void onFirstFrame() override;
  void update() override;
  void describe(nlohmann::ordered_json& out) const override;  // parameters and state

 private:
  struct From {
    Vec3 p;
    Quat r;
    Vec3 s;
  };
  int chooseState() const;
  void beginTransition(int state);
  void apply(float t);

  std::vector<std::pair<std::string, bool>> m_params;
  std::vector<AnimatorState> m_states;
  std::vector<From> m_from;
  int m_current = -1;
  float m_blend = 1.0f;  // 0..1 through the current transition
};

}  // namespace eng
