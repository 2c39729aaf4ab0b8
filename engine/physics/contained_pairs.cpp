// Trigger pairs decided by containment: an object wholly inside a box or sphere trigger touches
// it, and so does every part of its compound. Read every step, and mostly the same overlaps as
// the step before: each is noted with the pairs its parts found, to be marked again at once.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/rigidbody.h"

namespace eng::phys {

bool ContactTracker::contains(const btCollisionObject& sensor, const btCollisionObject& other) {
  const btBroadphaseProxy* proxy = other.getBroadphaseHandle();
  if (!proxy || other.getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE) return false;
  // Bullet's box around the other object (kept up to date for everything that moved, and a
  // little larger than the shape) against the sensor's shape where it stands.
  const btVector3 center = (proxy->m_aabbMax + proxy->m_aabbMin) * 0.5f;
  const btVector3 half = (proxy->m_aabbMax - proxy->m_aabbMin) * 0.5f;
  const btTransform& x = sensor.getWorldTransform();
  const btVector3 d = center - x.getOrigin();
  const btCollisionShape* shape = sensor.getCollisionShape();
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 extent = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      const btVector3 local = d * x.getBasis();                // the box's frame
      const btVector3 reach = half * x.getBasis().absolute();  // the world box's half size in it
      for (int i = 0; i < 3; ++i)
        if (btFabs(local[i]) + reach[i] >= extent[i]) return false;
      return true;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
      const btVector3 corner(btFabs(d.x()) + half.x(), btFabs(d.y()) + half.y(), btFabs(d.z()) + half.z());
      return corner.length2() < r * r;
    }
    default:
      return false;
  }
}

void ContactTracker::addContainedPairs() {
  // Two sleepers were not tested: finishStep carries their pairs.
  const int stamp = m_stamp;
  auto awake = [stamp](const Contained& e) {
    return e.sensor->getUserIndex3() == stamp || e.other->getUserIndex3() == stamp;
  };
  if (!m_shortcuts) {
    for (const Contained& e : m_contained)
      if (awake(e)) addContained(e, false);
    return;
  }
  auto proxyId = [](const btCollisionObject* o) {
    const btBroadphaseProxy* h = o->getBroadphaseHandle();
    return h ? h->m_uniqueId : -1;
  };
  // Not the steady case (readManifolds tried it): overlap by overlap (marking a pair twice
  // marks it once), first those noted at the same place, each pair looked for where it stood...
  const Pair* const state = m_state.data();
  const std::uint32_t pairs = static_cast<std::uint32_t>(m_state.size());
  auto addPart = [&](NotedPart& part) {
    if (part.at < pairs && state[part.at].key == part.key && state[part.at].trigger)
      markFound(m_state[part.at]);
    else
      addContainedPart(part);
  };
  const size_t n = m_contained.size();
  size_t k = 0;
  for (; k < n && k < m_containedNotes.size(); ++k) {
    const Contained& e = m_contained[k];
    const ContainedNote& note = m_containedNotes[k];
    if (note.sensor != e.sensor || note.other != e.other || note.sensorProxy != proxyId(e.sensor) ||
        note.otherProxy != proxyId(e.other))
      break;
    if (!awake(e)) continue;
    if (!note.read) break;
    for (std::uint32_t q = note.partBegin; q < note.partEnd; ++q) addPart(m_notedParts[q]);
  }
  if (k == n && m_containedNotes.size() == n) {
    m_notesStateVersion = m_stateVersion;
    m_notesRead = std::all_of(m_containedNotes.begin(), m_containedNotes.end(),
                              [](const ContainedNote& note) { return note.read; });
    return;
  }
  // ...then the rest, each looked for among the remaining notes from where the last one was
  // found on: an overlap that began or ended shifts the others by one place.
  m_oldNotes.assign(m_containedNotes.begin() + static_cast<std::ptrdiff_t>(k), m_containedNotes.end());
  m_oldParts.assign(m_notedParts.begin(), m_notedParts.end());
  m_containedNotes.resize(k);
  m_notedParts.resize(k ? m_containedNotes[k - 1].partEnd : 0);
  size_t from = 0;  // in m_oldNotes
  for (; k < n; ++k) {
    const Contained& e = m_contained[k];
    const int otherProxy = proxyId(e.other);
    const int sensorProxy = proxyId(e.sensor);
    size_t i = from;
    const size_t last = std::min(m_oldNotes.size(), from + 3);
    while (i < last && !(m_oldNotes[i].sensor == e.sensor && m_oldNotes[i].other == e.other &&
                         m_oldNotes[i].sensorProxy == sensorProxy && m_oldNotes[i].otherProxy == otherProxy))
      ++i;
    const bool read = awake(e);
    const auto begin = static_cast<std::uint32_t>(m_notedParts.size());
    if (i < last && (m_oldNotes[i].read || !read)) {
      // The same overlap as noted: its parts again, each pair looked for where it stood.
      const ContainedNote& note = m_oldNotes[i];
      from = i + 1;
      for (std::uint32_t q = note.partBegin; q < note.partEnd; ++q) {
        NotedPart& part = m_notedParts.emplace_back(m_oldParts[q]);
        if (read) addPart(part);
      }
      m_containedNotes.push_back({e.sensor, e.other, sensorProxy, otherProxy, begin,
                                  static_cast<std::uint32_t>(m_notedParts.size()), note.read});
      continue;
    }
    if (read) addContained(e, true);
    m_containedNotes.push_back(
        {e.sensor, e.other, sensorProxy, otherProxy, begin, static_cast<std::uint32_t>(m_notedParts.size()), read});
  }
  // Every noted part's place is now right for m_state as it stands.
  m_notesStateVersion = m_stateVersion;
  m_notesRead = std::all_of(m_containedNotes.begin(), m_containedNotes.end(),
                            [](const ContainedNote& note) { return note.read; });
}

