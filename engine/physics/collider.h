// Colliders: the shapes that touch. Box, sphere, capsule and triangle mesh.
//
// A collider with no Rigidbody on its object or above it is static. A collider on the object of
// a body or on one of its children belongs to that body: solid ones become children of the
// body's compound shape (offset = the collider object's pose relative to the body's object),
// triggers ride along as their own sensor objects. Shapes follow the transform's scale (the
// collider object's lossy scale, baked into the shape when it is built).
//
// Moving static colliders: a static collider is put into Bullet at its pose when it is enabled
// and then left alone, so that a world of static scenery costs nothing per step. A static
// collider that game code moves either sets `movable` (its pose is compared with the last
// synced one every step; a vehicle driven along a road by code, before it has a body) or calls
// syncTransform() after moving it. syncTransform() also picks up a new scale, a child collider
// moved relative to its body, and a re-parented collider. Colliders of a body need neither:
// they move with it.
//
// isTrigger can be switched at run time (a trigger mesh collider made solid collides from the
// next step on). Disabling a collider or hiding its object takes it out of the world; the
// contacts it had end with exit events (see physics_world.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

class btCollisionShape;
class btCollisionObject;

namespace eng {

class Rigidbody;
class PhysicsWorld;
class CollisionMesh;
namespace phys {
class ContactTracker;
}

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return m_trigger; }
  void setTrigger(bool on);
  bool movable() const { return m_movable; }
  void setMovable(bool on);  // static collider moved by code: synced every step
  // Surface: a body takes those of its first solid collider.
  float friction() const { return m_friction; }
  void setFriction(float f);  // default 0.6
  float bounciness() const { return m_bounciness; }
  void setBounciness(float b);  // restitution 0..1; default 0

  Rigidbody* attachedRigidbody() const { return m_body; }  // nullptr for static colliders
  Aabb bounds() const;                                     // world-space box around the shape as last synced
  void syncTransform();                                    // re-read pose, scale and parenting now
  virtual Vec3 shapeCenter() const { return Vec3(0.0f); }  // offset in the object's local space (scales with it)

  btCollisionObject* bulletObject() const { return m_object; }  // own object (static or riding trigger), else nullptr
  // Builds the shape now (while the collider may still be disabled), as it will be needed where
  // it stands (on a body when a Rigidbody, enabled or not, sits on its object or above), so that
  // enabling it in the middle of play takes nothing from the heap.
  void prepare();

  void onEnable() override;
  void onDisable() override;
  void describe(nlohmann::ordered_json& out) const override;  // trigger or solid

 protected:
  // Builds the shape in the collider object's frame, scale baked in, `center` offset excluded.
  // convexOnly: the shape will move (on a body), so a triangle mesh must become its hull.
  virtual std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool convexOnly) const = 0;
  void shapeChanged();  // a shape parameter changed: rebuild before the next step

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  friend class phys::ContactTracker;

  PhysicsWorld* m_physics = nullptr;
  std::uint32_t m_serial;       // stable order of pairs and events
  Rigidbody* m_body = nullptr;  // home body (live), nullptr when static
  bool m_trigger = false;
  bool m_movable = false;
  float m_friction = 0.6f;
  float m_bounciness = 0.0f;

  // Bullet side (managed by PhysicsWorld).
  btCollisionShape* m_shape = nullptr;    // owned; handed to the world's graveyard when replaced
  btCollisionObject* m_object = nullptr;  // static collider or trigger riding a body
  int m_objectGroup = 0;                  // its collision group
  Vec3 m_builtScale{1.0f};
  bool m_builtConvexOnly = false;
  bool m_builtTrigger = false;
  bool m_inWorld = false;  // live and placed in Bullet (own object or compound child)
  bool m_queued = false;   // waiting in the world's change queue
  bool m_shapeDirty = true;
  Rigidbody* m_compoundOf = nullptr;  // the body whose compound holds m_shape
  Pose m_localPose;                   // pose relative to the body (when on a body), with center
  Pose m_syncedPose;                  // world pose last given to Bullet (static colliders)
  float m_sweepSize = 0;              // smallest extent of the shape: sweeps start above half of it
  float m_sweepReach = 0;             // how far the shape reaches from its origin
  int m_movableIndex = -1;
  int m_pairCount = 0;                   // contact pairs it is in: skips the search on removal
  mutable std::uint32_t m_pairHint = 0;  // where the tracker last found a pair of it in its list (checked before use)
};

class BoxCollider : public Collider {
 public:
  Vec3 center() const { return m_center; }
  void setCenter(const Vec3& c);
  Vec3 size() const { return m_size; }
  void setSize(const Vec3& s);  // full size along each local axis; default 1,1,1

 protected:
  std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool convexOnly) const override;
  Vec3 shapeCenter() const override { return m_center; }

 private:
  Vec3 m_center{0.0f};
  Vec3 m_size{1.0f};
};

