// World: every live object, the scenes, time, delayed work and the frame loop.
//
// One World exists at a time (World::current()); the game and its tests make one and drive it
// with tick(). Frame order, once and for all:
//
//   1. input        posted events applied (went-down / went-up for this frame)
//   2. time         unscaled dt clamped to kMaxDeltaTime, scaled by timeScale
//   3. onFirstFrame of every component enabled since the last frame
//   4. fixed steps  0..kMaxStepsPerFrame times from the accumulator (0.02 s each):
//                     fixedUpdate of components, then each subsystem's fixedStep (physics
//                     steps Bullet and delivers trigger and collision events after it)
//   5. onFirstFrame again, for components enabled during the fixed steps
//   6. update
//   7. invokes      delayed and repeating calls that are due, in the order they fall due
//   8. routines     resumed when their wait is over, in the order they were started
//   9. lateUpdate
//  10. subsystems' afterLateUpdate, in subsystem order (below)
//  11. end of frame subsystems' endOfFrame in subsystem order (physics delivers the contacts
//                   of objects destroyed between steps); destroyed objects and components
//                   removed (onDisable, onDestroy, freed); then a requested scene load: every
//                   object not kept across loads is destroyed, the new scene is built,
//                   sceneLoaded listeners run
//
// Subsystem order. Every subsystem hook (fixedStep, afterLateUpdate, endOfFrame,
// onObjectActivation) visits the subsystems in this fixed order, whichever was made first (a
// booted game and a bare test world make them in different orders):
//   1. platform     services pumped: ad, store and alert results of this frame delivered
//   2. UI           canvases laid out, the pointer routed, clicks and typed text delivered
//   3. audio        sources and the listener follow their objects, the mixer is fed
//   4. visibility   onBecameVisible / onBecameInvisible against every enabled camera
//   5. physics      (its fixedStep and endOfFrame)
//   6. game         the game's own subsystems (data only), in the order they were made
// So a click's handler runs before this frame's visibility callbacks, and a sound it starts is
// heard from this frame on.
//
// Components of one phase (onFirstFrame, fixedUpdate, update, lateUpdate) are called in the
// order in which they last became active and enabled (the order of their onEnable calls); one
// that is disabled and enabled again moves to the end. Within a hierarchy built in a batch
// (scene builder, template), that is the order of the objects' creation, and on one object the
// order its components were added.
//
// Rendering happens after tick() returns. Objects and components added during a phase take
// part from the next phase that begins after them. A scene load asked for during a frame takes
// effect at step 11, so code later in the same frame still sees the old scene.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/time.h"

namespace eng {

// The place of a subsystem in the frame, see "Subsystem order" above. A subsystem class names
// its place with `static constexpr SubsystemOrder kFrameOrder`; one that names none is a game
// subsystem.
enum class SubsystemOrder : int { Platform, Ui, Audio, Visibility, Physics, Game };

// Engine modules that take part in the frame (physics, visibility, audio ...).
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void fixedStep(float /*dt*/) {}
  virtual void afterLateUpdate() {}
  virtual void endOfFrame() {}
  virtual void onObjectActivation(GameObject& /*go*/, bool /*active*/) {}
  virtual void onObjectReparented(GameObject& /*go*/) {}  // its transform has a new parent
  virtual void onComponentAttached(Component& /*c*/) {}   // added to its object, before its awake
};

