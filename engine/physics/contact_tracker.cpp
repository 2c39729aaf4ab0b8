// Contact pairs per collider, diffed per step, delivered to the components on both sides.
#include "engine/physics/contact_tracker.h"

#include <algorithm>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng::phys {
namespace {

const Collision kNoCollision;  // trigger callbacks are told only the other collider

const btCollisionObject* hostOf(const Collider& c) {
  if (c.bulletObject()) return c.bulletObject();
  const Rigidbody* rb = c.attachedRigidbody();
  return rb ? rb->bulletBody() : nullptr;
}

}  // namespace

ContactTracker::ContactTracker() {
  m_state.reserve(256);
  m_next.reserve(256);
  m_raw.reserve(512);
  m_contained.reserve(128);
  for (auto* v : {&m_containedNotes, &m_oldNotes}) v->reserve(128);
  for (auto* v : {&m_notedParts, &m_oldParts}) v->reserve(256);
  m_points.reserve(1024);
  m_contacts.reserve(256);
  m_flipped.reserve(16);
  for (auto* v : {&m_exits, &m_enters, &m_collisionExits, &m_collisionEnters}) v->reserve(64);
  m_stays.reserve(256);  // as many as the pair lists: a steady step sizes it to them
  m_heard.reserve(256);
  m_pendingExits.reserve(32);
  m_deliveringExits.reserve(32);
}

Collider* ContactTracker::colliderOf(const btCollisionObject* o, int childIndex) {
  switch (o->getUserIndex()) {
    case kColliderObject:
      return static_cast<Collider*>(o->getUserPointer());
    case kBodyObject: {
      const auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
      const auto& children = rb->m_compoundChildren;
      if (childIndex >= 0 && childIndex < static_cast<int>(children.size()))
        return children[static_cast<size_t>(childIndex)];
      return children.size() == 1 ? children[0] : nullptr;
    }
    default:
      return nullptr;
  }
}

bool ContactTracker::pairAllowed(const Collider& a, const Collider& b, bool& trigger) {
  trigger = a.m_trigger || b.m_trigger;
  if (!a.m_body && !b.m_body) return false;            // scenery against scenery
  if (a.m_body && a.m_body == b.m_body) return false;  // parts of one body
  if (trigger) return true;
  return (a.m_body && !a.m_body->m_kinematic) || (b.m_body && !b.m_body->m_kinematic);
}

void ContactTracker::beginStep(int stamp) {
  m_raw.clear();
  m_points.clear();
  m_seq = 0;
  m_stamp = stamp;
  m_found = 0;
}

ContactTracker::Raw& ContactTracker::addRaw(Collider* a, Collider* b, bool trigger) {
  Raw& r = m_raw.emplace_back();
  r.trigger = trigger;
  r.flip = a->m_serial > b->m_serial;
  if (r.flip) std::swap(a, b);
  r.a = a;
  r.b = b;
  r.key = keyOf(a->m_serial, b->m_serial);
  r.seq = m_seq++;
  r.pointBegin = static_cast<std::uint32_t>(m_points.size());
  r.pointCount = 0;
  return r;
}

bool ContactTracker::tested(const Collider& c) const {
  const btCollisionObject* h = hostOf(c);
  return h && h->getUserIndex3() == m_stamp;
}

