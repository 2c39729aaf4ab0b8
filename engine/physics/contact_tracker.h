// Internal to the physics module: turns Bullet's manifolds into per-collider contact pairs,
// diffs them with the last step and delivers enter, stay and exit events (order: see
// physics_world.h). Every container is kept between steps, so a steady step allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/bullet_util.h"
#include "engine/physics/collision.h"

namespace eng {
class Collider;
class GameObject;
class Rigidbody;
struct PhysicsStats;
}  // namespace eng

namespace eng::phys {

class ContactTracker {
 public:
  ContactTracker();

  // After a step: gather pairs from the dispatcher's manifolds (trigger manifolds are cleared
  // after reading, so that their stale points cannot delay an exit) and from sweeps.
  // stamp: the value every Bullet object that Bullet tested this step (awake at its start)
  // carries in its user index 3; pairs of objects that were both asleep are carried over.
  void beginStep(int stamp);
  void readManifolds(btCollisionDispatcher& dispatcher);
  void addSweepHit(Collider& a, Collider& b);
  // During Bullet's step: a trigger pair whose overlap contains() proved, so Bullet made no
  // manifold for it; readManifolds turns it into pairs as it would the manifold's points.
  void addContained(const btCollisionObject* sensor, const btCollisionObject* other) {
    m_contained.push_back({sensor, other});
  }
  // Whether `other`'s bounding box lies wholly inside the box or sphere shape of `sensor`
  // (false for any other shape): then the two overlap, whatever `other`'s shape is.
  static bool contains(const btCollisionObject& sensor, const btCollisionObject& other);
  void finishStep(PhysicsStats& stats);  // carries sleeping pairs, sorts, diffs
  void deliver(PhysicsStats& stats);     // runs game callbacks
  void deliverPendingExits();            // exits of colliders taken out since the last delivery

  // The steady-step shortcuts (pairs looked up where they were last found, a step with no new
  // pair skipping the full diff): on by default; off, every step takes the full way (tests
  // compare the two).
  void setShortcuts(bool on) {
    m_shortcuts = on;
    m_containedNotes.clear();  // taken the other way, or not at all
    m_notedParts.clear();
    m_notesRead = false;
  }

  // A component that hears stays came to an object, or a collider changed body: who hears which
  // stay is worked out again before the next are delivered (callbacks may do either mid-delivery).
  void listenersChanged() { ++m_listenersVersion; }

  void colliderRemoved(Collider& c);    // taken out of the world: its pairs end with exits
  void colliderDestroyed(Collider& c);  // about to be freed: forget every mention
  int pairCount() const { return static_cast<int>(m_state.size()); }
  bool touchedLastStep(const Collider& a, const Collider& b) const;

  // The collider a Bullet object (and compound child index) stands for; nullptr if none.
  static Collider* colliderOf(const btCollisionObject* o, int childIndex);
  // Whether the two may form a pair at all (the same rules as the collision groups).
  static bool pairAllowed(const Collider& a, const Collider& b, bool& trigger);

 private:
  struct Pair {
    std::uint64_t key;  // the two serials, smaller first
    Collider* a;
    Collider* b;
    bool trigger;
    bool delivered;              // its enter went out (an exit is owed)
    std::uint32_t rawBegin = 0;  // while diffing: its run in m_raw
    std::uint32_t rawEnd = 0;
    int seen = 0;  // the step that found it again without a raw entry (contained, or both asleep)
  };
  struct Raw {
    std::uint64_t key;
    std::uint32_t seq;
    std::uint32_t pointBegin;  // its points in m_points, as seen from the manifold's first object
    std::uint32_t pointCount;
    Collider* a;
    Collider* b;
    bool trigger;
    bool flip;  // a is the manifold's second object: normals turn round
  };
  struct Exit {
    Collider* a;
    Collider* b;
    Ref<Rigidbody> bodyA;
    Ref<Rigidbody> bodyB;
    bool trigger;
  };
  struct Event {
    std::uint64_t key;
    Collider* a;
    Collider* b;
    bool trigger;
    std::uint32_t contactBegin;
    std::uint32_t contactCount;
    std::uint32_t at;  // the pair's place in m_state when listed (checked before use)
  };
  enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

