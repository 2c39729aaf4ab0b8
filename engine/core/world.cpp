/*
 * Runs the game: each tick advances the clock, takes fixed physics steps, then runs updates,
 * delayed calls, routines and late updates, and ends with clean-up and any scene change. A
 * component is woken once, then goes live, which puts it in the per-phase lists and the start
 * queue; hiding or disabling takes it out again. Callbacks may add or remove nearly anything, so
 * the walks that call them mostly go by index and removals leave gaps that are closed later.
 * Destruction has two steps: objects are hidden and their handles cut at once, and the memory is
 * freed at the end of the frame.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

World* World::s_current = nullptr;

World::World() {
  assert(!s_current && "only one World at a time");
  s_current = this;
  // Room made once for the lists a frame's events use (routines started by a passing gate,
  // walks over the subsystems inside a physics step, activation below an object), so that
  // their first use in play allocates nothing.
  m_routines.reserve(64);
  m_subsystemWalks.reserve(8);
  for (int depth = 0; depth < 8; ++depth) m_activationChildren.emplace_back().reserve(64);
}

World::~World() {
  // Tear down in a defined order: routines first (their frames may hold handles), then every
  // object, then the subsystems that objects may have talked to.
  for (auto& r : m_routines)
    if (r.h) r.h.destroy();
  // Needed before the objects go: destroy() calls stopRoutines(), which would otherwise find these
  // handles and destroy the frames a second time.
  m_routines.clear();
  for (auto& go : m_objects)
    if (!go->m_destroyed && !go->transform().parent()) destroy(go.get());
  // Runs while the subsystems and s_current still exist, so an onDestroy() can reach both.
  finishDestroy();
  m_invokes.clear();
  m_subsystems.clear();
  s_current = nullptr;
}

World& World::current() {
  assert(s_current && "no World exists");
  return *s_current;
}
World* World::currentOrNull() { return s_current; }

// ---------------------------------------------------------------------------------------------
// Subsystems

void World::addSubsystem(std::unique_ptr<Subsystem> s, SubsystemOrder order) {
  // Searching from the back keeps subsystems of equal order in the sequence they were added. With
  // orders 10, 20, 20, a new 10 lands at index 1 and a new 20 at the end.
  size_t at = m_subsystems.size();
  while (at > 0 && m_subsystems[at - 1].order > order) --at;
  m_subsystems.insert(m_subsystems.begin() + static_cast<long>(at), SubsystemEntry{std::move(s), order});
  // A walk under way keeps its place: one made before its position is skipped by it (it takes
  // part from the next walk), one made after is reached.
  for (size_t* pos : m_subsystemWalks)
    if (at <= *pos) ++*pos;
}

// By position, not by iterator: a hook may make a subsystem on first use (a click in the UI's
// afterLateUpdate that opens a store dialog).
template <class F>
void World::eachSubsystem(F&& hook) {
  // The address of the index is registered so that addSubsystem() can shift it. If the walk is at
  // 2 and an entry goes in at 1, the index becomes 3 and still names the same subsystem, which is
  // therefore not called twice. Nested walks each push their own index and pop it in reverse
  // order.
  size_t i = 0;
  m_subsystemWalks.push_back(&i);
  for (; i < m_subsystems.size(); ++i) hook(*m_subsystems[i].system);
  m_subsystemWalks.pop_back();
}

std::vector<Subsystem*> World::subsystemsInFrameOrder() const {
  std::vector<Subsystem*> out;
  for (const auto& e : m_subsystems) out.push_back(e.system.get());
  return out;
}

// ---------------------------------------------------------------------------------------------
// Frame loop

void World::tick(float unscaledDt) {
  m_input.beginFrame();
  // Negative lengths become 0 and long ones are cut to a third of a second, which also bounds how
  // far both clocks move in one tick.
  const float udt = std::clamp(unscaledDt, 0.0f, Time::kMaxDeltaTime);
  m_time.unscaledDeltaTime = udt;
  m_time.unscaledTime += udt;
  const float dt = udt * std::max(0.0f, m_time.timeScale);
  m_time.deltaTime = dt;
  m_time.time += dt;
  ++m_time.frameCount;

  // Before the fixed steps, so that components which went live since the last pass get
  // onFirstFrame() ahead of their first fixedUpdate().
  runStarts();

  m_accumulator += dt;
  int steps = 0;
  // The small tolerance lets a step run when rounding leaves the accumulator just short of 0.02. A
  // 0.05 s frame starting from zero takes two steps and carries about 0.01 s into the next.
  while (m_accumulator + 1e-7 >= Time::kFixedDeltaTime && steps < Time::kMaxStepsPerFrame) {
    m_time.inFixedStep = true;
    // Code inside a step reads the step length as deltaTime; the frame's own length is put back
    // after the loop.
    m_time.deltaTime = Time::kFixedDeltaTime;
    runPhase(1);
    eachSubsystem([](Subsystem& s) { s.fixedStep(Time::kFixedDeltaTime); });
    ++m_time.fixedTicks;
    m_accumulator -= Time::kFixedDeltaTime;
    ++steps;
  }
  // A frame of a third of a second takes ten steps (0.2 s) and forgets the other 0.133 s. A
  // slightly negative remainder, left by the tolerance above, is kept.
  if (steps == Time::kMaxStepsPerFrame) m_accumulator = std::min(m_accumulator, 0.0);  // drop the backlog
  m_time.inFixedStep = false;
  m_time.deltaTime = dt;

  // A second pass for components enabled during the fixed steps; without it runPhase() would skip
  // them this frame.
  runStarts();
  runPhase(0);
  runInvokes();
  runRoutines();
  runPhase(2);
  eachSubsystem([](Subsystem& s) { s.afterLateUpdate(); });
  endOfFrame();
}

void World::advance(double seconds, float frameDt) {
  // Rounds up to whole frames: 1 s at 0.3 s a frame runs four ticks. The subtraction keeps a tiny
  // division error from adding another.
  const auto frames = static_cast<long long>(std::ceil(seconds / frameDt - 1e-6));
  for (long long i = 0; i < frames && !m_quitRequested; ++i) tick(frameDt);
}

void World::runStarts() {
  // start() may enable further components; they join this same pass.
  for (size_t i = 0; i < m_startQueue.size(); ++i) {
    Component* c = m_startQueue[i];
    // A component switched off and on before its start is queued twice; m_started makes the second
    // entry a no-op. One that is not live is dropped unstarted, and goLive() queues it again
    // later.
    if (!c || c->m_started || !c->m_live) continue;
    c->m_started = true;
    c->onFirstFrame();
  }
  m_startQueue.clear();
}

void World::runPhase(int phase) {
  auto& list = m_phase[phase];
  // The length is fixed up front, so components that join during the walk wait for the next run of
  // this phase.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->m_started) continue;
    switch (phase) {
      case 0:
        c->update();
        break;
      case 1:
        c->fixedUpdate();
        break;
      default:
        c->lateUpdate();
        break;
    }
  }
  // Closes the gaps left by removeFromPhases() once the walk is over, keeping the order. From [A,
  // null, B], B moves from slot 2 to 1, and its m_slot must follow or a later removal would blank
  // the wrong entry.
  if (m_phaseDirty[phase]) {
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r)
      if (list[r]) {
        list[r]->m_slot[phase] = static_cast<int>(w);
        list[w++] = list[r];
      }
    list.resize(w);
    m_phaseDirty[phase] = false;
  }
}

void World::addToPhases(Component& c) {
  for (int p = 0; p < 3; ++p) {
    // Phase 0 is update, 1 is fixedUpdate and 2 is lateUpdate, matching the switch in runPhase().
    // A negative slot means the component is not in that list, which prevents double entries.
    const unsigned bit = p == 0 ? detail::kUpdate : p == 1 ? detail::kFixed : detail::kLate;
    if ((c.m_ticks & bit) && c.m_slot[p] < 0) {
      c.m_slot[p] = static_cast<int>(m_phase[p].size());
      m_phase[p].push_back(&c);
    }
  }
}

void World::removeFromPhases(Component& c) {
  for (int p = 0; p < 3; ++p)
    if (c.m_slot[p] >= 0) {
      // Blanked rather than erased, because runPhase() may be walking this list and the other
      // components' slots must stay valid.
      m_phase[p][static_cast<size_t>(c.m_slot[p])] = nullptr;
      c.m_slot[p] = -1;
      m_phaseDirty[p] = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Objects, activation and lifecycle

GameObject* World::createObject(std::string name, Transform* parent) {
  auto go = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = go.get();
  // A child takes its parent's scene id, so one made below a persistent object (id 0) also
  // survives scene changes. A root takes the current scene's serial.
  raw->m_sceneId = parent ? parent->gameObject().m_sceneId : m_sceneSerial;
  m_objects.push_back(std::move(go));
  if (parent) {
    // Linked directly instead of through setParent(), so no re-parenting hooks fire; the active
    // state is therefore copied from the parent by hand.
    raw->m_transform.m_parent = parent;
    parent->m_children.push_back(&raw->m_transform);
    raw->m_activeInHierarchy = parent->gameObject().activeInHierarchy();
  }
  return raw;
}

void World::onAttached(Component& c) {
  GameObject& go = c.gameObject();
  eachSubsystem([&](Subsystem& s) { s.onComponentAttached(c); });
  // On a hidden object awake() is put off until awakeAndEnable() runs at its first activation.
  if (!go.activeInHierarchy() || go.m_destroyed) return;
  if (m_batchDepth > 0) {
    m_batchPending.emplace_back(&c);
    return;
  }
  c.m_awoken = true;
  c.awake();
  // awake() may have destroyed, disabled or hidden this component, or already made it live, so
  // each condition is read afresh.
  if (c.alive() && c.m_enabled && !c.m_live && go.activeInHierarchy()) goLive(c);
}

void World::goLive(Component& c) {
  // The state and lists are complete before onEnable() runs, so an onEnable() that disables its
  // own component can be undone by goDead() in full.
  c.m_live = true;
  addToPhases(c);
  if (!c.m_started) m_startQueue.push_back(&c);
  c.onEnable();
}

void World::goDead(Component& c) {
  // Cleared before onDisable(), so a nested attempt to switch the component off finds it already
  // dead and does not call onDisable() again.
  c.m_live = false;
  removeFromPhases(c);
  c.onDisable();
}

void World::awakeAndEnable(GameObject& go) {
  // By index and with the size re-read, since an awake() may add components to this same object.
  for (size_t i = 0; i < go.m_components.size(); ++i) {
    Component& c = *go.m_components[i];
    if (c.m_destroyed) continue;
    if (m_batchDepth > 0) {
      m_batchPending.emplace_back(&c);
      continue;
    }
    if (!go.activeInHierarchy()) return;  // an awake() hid its own object
    if (!c.m_awoken) {
      c.m_awoken = true;
      c.awake();
    }
    if (c.alive() && c.m_enabled && !c.m_live && go.activeInHierarchy()) goLive(c);
  }
}

void World::endBatch() {
  // Batches nest; only the outermost end wakes what was gathered.
  if (--m_batchDepth > 0) return;
  std::vector<Ref<Component>> pending;
  pending.swap(m_batchPending);
  for (auto& ref : pending) {
    // The reference reads null if the component was destroyed meanwhile. One queued twice, by
    // attaching and by activation, is harmless: m_awoken and m_live turn the second visit into
    // nothing.
    Component* c = ref.get();
    if (!c || !c->gameObject().activeInHierarchy()) continue;
    if (!c->m_awoken) {
      c->m_awoken = true;
      c->awake();
    }
    if (c->alive() && c->m_enabled && !c->m_live && c->gameObject().activeInHierarchy()) goLive(*c);
  }
}

void World::setActiveImpl(GameObject& go, bool on) {
  if (go.m_activeSelf == on || go.m_destroyed) return;
  // This is the object's own switch. Under a hidden parent it is only recorded, and counts once
  // the parent is shown.
  go.m_activeSelf = on;
  const Transform* p = go.transform().parent();
  applyActivation(go, p ? p->gameObject().activeInHierarchy() : true);
}

void World::applyActivation(GameObject& go, bool parentActive) {
  const bool now = parentActive && go.m_activeSelf && !go.m_destroyed;
  if (now != go.m_activeInHierarchy) {
    go.m_activeInHierarchy = now;
    if (now) {
      awakeAndEnable(go);
    } else {
      for (size_t i = 0; i < go.m_components.size(); ++i) {
        Component& c = *go.m_components[i];
        if (c.m_live) goDead(c);
        // Done for disabled components too, since a routine can outlive the disabling of its
        // owner.
        stopRoutines(c);
      }
    }
    eachSubsystem([&](Subsystem& s) { s.onObjectActivation(go, now); });
  }
  // Children follow the state this object has now (an awake above may have changed it). The
  // list is copied: the callbacks below may re-parent or add children.
  if (go.transform().childCount() == 0) return;
  if (m_activationDepth == m_activationChildren.size()) m_activationChildren.emplace_back();
  // Each recursion depth has its own list, reused to avoid allocating. A deeper call may append to
  // m_activationChildren while this reference is in use, so that container must keep references
  // valid as it grows.
  std::vector<Transform*>& children = m_activationChildren[m_activationDepth++];
  children.assign(go.transform().children().begin(), go.transform().children().end());
  for (Transform* ch : children) applyActivation(ch->gameObject(), go.m_activeInHierarchy);
  children.clear();
  --m_activationDepth;
}

void World::setEnabledImpl(Component& c, bool on) {
  if (c.m_enabled == on || c.m_destroyed) return;
  c.m_enabled = on;
  GameObject& go = c.gameObject();
  // On a hidden object the flag alone changes; applyActivation() makes the component live when the
  // object is shown.
  if (on && go.activeInHierarchy() && !c.m_live) {
    if (!c.m_awoken) {
      c.m_awoken = true;
      c.awake();
    }
    if (c.m_enabled && !c.m_live) goLive(c);
  } else if (!on && c.m_live) {
    // goDead() leaves the component's routines and delayed calls alone, so disabling does not stop
    // them as hiding the object stops routines.
    goDead(c);
  }
}

void World::onReparented(GameObject& go) {
  const Transform* p = go.transform().parent();
  // An object detached to the top level keeps the scene id it had; only a new parent passes on its
  // own.
  if (p) {
    const int scene = p->gameObject().m_sceneId;
    if (scene != go.m_sceneId) {
      std::function<void(GameObject&)> adopt = [&](GameObject& g) {
        g.m_sceneId = scene;
        for (Transform* ch : g.transform().children()) adopt(ch->gameObject());
      };
      adopt(go);
    }
  }
  eachSubsystem([&](Subsystem& s) { s.onObjectReparented(go); });
  // The new place may change visibility: moving an active object below a hidden one switches the
  // whole subtree off.
  applyActivation(go, p ? p->gameObject().activeInHierarchy() : true);
}

void World::destroy(GameObject* go) {
  if (!go || go->m_destroyed) return;
  // Hide it first (onDisable runs now), then let every handle read absent.
  std::function<void(GameObject&)> mark = [&](GameObject& g) {
    g.m_destroyed = true;
    for (Transform* ch : g.transform().children()) mark(ch->gameObject());
  };
  const bool wasActive = go->m_activeInHierarchy;
  // Marked before hiding because applyActivation() counts a destroyed object as inactive, which is
  // what drives the whole subtree through goDead().
  mark(*go);
  if (wasActive) {
    go->m_activeInHierarchy = true;  // so that applyActivation sees the change
    const Transform* p = go->transform().parent();
    applyActivation(*go, p ? p->gameObject().activeInHierarchy() : true);
  }
  std::function<void(GameObject&)> kill = [&](GameObject& g) {
    for (auto& c : g.m_components) {
      stopRoutines(*c);
      c->markDead();
    }
    g.componentsChanged();
    g.markDead();
    for (Transform* ch : g.transform().children()) kill(ch->gameObject());
  };
  kill(*go);
  // Only the top object is queued; finishDestroy() collects the ones below it.
  m_pendingDestroy.push_back(go);
}

void World::destroy(Component* c) {
  if (!c || c->m_destroyed) return;
  // Set first, so an onDisable() that destroys the same component again returns at once. Handles
  // are cut only after goDead(), and so still resolve during onDisable().
  c->m_destroyed = true;
  c->m_owner->componentsChanged();
  if (c->m_live) goDead(*c);
  stopRoutines(*c);
  c->markDead();
  m_pendingComponentDestroy.push_back(c);
}

void World::dontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  std::function<void(GameObject&)> keep = [&](GameObject& g) {
    g.m_sceneId = 0;
    for (Transform* ch : g.transform().children()) keep(ch->gameObject());
  };
  // Starts from the root, since buildScene() destroys by root: keeping a child keeps the entire
  // tree it belongs to.
  keep(go->transform().root()->gameObject());
}

GameObject* World::instantiate(const Template& t, Transform* parent) {
  // Holding the batch open until the parent is set lets awake() see the finished object in its
  // final place.
  beginBatch();
  GameObject* go = t ? t(*this) : nullptr;
  if (go && parent) go->transform().setParent(parent, false);
  endBatch();
  return go;
}

GameObject* World::instantiate(const Template& t, const Vec3& pos, const Quat& rot, Transform* parent) {
  beginBatch();
  GameObject* go = t ? t(*this) : nullptr;
  if (go) {
    if (parent) go->transform().setParent(parent, false);
    // The position and rotation are in world space even with a parent, so they must be set after
    // it.
    go->transform().setPositionAndRotation(pos, rot);
  }
  endBatch();
  return go;
}

void World::finishDestroy() {
  while (!m_pendingDestroy.empty() || !m_pendingComponentDestroy.empty()) {
    std::vector<Component*> comps;
    comps.swap(m_pendingComponentDestroy);
    for (Component* c : comps) {
      if (c->m_awoken) c->onDestroy();
      // The queue holds plain pointers, so the entry has to go before the component is freed.
      std::erase(m_startQueue, c);
      GameObject* owner = c->m_owner;  // read before the erase frees the component
      // The owner may be going too; then the object pass below frees it.
      if (!owner->m_destroyed) {
        std::erase_if(owner->m_components, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        owner->componentsChanged();
      }
    }

    std::vector<GameObject*> gos;
    gos.swap(m_pendingDestroy);
    std::vector<GameObject*> all;
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
      all.push_back(&g);
      for (Transform* ch : g.transform().children()) collect(ch->gameObject());
    };
    for (GameObject* g : gos) collect(*g);
    for (GameObject* g : all)
      for (auto& c : g->m_components)
        if (c->m_awoken && !(c->m_destroyed && std::find(comps.begin(), comps.end(), c.get()) != comps.end())) {
          c->m_destroyed = true;
          g->componentsChanged();
          c->onDestroy();
        }
    for (GameObject* g : gos)
      if (Transform* p = g->transform().parent()) std::erase(p->m_children, &g->transform());
    // Reads through the components to their owners, so it must precede the erase of m_objects that
    // frees both.
    std::erase_if(m_startQueue, [](Component* c) { return c->m_owner->m_destroyed; });
    std::erase_if(m_invokes, [](const InvokeEntry& e) { return !e.owner; });
    std::erase_if(m_objects, [](const std::unique_ptr<GameObject>& g) { return g->m_destroyed; });
  }
}

void World::endOfFrame() {
  eachSubsystem([](Subsystem& s) { s.endOfFrame(); });
  finishDestroy();
  if (!m_pendingScene.empty()) {
    std::string name;
    // Taken out before building, so a loadScene() made by the builder is kept for the end of the
    // next frame.
    name.swap(m_pendingScene);
    buildScene(name);
  }
}

// ---------------------------------------------------------------------------------------------
// Look-ups

GameObject* World::find(std::string_view name) const {
  // Hidden objects are passed over; among equal names the earliest created wins.
  for (auto& go : m_objects)
    if (!go->m_destroyed && go->activeInHierarchy() && go->name() == name) return go.get();
  return nullptr;
}

GameObject* World::findByPath(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  // Unlike find(), this also sees hidden objects. For "Car/Wheel" each root named Car is tried
  // until one has a Wheel below it.
  for (auto& go : m_objects) {
    if (go->m_destroyed || go->transform().parent() || go->name() != rootName) continue;
    if (slash == std::string_view::npos) return go.get();
    if (Transform* t = go->transform().find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
  for (auto& go : m_objects)
    if (!go->m_destroyed && go->activeInHierarchy() && go->tag() == tag) return go.get();
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& go : m_objects)
    if (!go->m_destroyed && go->activeInHierarchy() && go->tag() == tag) out.push_back(go.get());
  return out;
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::registerScene(const std::string& name, SceneBuilder builder) {
  // Registering a name again replaces its builder but keeps its place in the order.
  if (!m_scenes.count(name)) m_sceneOrder.push_back(name);
  m_scenes[name] = std::move(builder);
}

bool World::hasScene(const std::string& name) const { return m_scenes.count(name) > 0; }

void World::loadScene(const std::string& name) {
  if (!hasScene(name)) {
    log::error("World: no scene named \"" + name + "\"");
    return;
  }
  // Only noted here, as components may be in the middle of an update; endOfFrame() does the
  // building. A later call in the same frame replaces the name.
  m_pendingScene = name;
}

void World::buildScene(const std::string& name) {
  // Roots are enough, as destroy() takes their children along. Id 0 marks what dontDestroyOnLoad()
  // keeps.
  for (auto& go : m_objects)
    if (!go->m_destroyed && go->m_sceneId != 0 && !go->transform().parent()) destroy(go.get());
  finishDestroy();
  // Raised before the builder runs, because createObject() stamps new roots with it.
  ++m_sceneSerial;
  m_activeScene = name;
  // No awake() runs until the whole scene stands, so components can look each other up whatever
  // the order of creation.
  beginBatch();
  m_scenes[name](*this);
  endBatch();
  for (size_t i = 0; i < m_sceneLoaded.size(); ++i) m_sceneLoaded[i](name);
}

void World::applicationPause(bool paused) {
  if (paused == m_applicationPaused) return;
  m_applicationPaused = paused;
  log::debug(paused ? "Application: to the background" : "Application: back from the background");
  if (paused) m_input.releaseAll();
  // Gathered first as checked references, since a callback may create objects or destroy ones
  // still to be called.
  std::vector<Ref<Component>> live;
  for (auto& go : m_objects)
    for (auto& c : go->m_components)
      if (c->m_live) live.emplace_back(c.get());
  for (auto& r : live)
    if (Component* c = r.get()) c->onApplicationPause(paused);
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void World::addInvoke(Component& owner, std::function<void()> fn, float delay, float period) {
  // Due times use scaled time, so they stand still while timeScale is 0. A negative period means a
  // single call.
  m_invokes.push_back({Ref<Component>(&owner), &owner, std::move(fn), m_time.time + std::max(0.0f, delay), period,
                       period >= 0.0f, m_invokeSeq++});
}

void World::cancelInvokes(const Component& owner) {
  // Only the reference is cleared; runInvokes() may be walking the list and removes the entry
  // afterwards.
  for (auto& e : m_invokes)
    if (e.ownerKey == &owner) e.owner = nullptr;
}

bool World::isInvoking(const Component& owner) const {
  return std::any_of(m_invokes.begin(), m_invokes.end(),
                     [&](const InvokeEntry& e) { return e.ownerKey == &owner && e.owner; });
}

void World::runInvokes() {
  bool anyDone = false;
  const size_t n = m_invokes.size();
  for (size_t i = 0; i < n; ++i) {
    // An entry can be cancelled by the call before it, or by its own call.
    for (int guard = 0; guard < 64; ++guard) {
      InvokeEntry& e = m_invokes[i];
      if (!e.owner || e.due > m_time.time + 1e-7) break;
      if (e.repeating) {
        // Counted from the previous due time rather than from now, so the rhythm does not drift
        // with frame length.
        e.due += std::max(e.period, 1e-4f);
        auto fn = e.fn;  // the call may add invokes and move the list
        fn();
      } else {
        auto fn = std::move(e.fn);
        // Released before the call, so isInvoking() no longer counts this entry while its function
        // runs.
        e.owner = nullptr;
        fn();
        break;
      }
    }
    if (!m_invokes[i].owner) anyDone = true;
  }
  if (anyDone) std::erase_if(m_invokes, [](const InvokeEntry& e) { return !e.owner; });
}

// ---------------------------------------------------------------------------------------------
// Routines

RoutineId World::addRoutine(Component& owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return 0;
  if (!owner.gameObject().activeInHierarchy() || owner.m_destroyed) {
    // Like starting a routine on a hidden object: it never runs.
    h.destroy();
    return 0;
  }
  const RoutineId id = m_nextRoutineId++;
  m_routines.push_back({&owner, id, h, false, false});
  // Runs to the first wait before returning, so the routine may already be over when the caller
  // gets its id.
  resumeRoutine(m_routines.size() - 1);
  return id;
}

void World::resumeRoutine(size_t index) {
  Routine::Handle h = m_routines[index].h;
  auto& p = h.promise();
  // Clears the previous wait; the next co_await fills in its own frame or time.
  p.wakeFrame = -1;
  p.wakeAt = 0;
  m_routines[index].running = true;
  ++m_routineDepth;
  h.resume();
  --m_routineDepth;
  RoutineEntry& e = m_routines[index];  // the list may have grown
  e.running = false;
  if (e.dead || h.done()) destroyRoutineAt(index);
}

void World::destroyRoutineAt(size_t index) {
  RoutineEntry& e = m_routines[index];
  e.dead = true;
  // Destroying a coroutine that is not suspended is undefined, so a routine that stops itself is
  // only marked dead and resumeRoutine() frees it.
  if (e.running) return;  // destroyed once it suspends
  if (e.h) {
    Routine::Handle h = e.h;
    // Cleared before the destroy, since destructors of the routine's locals may call back into the
    // world and must not find the handle.
    e.h = {};
    h.destroy();
  }
}

void World::runRoutines() {
  // Routines started during this pass have already run to their first wait and are looked at from
  // the next frame on.
  const size_t n = m_routines.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = m_routines[i];
    if (e.dead || !e.h || e.running) continue;
    const auto& p = e.h.promise();
    bool ready;
    // A frame number of 0 or more selects a frame wait: nextFrame() in frame 7 stores 8. Otherwise
    // wakeAt is compared with the clock the wait chose, so seconds(0.5) at time 2.0 ends at 2.5.
    if (p.wakeFrame >= 0)
      ready = m_time.frameCount >= p.wakeFrame;
    else
      ready = (p.realtime ? m_time.unscaledTime : m_time.time) + 1e-7 >= p.wakeAt;
    if (ready) resumeRoutine(i);
  }
  // Entries are removed only with no routine running, because resumeRoutine() uses its index again
  // after the coroutine suspends.
  if (m_routineDepth == 0) std::erase_if(m_routines, [](const RoutineEntry& e) { return e.dead && !e.h; });
}

void World::stopRoutine(RoutineId id) {
  for (size_t i = 0; i < m_routines.size(); ++i)
    if (m_routines[i].id == id && !m_routines[i].dead) destroyRoutineAt(i);
}

void World::stopRoutines(const Component& owner) {
  for (size_t i = 0; i < m_routines.size(); ++i)
    if (m_routines[i].owner == &owner && !m_routines[i].dead) destroyRoutineAt(i);
}

int World::routineCount() const {
  // Stopped routines may stay listed until the next clean-up, so the dead ones are left out of the
  // count.
  return static_cast<int>(
      std::count_if(m_routines.begin(), m_routines.end(), [](const RoutineEntry& e) { return !e.dead; }));
}

}  // namespace eng