void ContactTracker::readManifolds(btCollisionDispatcher& dispatcher) {
  // The dispatcher's own list, without a virtual call per manifold.
  const int n = dispatcher.btCollisionDispatcher::getNumManifolds();
  btPersistentManifold* const* manifolds = dispatcher.btCollisionDispatcher::getInternalManifoldPointer();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = manifolds[i];
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Two sleepers were not tested: their old points say nothing new, finishStep carries the pair.
    if (o0->getUserIndex3() != m_stamp && o1->getUserIndex3() != m_stamp) continue;
    const bool sensor = !o0->hasContactResponse() || !o1->hasContactResponse();
    const float slop = sensor ? kTriggerSlop : kCollisionSlop;
    Collider* lastA = nullptr;
    Collider* lastB = nullptr;
    Raw* run = nullptr;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      if (pt.getDistance() > slop) continue;
      Collider* a = colliderOf(o0, pt.m_index0);
      Collider* b = colliderOf(o1, pt.m_index1);
      if (!a || !b) continue;
      if (a != lastA || b != lastB) {
        lastA = a;
        lastB = b;
        bool trigger = false;
        run = pairAllowed(*a, *b, trigger) && trigger == sensor ? &addRaw(a, b, trigger) : nullptr;
      }
      if (!run || sensor) continue;
      ContactPoint& cp = m_points.emplace_back();
      cp.point = toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      cp.normal = toGlm(pt.m_normalWorldOnB);  // from the manifold's second object towards its first
      cp.separation = pt.getDistance();
      ++run->pointCount;
    }
    // Bullet keeps a manifold's points until the bounding boxes part, which would hold a
    // trigger's exit back for several steps; the next step recomputes what really overlaps.
    if (sensor) m->clearManifold();
  }
  // The steady case first, with nothing to call: the same overlaps as noted, all awake, every
  // part's pair where it was noted.
  if (m_shortcuts && m_containedNotes.size() == m_contained.size() &&
      steadyContained(m_notesStateVersion == m_stateVersion))
    m_notesStateVersion = m_stateVersion;
  else
    addContainedPairs();
  m_containedPairs = static_cast<int>(m_contained.size());
  m_contained.clear();
}

void ContactTracker::addSweepHit(Collider& a, Collider& b) {
  bool trigger = false;
  if (pairAllowed(a, b, trigger) && trigger) addRaw(&a, &b, true);
}

void ContactTracker::clearEvents() {
  m_exits.clear();
  m_enters.clear();
  m_stays.clear();
  m_heardVersion = 0;
  m_collisionExits.clear();
  m_collisionEnters.clear();
  m_contacts.clear();
}