  static std::uint64_t keyOf(std::uint32_t sa, std::uint32_t sb) {  // the two serials, smaller first
    return (static_cast<std::uint64_t>(sa) << 32) | sb;
  }
  void finishSteadyStep(PhysicsStats& stats);  // finishStep when no new pair was found
  Event* staysFor(size_t count);               // m_stays made `count` long, to be written
  void deliverStays(size_t from);              // m_stays from `from` on, each side asked whether it listens
  void listHeardStays();                       // m_heard for m_stays as they stand
  void clearEvents();                          // empties last step's event lists before a step's diff fills them
  Raw& addRaw(Collider* a, Collider* b, bool trigger);
  struct Contained;
  struct NotedPart;
  void addContainedPairs();  // this step's m_contained
  // One contained overlap, part by part; with `note`, each part is noted in m_notedParts.
  void addContained(const Contained& e, bool note);
  void addContainedPart(NotedPart& part);  // looks for the part's pair by its key
  // Marks the pairs of the noted parts when this step's contained overlaps are the noted ones,
  // all awake, and every part's pair stands where it was noted; false otherwise.
  bool steadyContained(bool placesRight);
  void markFound(Pair& p) {
    if (p.seen != m_stamp) {
      p.seen = m_stamp;
      ++m_found;
    }
  }
  bool tested(const Collider& c) const;
  // Whether a component on the collider's object or its body's object overrides the callback.
  static bool listens(const Collider& c, const Rigidbody* body, unsigned bit);
  Pair* findPair(std::uint64_t key);
  Pair* findPair(std::uint64_t key, Collider& hinted);  // tries where the collider's last pair was found first
  Pair* findPair(const Event& e);                       // tries where the event's pair stood when it was listed
  void stateChanged() {                                 // m_state gained or lost pairs
    m_staysBuilt = false;
    ++m_stateVersion;
  }
  void sendPair(Kind kind, Collider& a, Collider& b, Rigidbody* bodyA, Rigidbody* bodyB,
                std::span<const ContactPoint> contacts);
  void sendTo(Kind kind, unsigned bit, Collider& self, Rigidbody* selfBody, Collider& other, Rigidbody* otherBody,
              std::span<const ContactPoint> contacts, bool flip);
  void dispatch(GameObject& go, Kind kind, unsigned bit, Collider& other, const Collision& col);
  void forget(Collider& c, bool owedExits);

  std::vector<Pair> m_state;  // pairs touching after the last step, sorted by key
  std::vector<Pair> m_next;
  std::vector<Raw> m_raw;
  struct Contained {
    const btCollisionObject* sensor;
    const btCollisionObject* other;
  };

  std::vector<Contained> m_contained;
  // The parts each of last step's contained overlaps was read into, in Bullet's order (the same
  // step after step while no overlap begins or ends before it in the list): an overlap of the
  // same two objects at the same place has the same parts again, each with the same pair to
  // look for. What decides its parts (a body's compound, a collider's shape, trigger flag or
  // body, the object standing for a collider) changes only through a rebuild that takes the
  // object out of Bullet and in again, which gives it a new broadphase proxy with a new unique
  // id; so does a new object at a freed one's address. A collider noted here is alive while
  // its object's proxy is the one noted.
  struct ContainedNote {
    const btCollisionObject* sensor;  // compared only: may be gone
    const btCollisionObject* other;
    int sensorProxy;
    int otherProxy;
    std::uint32_t partBegin;  // in m_notedParts
    std::uint32_t partEnd;
    bool read;  // false: it was passed over (both asleep), its parts are not known
  };
  struct NotedPart {
    Collider* sensor;
    Collider* other;
    std::uint64_t key;
    std::uint32_t at;  // where its pair stood in m_state (checked before use unless m_state is unchanged)
  };
  static constexpr std::uint32_t kNowhere = ~0u;
  std::vector<ContainedNote> m_containedNotes;
  std::vector<NotedPart> m_notedParts;
  bool m_notesRead = false;               // every note was read part by part
  std::vector<ContainedNote> m_oldNotes;  // last step's, while this step's are taken
  std::vector<NotedPart> m_oldParts;
  std::uint64_t m_stateVersion = 1;       // moves on whenever m_state gains or loses a pair
  std::uint64_t m_notesStateVersion = 0;  // m_stateVersion for which every noted place is right
  std::vector<ContactPoint> m_points;     // of this step's raw entries
  std::vector<ContactPoint> m_contacts;   // of this step's collision pairs, in event order
  std::vector<ContactPoint> m_flipped;    // the same, seen from the other side
  std::vector<Event> m_exits, m_enters, m_stays, m_collisionExits, m_collisionEnters;
  // The places in m_stays of the stays someone hears (a component on either side's object or
  // its body's object overrides onTriggerStay): right while m_heardVersion is m_listenersVersion.
  // A listener only ever comes (an object's overrides are those ever attached), by an attach or
  // a collider moving to another body, and both move m_listenersVersion on.
  std::vector<std::uint32_t> m_heard;
  std::uint64_t m_listenersVersion = 1;
  std::uint64_t m_heardVersion = 0;  // 0: m_stays was written since m_heard was listed
  std::vector<Exit> m_pendingExits;
  std::vector<Exit> m_deliveringExits;
  std::uint32_t m_seq = 0;
  int m_stamp = 0;
  int m_events = 0;
  int m_containedPairs = 0;
  // Whether m_stays still lists every trigger pair of m_state, in order: a steady step (no pair
  // began or ended) leaves it as the last step built it.
  bool m_staysBuilt = false;
  bool m_shortcuts = true;
  int m_found = 0;  // pairs of m_state marked found again this step
  int m_triggerPairs = 0;
};

}  // namespace eng::phys
