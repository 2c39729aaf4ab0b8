/*
 * Builds scene objects and ties components to them, and hands the World what affects the running
 * scene: activation, enabling, delayed calls and routines. attach links a component to its owner,
 * and the Component functions at the end reach the World through that link.
 */
#include "engine/core/game_object.h"

#include <cstdlib>
#include <memory>

#include "engine/core/world.h"

namespace eng {

std::string detail::shortTypeName(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string full = status == 0 && d ? d.get() : mangled;
  // Drop namespaces and template arguments: "Korvane::FighterGame::FighterHUDSystem" -> "FighterHUDSystem".
  if (auto lt = full.find('<'); lt != std::string::npos) full.resize(lt);
  // In A::B<C::D> the last "::" is the one inside the brackets, so the arguments have to go first.
  if (auto sep = full.rfind("::"); sep != std::string::npos) full = full.substr(sep + 2);
  return full;
}

GameObject::GameObject(World& world, std::string name) : m_world(world), m_transform(*this), m_name(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool on) { m_world.setActiveImpl(*this, on); }

void GameObject::setLayerRecursively(int l) {
  m_layer = l;
  for (Transform* c : m_transform.children()) c->gameObject().setLayerRecursively(l);
}

std::string GameObject::path() const {
  std::string p = m_name;
  for (const Transform* t = m_transform.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
  return p;
}

void GameObject::attach(std::unique_ptr<Component> c, unsigned ticks, std::string typeName) {
  // Until here m_owner is null, so a component's constructor cannot call world(), invoke or
  // startRoutine.
  c->m_owner = this;
  c->m_transform = &m_transform;
  c->m_ticks = ticks;
  m_overrides |= ticks;
  c->m_typeName = std::move(typeName);
  Component& ref = *c;
  m_components.push_back(std::move(c));
  // Drops the remembered look-ups: a stored "none of this type" would otherwise hide the new
  // component.
  componentsChanged();
  m_world.onAttached(ref);
}

World& Component::world() const { return m_owner->world(); }
void Component::setEnabled(bool on) { world().setEnabledImpl(*this, on); }
bool Component::isActiveAndEnabled() const { return m_live; }
// A period of -1 goes where invokeRepeating gives its own.
void Component::invoke(std::function<void()> fn, float delay) { world().addInvoke(*this, std::move(fn), delay, -1.0f); }
void Component::invokeRepeating(std::function<void()> fn, float delay, float period) {
  world().addInvoke(*this, std::move(fn), delay, period);
}
void Component::cancelInvokes() { world().cancelInvokes(*this); }
bool Component::isInvoking() const { return world().isInvoking(*this); }
RoutineId Component::startRoutine(Routine r) { return world().addRoutine(*this, std::move(r)); }
// Passes the id alone, where stopAllRoutines names the component.
void Component::stopRoutine(RoutineId id) { world().stopRoutine(id); }
void Component::stopAllRoutines() { world().stopRoutines(*this); }

}  // namespace eng