using SceneBuilder = std::function<void(World&)>;
using Template = std::function<GameObject*(World&)>;  // builds a fresh hierarchy, returns its root

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& current();  // asserts that one exists
  static World* currentOrNull();

  // Frame loop.
  void tick(float unscaledDt);  // one frame, see the order above
  // How far game time is into the next physics step, 0..1 (drawing blends the last two steps).
  float fixedStepFraction() const { return static_cast<float>(m_accumulator / Time::kFixedDeltaTime); }
  void advance(double seconds, float frameDt = 1.0f / 60.0f);  // virtual clock: many frames
  Time& time() { return m_time; }
  Input& input() { return m_input; }

  // Objects.
  GameObject* createObject(std::string name, Transform* parent = nullptr);
  void destroy(GameObject* go);  // reads as absent at once, removed at the end of the frame
  void destroy(Component* c);
  void dontDestroyOnLoad(GameObject* go);  // keeps its root across scene loads
  GameObject* instantiate(const Template& t, Transform* parent = nullptr);
  GameObject* instantiate(const Template& t, const Vec3& pos, const Quat& rot, Transform* parent = nullptr);

  GameObject* find(std::string_view name) const;        // active objects only, any scene
  GameObject* findByPath(std::string_view path) const;  // "Root/Child", inactive included
  GameObject* findWithTag(std::string_view tag) const;  // active objects only
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (auto& go : m_objects)
      if (!go->m_destroyed && (includeInactive || go->activeInHierarchy()))
        if (T* c = go->getComponent<T>()) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& go : m_objects)
      if (!go->m_destroyed && (includeInactive || go->activeInHierarchy())) go->getComponents<T>(out);
    return out;
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }

  // Scenes.
  void registerScene(const std::string& name, SceneBuilder builder);
  bool hasScene(const std::string& name) const;
  const std::vector<std::string>& sceneNames() const { return m_sceneOrder; }  // registration order
  void loadScene(const std::string& name);                                     // at the end of this frame
  void reloadScene() { loadScene(m_activeScene); }
  const std::string& activeSceneName() const { return m_activeScene; }
  bool sceneLoadPending() const { return !m_pendingScene.empty(); }
  void addSceneLoadedListener(std::function<void(const std::string&)> fn) { m_sceneLoaded.push_back(std::move(fn)); }

  // Builders and templates run inside a batch: awake/onEnable wait until the batch ends, so
  // every component of the hierarchy exists when the first awake runs.
  void beginBatch() { ++m_batchDepth; }
  void endBatch();

  // Subsystems, made on first use and kept for the world's life; their hooks run in subsystem
  // order (above), not in the order they were made.
  template <class T>
  T& subsystem() {
    auto it = m_subsystemIndex.find(typeid(T));
    if (it != m_subsystemIndex.end()) return *static_cast<T*>(it->second);
    auto s = std::make_unique<T>(*this);
    T* raw = s.get();
    m_subsystemIndex[typeid(T)] = raw;
    addSubsystem(std::move(s), frameOrderOf<T>());
    return *raw;
  }
  template <class T>
  static constexpr SubsystemOrder frameOrderOf() {
    if constexpr (requires { T::kFrameOrder; })
      return T::kFrameOrder;
    else
      return SubsystemOrder::Game;
  }
  std::vector<Subsystem*> subsystemsInFrameOrder() const;
  template <class T>
  T* findSubsystem() const {
    auto it = m_subsystemIndex.find(typeid(T));
    return it == m_subsystemIndex.end() ? nullptr : static_cast<T*>(it->second);
  }

  // The application goes to the background (true) or comes back: on leaving, held input is
  // released (keys held when focus left would stick), then every live component's
  // onApplicationPause runs. Asking for the state it is already in does nothing. The window
  // calls it on focus and minimise changes, the scenario runner for `app pause` / `app resume`.
  void applicationPause(bool paused);
  bool applicationPaused() const { return m_applicationPaused; }
  void requestQuit() { m_quitRequested = true; }
  bool quitRequested() const { return m_quitRequested; }

  // Internal: used by GameObject, Component and Transform.
  void onAttached(Component& c);
  void onReparented(GameObject& go);
  void setActiveImpl(GameObject& go, bool on);
  void setEnabledImpl(Component& c, bool on);
  void addInvoke(Component& owner, std::function<void()> fn, float delay, float period);
  void cancelInvokes(const Component& owner);
  bool isInvoking(const Component& owner) const;
  RoutineId addRoutine(Component& owner, Routine r);
  void stopRoutine(RoutineId id);
  void stopRoutines(const Component& owner);
  std::int64_t frameCount() const { return m_time.frameCount; }
  int routineCount() const;

 private:
  struct InvokeEntry {
    Ref<Component> owner;
    const Component* ownerKey;
    std::function<void()> fn;
    double due;
    float period;
    bool repeating;
    std::uint64_t seq;
  };
  struct RoutineEntry {
    Component* owner;
    RoutineId id;
    Routine::Handle h;
    bool running;
    bool dead;
  };

  void addSubsystem(std::unique_ptr<Subsystem> s, SubsystemOrder order);
  template <class F>
  void eachSubsystem(F&& hook);
  void runStarts();
  void runPhase(int phase);
  void runInvokes();
  void runRoutines();
  void resumeRoutine(size_t index);
  void destroyRoutineAt(size_t index);
  void endOfFrame();
  void applyActivation(GameObject& go, bool parentActive);
  void goLive(Component& c);
  void goDead(Component& c);
  void awakeAndEnable(GameObject& go);
  void destroyNow(GameObject& go);
  void finishDestroy();
  void buildScene(const std::string& name);
  void addToPhases(Component& c);
  void removeFromPhases(Component& c);

  static World* s_current;

  Time m_time;
  Input m_input;
  double m_accumulator = 0;

  std::vector<std::unique_ptr<GameObject>> m_objects;
  std::vector<GameObject*> m_pendingDestroy;
  std::vector<Component*> m_pendingComponentDestroy;
  std::vector<Component*> m_startQueue;
  std::vector<Component*> m_phase[3];
  bool m_phaseDirty[3] = {false, false, false};
  int m_batchDepth = 0;
  std::vector<Ref<Component>> m_batchPending;

  std::vector<InvokeEntry> m_invokes;
  std::uint64_t m_invokeSeq = 0;
  std::vector<RoutineEntry> m_routines;
  RoutineId m_nextRoutineId = 1;
  int m_routineDepth = 0;

  std::map<std::string, SceneBuilder> m_scenes;
  std::vector<std::string> m_sceneOrder;
  std::string m_activeScene;
  std::string m_pendingScene;
  int m_sceneSerial = 1;
  std::vector<std::function<void(const std::string&)>> m_sceneLoaded;

  struct SubsystemEntry {
    std::unique_ptr<Subsystem> system;
    SubsystemOrder order;
  };
  std::vector<SubsystemEntry> m_subsystems;  // in subsystem order
  std::map<std::type_index, Subsystem*> m_subsystemIndex;
  // The positions of the walks over m_subsystems under way (a hook may start another walk, or
  // make a subsystem, which shifts the ones after its place).
  std::vector<size_t*> m_subsystemWalks;
  bool m_quitRequested = false;
  bool m_applicationPaused = false;

  // The children an activation walk visits, one list per depth of the walk (callbacks may start
  // a walk of their own): kept, so switching objects on and off allocates nothing once grown.
  std::deque<std::vector<Transform*>> m_activationChildren;
  size_t m_activationDepth = 0;
};

inline World& world() { return World::current(); }
inline Time& time() { return World::current().time(); }
inline Input& input() { return World::current().input(); }

}  // namespace eng
