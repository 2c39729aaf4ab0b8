// GameObject: a named, tagged node of a scene with a Transform and components.
#pragma once

#include <cxxabi.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace eng {

namespace detail {
// Which per-frame phases, contact callbacks and visibility callbacks a component class
// overrides: a class that does not is never called for them (an object none of whose components
// overrides onBecameVisible or onBecameInvisible is left out of the visibility pass).
enum Tick : unsigned {
  kUpdate = 1,
  kFixed = 2,
  kLate = 4,
  kTriggerEnter = 8,
  kTriggerStay = 16,
  kTriggerExit = 32,
  kCollisionEnter = 64,
  kCollisionExit = 128,
  kVisibility = 256,  // onBecameVisible or onBecameInvisible
};

template <class T>
constexpr unsigned contactsOf() {
  unsigned t = 0;
  using OnTrigger = void (Component::*)(Collider&);
  using OnCollision = void (Component::*)(const Collision&);
  // Overloaded or hidden in another way: counted as overridden.
  if constexpr (requires { &T::onTriggerEnter; }) {
    if (!std::is_same_v<decltype(&T::onTriggerEnter), OnTrigger>) t |= kTriggerEnter;
  } else
    t |= kTriggerEnter;
  if constexpr (requires { &T::onTriggerStay; }) {
    if (!std::is_same_v<decltype(&T::onTriggerStay), OnTrigger>) t |= kTriggerStay;
  } else
    t |= kTriggerStay;
  if constexpr (requires { &T::onTriggerExit; }) {
    if (!std::is_same_v<decltype(&T::onTriggerExit), OnTrigger>) t |= kTriggerExit;
  } else
    t |= kTriggerExit;
  if constexpr (requires { &T::onCollisionEnter; }) {
    if (!std::is_same_v<decltype(&T::onCollisionEnter), OnCollision>) t |= kCollisionEnter;
  } else
    t |= kCollisionEnter;
  if constexpr (requires { &T::onCollisionExit; }) {
    if (!std::is_same_v<decltype(&T::onCollisionExit), OnCollision>) t |= kCollisionExit;
  } else
    t |= kCollisionExit;
  return t;
}

template <class T>
constexpr unsigned visibilityOf() {
  using OnEdge = void (Component::*)();
  if constexpr (requires {
                  &T::onBecameVisible;
                  &T::onBecameInvisible;
                }) {
    if (std::is_same_v<decltype(&T::onBecameVisible), OnEdge> &&
        std::is_same_v<decltype(&T::onBecameInvisible), OnEdge>)
      return 0;
  }
  return kVisibility;  // overridden, overloaded or hidden in another way
}

template <class T>
constexpr unsigned ticksOf() {
  unsigned t = contactsOf<T>() | visibilityOf<T>();
  if constexpr (requires { &T::update; }) {
    if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) t |= kUpdate;
  } else
    t |= kUpdate;
  if constexpr (requires { &T::fixedUpdate; }) {
    if (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) t |= kFixed;
  } else
    t |= kFixed;
  if constexpr (requires { &T::lateUpdate; }) {
    if (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) t |= kLate;
  } else
    t |= kLate;
  return t;
}
std::string shortTypeName(const char* mangled);
}  // namespace detail

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& world() const { return m_world; }
  Transform& transform() { return m_transform; }
  const Transform& transform() const { return m_transform; }

  const std::string& name() const { return m_name; }
  void setName(std::string n) { m_name = std::move(n); }
  const std::string& tag() const { return m_tag; }
  void setTag(std::string t) { m_tag = std::move(t); }
  bool compareTag(std::string_view t) const { return m_tag == t; }
  int layer() const { return m_layer; }
  void setLayer(int l) { m_layer = l; }
  void setLayerRecursively(int l);

  bool activeSelf() const { return m_activeSelf; }
  bool activeInHierarchy() const { return m_activeInHierarchy; }
  void setActive(bool on);

  bool keptAcrossLoads() const { return m_sceneId == 0; }
  int sceneId() const { return m_sceneId; }
  std::string path() const;  // "Root/Child/This"

  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c), detail::ticksOf<T>(), detail::shortTypeName(typeid(T).name()));
    return raw;
  }
  // The first live component of type T (or derived from it). The answer is remembered per
  // type until the component list changes: systems ask the same objects the same question
  // every frame, and the dynamic_cast over every component was a large part of a frame.
  template <class T>
  T* getComponent() const {
    const std::type_info* type = &typeid(T);
    for (const Lookup& l : m_lookups)
      if (l.type == type) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (auto& c : m_components)
      if (!c->m_destroyed)
        if (auto* t = dynamic_cast<T*>(c.get())) {
          found = t;
          break;
        }
    m_lookups[m_nextLookup] = {type, found};
    m_nextLookup = (m_nextLookup + 1) % kLookups;
    return found;
  }
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (auto& c : m_components)
      if (!c->m_destroyed)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // Searches this object, then its parents (children: depth first, this object first).
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = &m_transform; t; t = t->parent()) {
      const GameObject& g = t->gameObject();
      if (!includeInactive && !g.activeInHierarchy()) continue;
      if (T* c = g.getComponent<T>()) return c;
    }
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (T* c = getComponent<T>()) return c;
    for (Transform* ch : m_transform.children())
      if (T* c = ch->gameObject().getComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    getComponents<T>(out);
    for (Transform* ch : m_transform.children()) ch->gameObject().getComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
  // Changes whenever a component is added, destroyed or removed: what was found among the
  // components before stays true while it is unchanged.
  std::uint64_t componentsVersion() const { return m_componentsVersion; }
  // Every phase and contact callback some component ever attached here overrides
  // (Component::overrides(), or-ed): nothing outside it needs calling on this object.
  unsigned componentOverrides() const { return m_overrides; }

 private:
  friend class World;
  friend class Component;
  void attach(std::unique_ptr<Component> c, unsigned ticks, std::string typeName);
  void componentsChanged() {
    ++m_componentsVersion;
    m_lookups = {};
  }

  struct Lookup {
    const std::type_info* type = nullptr;
    void* found = nullptr;  // a T* for that type, or nullptr: it has none
  };
  static constexpr unsigned kLookups = 4;
  mutable std::array<Lookup, kLookups> m_lookups{};
  mutable unsigned m_nextLookup = 0;
  std::uint64_t m_componentsVersion = 0;
  unsigned m_overrides = 0;

  World& m_world;
  Transform m_transform;
  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  int m_sceneId = 1;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = true;
  bool m_destroyed = false;
  std::vector<std::unique_ptr<Component>> m_components;
};

template <class T>
T* Component::getComponent() const {
  return m_owner->getComponent<T>();
}
template <class T>
T* Component::getComponentInParent(bool inc) const {
  return m_owner->getComponentInParent<T>(inc);
}
template <class T>
T* Component::getComponentInChildren(bool inc) const {
  return m_owner->getComponentInChildren<T>(inc);
}

}  // namespace eng
