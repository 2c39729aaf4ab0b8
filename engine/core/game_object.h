// GameObject: a named, tagged node of a scene with a Transform and components.
#pragma once

#include <cxxabi.h>

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace eng {

namespace detail {
enum Tick : unsigned { kUpdate = 1, kFixed = 2, kLate = 4 };

template <class T>
constexpr unsigned ticksOf() {
  unsigned t = 0;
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
  template <class T>
  T* getComponent() const {
    for (auto& c : m_components)
      if (!c->m_destroyed)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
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

 private:
  friend class World;
  friend class Component;
  void attach(std::unique_ptr<Component> c, unsigned ticks, std::string typeName);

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