void ContactTracker::finishStep(PhysicsStats& stats) {
  // Raw entries of pairs that touched last step as well (a car resting on another, a sensor
  // overlapping a wall step after step) change nothing: they are marked found again, and only a
  // step with a new pair needs the full diff.
  bool nothingNew = m_shortcuts || m_raw.empty();
  for (const Raw& r : m_raw) {
    if (!nothingNew) break;
    Pair* p = findPair(r.key, *r.b);
    if (!p || p->trigger != r.trigger) {
      nothingNew = false;
      break;
    }
    if (p->seen != m_stamp) {
      p->seen = m_stamp;
      ++m_found;
    }
  }
  // Pairs whose two sides both slept through the step were not tested by Bullet (a trigger's
  // manifold was even cleared last step): they still touch. Once every pair is found there is
  // none left to look at.
  const int pairs = static_cast<int>(m_state.size());
  for (auto p = m_state.begin(); m_found < pairs && p != m_state.end(); ++p)
    if (p->seen != m_stamp && !tested(*p->a) && !tested(*p->b)) {
      p->seen = m_stamp;
      ++m_found;
    }
  if (nothingNew) {
    if (m_shortcuts && m_found == static_cast<int>(m_state.size()) && m_staysBuilt) {
      // Every pair found again and none new: the same stays as last step, nothing begins or ends.
      m_exits.clear();
      m_enters.clear();
      m_collisionExits.clear();
      m_collisionEnters.clear();
      m_contacts.clear();
      stats.triggerPairs = m_triggerPairs;
      stats.containedPairs = m_containedPairs;
      stats.collisionPairs = static_cast<int>(m_state.size()) - m_triggerPairs;
      return;
    }
    finishSteadyStep(stats);
    return;
  }
  std::sort(m_raw.begin(), m_raw.end(),
            [](const Raw& x, const Raw& y) { return x.key != y.key ? x.key < y.key : x.seq < y.seq; });
  // This step's pairs in key order: the raw entries grouped by pair, merged with last step's
  // pairs found again without one.
  m_next.clear();
  size_t s = 0;
  for (std::uint32_t i = 0; i < m_raw.size() || s < m_state.size();) {
    if (i == m_raw.size() || (s < m_state.size() && m_state[s].key < m_raw[i].key)) {
      const Pair& p = m_state[s++];
      if (p.seen == m_stamp) m_next.push_back({p.key, p.a, p.b, p.trigger, false, 0, 0});
      continue;
    }
    std::uint32_t j = i + 1;
    while (j < m_raw.size() && m_raw[j].key == m_raw[i].key) ++j;
    const Raw& r = m_raw[i];
    m_next.push_back({r.key, r.a, r.b, r.trigger, false, i, j});
    if (s < m_state.size() && m_state[s].key == r.key) ++s;
    i = j;
  }

  clearEvents();
  auto event = [](const Pair& p, size_t at) {
    return Event{p.key, p.a, p.b, p.trigger, 0, 0, static_cast<std::uint32_t>(at)};
  };
  size_t o = 0, n = 0;
  int triggers = 0;
  Event* stay = staysFor(
      static_cast<size_t>(std::count_if(m_next.begin(), m_next.end(), [](const Pair& p) { return p.trigger; })));
  while (o < m_state.size() || n < m_next.size()) {
    if (n == m_next.size() || (o < m_state.size() && m_state[o].key < m_next[n].key)) {
      Pair& old = m_state[o++];
      --old.a->m_pairCount;
      --old.b->m_pairCount;
      if (old.delivered) (old.trigger ? m_exits : m_collisionExits).push_back(event(old, 0));
      continue;
    }
    const size_t at = n;  // its place once m_next becomes m_state
    Pair& now = m_next[n++];
    const bool existed = o < m_state.size() && m_state[o].key == now.key;
    if (existed) {
      now.delivered = m_state[o].delivered;
      ++o;
    } else {
      ++now.a->m_pairCount;
      ++now.b->m_pairCount;
      if (now.trigger) {
        m_enters.push_back(event(now, at));
      } else {
        Event e = event(now, at);
        e.contactBegin = static_cast<std::uint32_t>(m_contacts.size());
        for (std::uint32_t k = now.rawBegin; k < now.rawEnd; ++k) {
          const Raw& r = m_raw[k];
          for (std::uint32_t q = 0; q < r.pointCount; ++q) {
            ContactPoint cp = m_points[r.pointBegin + q];
            if (r.flip) cp.normal = -cp.normal;
            m_contacts.push_back(cp);
          }
        }
        e.contactCount = static_cast<std::uint32_t>(m_contacts.size()) - e.contactBegin;
        m_collisionEnters.push_back(e);
      }
    }
    if (now.trigger) {
      *stay++ = event(now, at);
      ++triggers;
    }
  }
  m_state.swap(m_next);
  ++m_stateVersion;
  m_staysBuilt = true;
  m_triggerPairs = triggers;
  stats.triggerPairs = triggers;
  stats.containedPairs = m_containedPairs;
  stats.collisionPairs = static_cast<int>(m_state.size()) - triggers;
}

ContactTracker::Event* ContactTracker::staysFor(size_t count) {
  // Written in place, cheaper than a push each; the list grows by doubling, as the pair lists
  // do, so that a step with one more than ever is rarely one that takes from the heap.
  if (m_stays.capacity() < count) m_stays.reserve(std::max(count, 2 * m_stays.capacity()));
  if (m_heard.capacity() < count) m_heard.reserve(std::max(count, 2 * m_heard.capacity()));
  m_stays.resize(count);
  m_heardVersion = 0;
  return m_stays.data();
}