bool ContactTracker::steadyContained(bool placesRight) {
  if (!m_notesRead) return false;
  const int stamp = m_stamp;
  const Contained* const contained = m_contained.data();
  const ContainedNote* const notes = m_containedNotes.data();
  const size_t n = m_contained.size();
  const btCollisionObject* sensor = nullptr;  // most overlaps share theirs (the play area)
  int sensorProxy = 0;
  bool sensorAwake = false;
  for (size_t k = 0; k < n; ++k) {
    const Contained& e = contained[k];
    const ContainedNote& note = notes[k];
    // A proxy's unique id is never given to another while Bullet runs: the same id is the same
    // object. Both objects came from a broadphase pair of this step, so both have a proxy.
    if (e.other->getBroadphaseHandle()->m_uniqueId != note.otherProxy) return false;
    if (e.sensor != sensor) {
      sensor = e.sensor;
      sensorProxy = sensor->getBroadphaseHandle()->m_uniqueId;
      sensorAwake = sensor->getUserIndex3() == stamp;
    }
    if (note.sensorProxy != sensorProxy || (!sensorAwake && e.other->getUserIndex3() != stamp)) return false;
  }
  // Every noted part, in one run.
  Pair* const state = m_state.data();
  const std::uint32_t pairs = static_cast<std::uint32_t>(m_state.size());
  int found = m_found;
  auto mark = [&]<bool kPlacesRight>() {
    for (const NotedPart& part : m_notedParts) {
      if (part.at >= pairs) return false;
      Pair& p = state[part.at];
      // A place was noted only for a trigger pair, and a pair keeps its kind: while m_state is
      // unchanged the pair there is the one noted.
      if (!kPlacesRight && (p.key != part.key || !p.trigger)) return false;
      if (p.seen != stamp) {
        p.seen = stamp;
        ++found;
      }
    }
    return true;
  };
  const bool all = placesRight ? mark.template operator()<true>() : mark.template operator()<false>();
  m_found = found;
  return all;
}

void ContactTracker::addContained(const Contained& e, bool note) {
  Collider* s = colliderOf(e.sensor, -1);
  if (!s) return;
  auto part = [&](Collider* other) {
    bool trigger = false;
    if (!other || !pairAllowed(*s, *other, trigger) || !trigger) return;
    NotedPart local;
    NotedPart& part = note ? m_notedParts.emplace_back() : local;
    part.sensor = s;
    part.other = other;
    part.key =
        s->m_serial < other->m_serial ? keyOf(s->m_serial, other->m_serial) : keyOf(other->m_serial, s->m_serial);
    part.at = kNowhere;
    addContainedPart(part);
  };
  if (e.other->getUserIndex() != kBodyObject) {
    part(colliderOf(e.other, -1));
    return;
  }
  // Inside as a whole, so every part of the body's compound touches the sensor.
  for (Collider* c : static_cast<const Rigidbody*>(e.other->getUserPointer())->m_compoundChildren)
    if (c && c->m_shape && c->m_shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE) part(c);
}

void ContactTracker::addContainedPart(NotedPart& part) {
  // A pair that touched last step is marked found again where it stands, in the sorted list of
  // last step's pairs: no entry to sort and merge (a car inside the play area, step after step).
  // Looked for one place either side of where it stood first: a pair that began or ended
  // before it in the list moved it by one.
  Pair* p = nullptr;
  if (m_shortcuts)
    for (const std::uint32_t at : {part.at + 1, part.at - 1})
      if (at < m_state.size() && m_state[at].key == part.key) {
        p = &m_state[at];
        part.other->m_pairHint = at;  // as findPair would leave it, for the sweeps' look-ups
        break;
      }
  if (!p) p = findPair(part.key, *part.other);
  if (p && p->trigger) {
    markFound(*p);
    part.at = static_cast<std::uint32_t>(p - m_state.data());
    return;
  }
  addRaw(part.sensor, part.other, true);
  part.at = kNowhere;
}

}  // namespace eng::phys