class SphereCollider : public Collider {
 public:
  Vec3 center() const { return m_center; }
  void setCenter(const Vec3& c);
  float radius() const { return m_radius; }
  void setRadius(float r);  // default 0.5; scaled by the largest scale axis

 protected:
  std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool convexOnly) const override;
  Vec3 shapeCenter() const override { return m_center; }

 private:
  Vec3 m_center{0.0f};
  float m_radius = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  enum Direction { X = 0, Y = 1, Z = 2 };
  Vec3 center() const { return m_center; }
  void setCenter(const Vec3& c);
  float radius() const { return m_radius; }
  void setRadius(float r);  // default 0.5
  float height() const { return m_height; }
  void setHeight(float h);  // end to end, caps included; default 2
  Direction direction() const { return m_direction; }
  void setDirection(Direction axis);  // the local axis along its length; default Y

 protected:
  std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool convexOnly) const override;
  Vec3 shapeCenter() const override { return m_center; }

 private:
  Vec3 m_center{0.0f};
  float m_radius = 0.5f;
  float m_height = 2.0f;
  Direction m_direction = Y;
};

// Triangles shared by every collider made from the same model (a thousand trees, one mesh).
class CollisionMesh {
 public:
  CollisionMesh(std::vector<Vec3> positions, std::vector<std::uint32_t> indices);
  ~CollisionMesh();
  CollisionMesh(const CollisionMesh&) = delete;
  CollisionMesh& operator=(const CollisionMesh&) = delete;

  const std::vector<Vec3>& positions() const { return m_positions; }
  const std::vector<std::uint32_t>& indices() const { return m_indices; }
  int triangleCount() const { return static_cast<int>(m_indices.size() / 3); }
  const std::vector<Vec3>& hullPoints() const;  // the reduced convex hull, built once
  btCollisionShape* bvhShape() const;           // unscaled triangle mesh with its BVH, built once

 private:
  struct Bullet;
  std::vector<Vec3> m_positions;
  std::vector<std::uint32_t> m_indices;
  mutable std::vector<Vec3> m_hull;
  mutable std::unique_ptr<Bullet> m_bullet;
};

// A regular grid of heights standing for a landscape's triangles: columns x rows square cells of
// `cell` metres along the object's local x and z from `corner`, heights (local y) row by row,
// point (i, j) at heights[j * (columns + 1) + i]. Each cell is split into two triangles along
// alternating diagonals: (i, j)-(i+1, j+1) where i + j is even, (i+1, j)-(i, j+1) where it is odd.
struct HeightGrid {
  int columns = 0;
  int rows = 0;
  float cell = 1.0f;
  Vec3 corner{0.0f};  // x and z of point (0, 0) in the object's space (y unused)
  std::vector<float> heights;
  Vec3 point(int i, int j) const {
    return {corner.x + static_cast<float>(i) * cell, heights[static_cast<size_t>(j * (columns + 1) + i)],
            corner.z + static_cast<float>(j) * cell};
  }
};

// A triangle mesh. convex = true: the convex hull of its vertices (what a moving or trigger mesh
// needs). convex = false: the triangles themselves, for static scenery; on a rigid body a
// non-convex mesh collider is taken as its hull, since Bullet cannot move a triangle mesh.
// Triangle-mesh triggers detect their surface only: make trigger meshes convex.
// The triangles may instead come as a height grid (setHeightGrid): the same surface as the mesh
// of its cells, with no search tree to build, since a cell is found from its coordinates.
class MeshCollider : public Collider {
 public:
  // The triangles; for a height grid, its cells' triangles (made when first asked for).
  const std::shared_ptr<const CollisionMesh>& mesh() const;
  void setMesh(std::shared_ptr<const CollisionMesh> mesh);
  void setMesh(std::vector<Vec3> positions, std::vector<std::uint32_t> indices);
  const std::shared_ptr<const HeightGrid>& heightGrid() const { return m_grid; }
  void setHeightGrid(std::shared_ptr<const HeightGrid> grid);  // replaces the mesh; nullptr: none
  bool convex() const { return m_convex; }
  void setConvex(bool on);

 protected:
  std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool convexOnly) const override;
  Vec3 shapeCenter() const override;  // a grid's shape is built about the middle of its box

 private:
  std::unique_ptr<btCollisionShape> buildGridShape(const Vec3& scale, bool convex) const;
  mutable std::shared_ptr<const CollisionMesh> m_mesh;
  mutable std::shared_ptr<const CollisionMesh> m_builtMesh;  // the one the current shape points into
  std::shared_ptr<const HeightGrid> m_grid;
  mutable std::shared_ptr<const HeightGrid> m_builtGrid;  // the heights the current shape reads
  float m_gridMin = 0, m_gridMax = 0;
  bool m_convex = false;
};

}  // namespace eng