void ContactTracker::finishSteadyStep(PhysicsStats& stats) {
  // No new pair this step: every pair is one of last step's, found again (by a manifold point,
  // contained, or both sides asleep) or gone. The same events as the full diff, in the same
  // key order, with last step's list thinned where it stands instead of merged into a new one.
  clearEvents();
  Event* stay = staysFor(m_state.size());  // at most one stay a pair
  int triggers = 0;
  size_t kept = 0;
  for (size_t o = 0; o < m_state.size(); ++o) {
    Pair& p = m_state[o];
    if (p.seen != m_stamp) {
      --p.a->m_pairCount;
      --p.b->m_pairCount;
      if (p.delivered) (p.trigger ? m_exits : m_collisionExits).push_back(Event{p.key, p.a, p.b, p.trigger, 0, 0, 0});
      continue;
    }
    if (p.trigger) {
      *stay++ = Event{p.key, p.a, p.b, p.trigger, 0, 0, static_cast<std::uint32_t>(kept)};
      ++triggers;
    }
    p.rawBegin = p.rawEnd = 0;
    if (kept != o) m_state[kept] = p;
    ++kept;
  }
  m_stays.resize(static_cast<size_t>(triggers));
  if (kept != m_state.size()) ++m_stateVersion;
  m_state.resize(kept);
  m_staysBuilt = true;
  m_triggerPairs = triggers;
  stats.triggerPairs = triggers;
  stats.containedPairs = m_containedPairs;
  stats.collisionPairs = static_cast<int>(m_state.size()) - triggers;
}

bool ContactTracker::touchedLastStep(const Collider& a, const Collider& b) const {
  if (a.m_pairCount == 0 || b.m_pairCount == 0) return false;  // most candidates of a sweep touch nothing
  const std::uint64_t key = a.m_serial < b.m_serial ? keyOf(a.m_serial, b.m_serial) : keyOf(b.m_serial, a.m_serial);
  for (const Collider* c : {&a, &b})
    if (m_shortcuts && c->m_pairHint < m_state.size() && m_state[c->m_pairHint].key == key) return true;
  return std::binary_search(m_state.begin(), m_state.end(), key, [](const auto& x, const auto& y) {
    if constexpr (std::is_same_v<std::decay_t<decltype(x)>, Pair>)
      return x.key < y;
    else
      return x < y.key;
  });
}

ContactTracker::Pair* ContactTracker::findPair(std::uint64_t key) {
  auto it =
      std::lower_bound(m_state.begin(), m_state.end(), key, [](const Pair& p, std::uint64_t k) { return p.key < k; });
  return it != m_state.end() && it->key == key ? &*it : nullptr;
}

ContactTracker::Pair* ContactTracker::findPair(std::uint64_t key, Collider& hinted) {
  // The list keeps its order while no pair begins or ends, so a pair found once is mostly found
  // at the same place again.
  if (m_shortcuts && hinted.m_pairHint < m_state.size() && m_state[hinted.m_pairHint].key == key)
    return &m_state[hinted.m_pairHint];
  Pair* p = findPair(key);
  if (p) hinted.m_pairHint = static_cast<std::uint32_t>(p - m_state.data());
  return p;
}

ContactTracker::Pair* ContactTracker::findPair(const Event& e) {
  // Callbacks delivered before it may have taken pairs out, moving it down the list.
  if (m_shortcuts && e.at < m_state.size() && m_state[e.at].key == e.key) return &m_state[e.at];
  return findPair(e.key);
}

bool ContactTracker::listens(const Collider& c, const Rigidbody* body, unsigned bit) {
  return (c.gameObject().componentOverrides() & bit) || (body && (body->gameObject().componentOverrides() & bit));
}

void ContactTracker::deliver(PhysicsStats& stats) {
  m_events = 0;
  if (!m_pendingExits.empty()) deliverPendingExits();
  for (const Event& e : m_exits) sendPair(Kind::TriggerExit, *e.a, *e.b, e.a->m_body, e.b->m_body, {});
  for (const Event& e : m_enters) {
    Pair* p = findPair(e);
    if (!p) continue;  // a collider left the world during an earlier callback
    p->delivered = true;
    sendPair(Kind::TriggerEnter, *e.a, *e.b, e.a->m_body, e.b->m_body, {});
  }
  // Most pairs that stay have nobody listening (cars inside the play area): only the heard ones
  // are looked at, as listed when the stays or the listeners last changed. A callback that
  // brings a listener or moves a collider to another body leaves the rest to the full way.
  if (!m_shortcuts) {
    deliverStays(0);
  } else {
    if (m_heardVersion != m_listenersVersion) listHeardStays();
    for (const std::uint32_t at : m_heard) {
      const Event& e = m_stays[at];
      const Pair* p = findPair(e);
      if (!p || !p->delivered) continue;
      sendPair(Kind::TriggerStay, *e.a, *e.b, e.a->m_body, e.b->m_body, {});
      if (m_heardVersion != m_listenersVersion) {
        deliverStays(at + 1);
        break;
      }
    }
  }
  for (const Event& e : m_collisionExits) sendPair(Kind::CollisionExit, *e.a, *e.b, e.a->m_body, e.b->m_body, {});
  for (const Event& e : m_collisionEnters) {
    Pair* p = findPair(e);
    if (!p) continue;
    p->delivered = true;
    sendPair(Kind::CollisionEnter, *e.a, *e.b, e.a->m_body, e.b->m_body,
             std::span<const ContactPoint>(m_contacts.data() + e.contactBegin, e.contactCount));
  }
  stats.events = m_events;
}

void ContactTracker::deliverStays(size_t from) {
  // Nothing attaches a component between two callbacks, so a collider found unheard for one
  // stay is unheard for the next (the play area, one side of most stays).
  const Collider* unheardA = nullptr;
  const Collider* unheardB = nullptr;
  for (size_t i = from; i < m_stays.size(); ++i) {
    const Event& e = m_stays[i];
    if (e.a == unheardA || !listens(*e.a, e.a->m_body, detail::kTriggerStay)) {
      unheardA = e.a;
      if (e.b == unheardB || !listens(*e.b, e.b->m_body, detail::kTriggerStay)) {
        unheardB = e.b;
        continue;
      }
    }
    const Pair* p = findPair(e);
    if (!p || !p->delivered) continue;
    sendPair(Kind::TriggerStay, *e.a, *e.b, e.a->m_body, e.b->m_body, {});
    unheardA = unheardB = nullptr;
  }
}

void ContactTracker::listHeardStays() {
  m_heard.clear();
  const Collider* unheardA = nullptr;
  const Collider* unheardB = nullptr;
  for (size_t i = 0; i < m_stays.size(); ++i) {
    const Event& e = m_stays[i];
    if (e.a == unheardA || !listens(*e.a, e.a->m_body, detail::kTriggerStay)) {
      unheardA = e.a;
      if (e.b == unheardB || !listens(*e.b, e.b->m_body, detail::kTriggerStay)) {
        unheardB = e.b;
        continue;
      }
    }
    m_heard.push_back(static_cast<std::uint32_t>(i));
  }
  m_heardVersion = m_listenersVersion;
}

void ContactTracker::deliverPendingExits() {
  // Exits raised by these callbacks wait for the next delivery (next step or end of frame).
  if (m_pendingExits.empty()) return;
  m_deliveringExits.swap(m_pendingExits);
  for (const Exit& e : m_deliveringExits)
    sendPair(e.trigger ? Kind::TriggerExit : Kind::CollisionExit, *e.a, *e.b, e.bodyA.get(), e.bodyB.get(), {});
  m_deliveringExits.clear();
}

void ContactTracker::sendPair(Kind kind, Collider& a, Collider& b, Rigidbody* bodyA, Rigidbody* bodyB,
                              std::span<const ContactPoint> contacts) {
  const unsigned bit = kind == Kind::TriggerEnter     ? detail::kTriggerEnter
                       : kind == Kind::TriggerStay    ? detail::kTriggerStay
                       : kind == Kind::TriggerExit    ? detail::kTriggerExit
                       : kind == Kind::CollisionEnter ? detail::kCollisionEnter
                                                      : detail::kCollisionExit;
  if (listens(a, bodyA, bit)) sendTo(kind, bit, a, bodyA, b, bodyB, contacts, false);
  if (listens(b, bodyB, bit)) sendTo(kind, bit, b, bodyB, a, bodyA, contacts, true);
}

void ContactTracker::sendTo(Kind kind, unsigned bit, Collider& self, Rigidbody* selfBody, Collider& other,
                            Rigidbody* otherBody, std::span<const ContactPoint> contacts, bool flip) {
  // Called only for a side that listens (sendPair asked): an object of it whose components do
  // not override the callback is passed over in dispatch.
  GameObject& go = self.gameObject();
  GameObject* bodyObject = selfBody && &selfBody->gameObject() != &go ? &selfBody->gameObject() : nullptr;
  if (kind != Kind::CollisionEnter && kind != Kind::CollisionExit) {
    dispatch(go, kind, bit, other, kNoCollision);
    if (bodyObject) dispatch(*bodyObject, kind, bit, other, kNoCollision);
    return;
  }
  Collision col;
  col.collider = &other;
  col.rigidbody = otherBody;
  col.gameObject = otherBody ? &otherBody->gameObject() : &other.gameObject();
  col.thisCollider = &self;
  if (flip && !contacts.empty()) {
    m_flipped.assign(contacts.begin(), contacts.end());
    for (ContactPoint& c : m_flipped) c.normal = -c.normal;
    col.contacts = m_flipped;
  } else {
    col.contacts = contacts;
  }
  const Vec3 vo = otherBody ? otherBody->m_preStepVelocity : Vec3(0.0f);
  const Vec3 vs = selfBody ? selfBody->m_preStepVelocity : Vec3(0.0f);
  col.relativeVelocity = vo - vs;
  dispatch(go, kind, bit, other, col);
  if (bodyObject) dispatch(*bodyObject, kind, bit, other, col);
}

void ContactTracker::dispatch(GameObject& go, Kind kind, unsigned bit, Collider& other, const Collision& col) {
  if (!(go.componentOverrides() & bit)) return;
  const auto& comps = go.components();
  // Components attached by a callback wait for the next event; the list is read again after
  // every callback, which may also take components away.
  const size_t n = comps.size();
  size_t end = n;
  for (size_t i = 0; i < end; ++i) {
    Component* c = comps[i].get();
    if (!(c->overrides() & bit) || !c->isActiveAndEnabled()) continue;
    switch (kind) {
      case Kind::TriggerEnter:
        c->onTriggerEnter(other);
        break;
      case Kind::TriggerStay:
        c->onTriggerStay(other);
        break;
      case Kind::TriggerExit:
        c->onTriggerExit(other);
        break;
      case Kind::CollisionEnter:
        c->onCollisionEnter(col);
        break;
      case Kind::CollisionExit:
        c->onCollisionExit(col);
        break;
    }
    ++m_events;
    end = std::min(n, comps.size());
  }
}

void ContactTracker::forget(Collider& c, bool owedExits) {
  if (c.m_pairCount > 0) {
    stateChanged();
    std::erase_if(m_state, [&](const Pair& p) {
      if (p.a != &c && p.b != &c) return false;
      if (owedExits && p.delivered)
        m_pendingExits.push_back({p.a, p.b, Ref<Rigidbody>(p.a->m_body), Ref<Rigidbody>(p.b->m_body), p.trigger});
      --p.a->m_pairCount;
      --p.b->m_pairCount;
      return true;
    });
  }
  if (!owedExits) std::erase_if(m_pendingExits, [&](const Exit& e) { return e.a == &c || e.b == &c; });
}

void ContactTracker::colliderRemoved(Collider& c) { forget(c, true); }
void ContactTracker::colliderDestroyed(Collider& c) { forget(c, false); }

}  // namespace eng::phys
