// Mesh: triangles with per-vertex colour and normal, immutable once built and shared through
// std::shared_ptr (a thousand trees draw one mesh). MeshBuilder composes meshes from shapes.
//
// Models are low-poly and flat-shaded with vertex colours: there are no textures. The GL
// backend uploads a mesh once, on first draw, and frees it when the last owner lets go.
//
// Who owns the triangles: the mesh, until a window whose GL context lasts the whole run
// uploads it; from then on the GPU copy is the only one (releaseCpuCopy) and vertices() and
// indices() are empty, while the counts, bounds, name and id stay. Nothing in the game reads
// a mesh's triangles after building (physics keeps its own CollisionMesh), headless runs and
// screenshots never release, and MeshBuilder::append refuses a released mesh.
//
// A mesh may also be made later (MeshBuilder::later): its shapes are measured when it is made
// (bounds and counts, which culling reads) and added for real the first time anything reads
// vertices() or indices(), which is when a window first uploads it. A headless run never draws
// the ground's thousands of triangles, so it never makes them. Made later or not, the triangles
// are the same bytes. Meshes are read from one thread (the one that draws), so making them on
// first use needs no lock.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/geometry.h"

namespace eng {

struct Vertex {
  Vec3 position{0.0f};
  Vec3 normal{0, 1, 0};
  std::array<std::uint8_t, 4> color{255, 255, 255, 255};  // RGBA, 0..255
};

// Opaque per-backend data attached to a mesh (the GL buffers). Destroyed with the mesh.
struct MeshBackendData {
  virtual ~MeshBackendData() = default;
};

class MeshBuilder;
enum class Shading { Flat, Smooth };  // flat: one normal per face, vertices duplicated at build

class Mesh {
 public:
  Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
  // Shapes added to a builder: what a mesh made later runs on first use.
  using Shapes = std::function<void(MeshBuilder&)>;
  // The mesh MeshBuilder::later makes: bounds and counts known, the shapes added on first use.
  Mesh(std::string name, const Bounds& bounds, int vertexCount, int triangleCount, Shapes shapes, Shading shading);
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  const std::string& name() const { return m_name; }
  const std::vector<Vertex>& vertices() const {
    if (m_shapes) make();
    return m_vertices;
  }
  const std::vector<std::uint32_t>& indices() const {
    if (m_shapes) make();
    return m_indices;
  }
  bool made() const { return !m_shapes; }                // false while a mesh made later has not been read
  int vertexCount() const { return m_vertexCount; }      // kept when the CPU copy is released
  int triangleCount() const { return m_triangleCount; }  // kept when the CPU copy is released
  const Bounds& bounds() const { return m_bounds; }      // in the mesh's own space
  std::uint64_t id() const { return m_id; }              // unique per mesh made in this process

  // Backend slot; only the GL renderer touches it.
  MeshBackendData* backendData() const { return m_backend.get(); }
  void setBackendData(std::unique_ptr<MeshBackendData> d) const { m_backend = std::move(d); }

  // Frees vertices and indices once the backend holds the only copy it will ever need (see the
  // top of this file); a mesh is immutable either way, so this is allowed on a shared one.
  void releaseCpuCopy() const;
  bool cpuCopyReleased() const { return m_released; }

 private:
  // Drops a trailing partial triangle and any triangle with an index past the vertices.
  static void dropBadTriangles(std::vector<std::uint32_t>& indices, size_t vertices);
  void make() const;  // adds the shapes of a mesh made later
  std::string m_name;
  mutable Shapes m_shapes;  // set until a mesh made later is made
  Shading m_shading = Shading::Flat;
  mutable std::vector<Vertex> m_vertices;
  mutable std::vector<std::uint32_t> m_indices;
  mutable int m_vertexCount = 0, m_triangleCount = 0;
  mutable bool m_released = false;
  Bounds m_bounds;
  std::uint64_t m_id;
  mutable std::unique_ptr<MeshBackendData> m_backend;
};

using MeshPtr = std::shared_ptr<const Mesh>;

// Shapes are added in the builder's current transform (setTransform / translate / rotate), so a
// model is written as a list of parts. All shapes wind clockwise seen from outside (left-handed:
// front faces are clockwise on screen). Colours are per shape.
class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name = "mesh");

  // Placement of the shapes added next.
  MeshBuilder& setTransform(const Mat4& m);
  MeshBuilder& resetTransform() { return setTransform(Mat4(1.0f)); }
  MeshBuilder& translate(const Vec3& d);
  MeshBuilder& rotate(const Vec3& eulerDegrees);
  MeshBuilder& scale(const Vec3& s);
  const Mat4& transform() const { return m_xf; }

  // Raw access: vertices in builder space, triangles by index.
  std::uint32_t addVertex(const Vec3& p, const Vec3& n, const Color& c);
  void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  void triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& col);             // face normal
  void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& col);  // a-b-c-d clockwise

  // Shapes (sizes in metres, angles in degrees, centred where noted).
  void box(const Vec3& center, const Vec3& size, const Color& c);
  void cylinder(const Vec3& baseCenter, float radius, float height, int segments, const Color& c,
                bool caps = true);  // along +y
  void cone(const Vec3& baseCenter, float radius, float height, int segments, const Color& c,
            bool cap = true);  // apex at +y
  void frustumCone(const Vec3& baseCenter, float bottomRadius, float topRadius, float height, int segments,
                   const Color& c, bool caps = true);
  void sphere(const Vec3& center, float radius, int rings, int segments, const Color& c);
  void torus(const Vec3& center, float majorRadius, float minorRadius, int majorSegments, int minorSegments,
             const Color& c);  // in the xy plane: a gate seen along z
  void ring(const Vec3& center, float innerRadius, float outerRadius, int segments,
            const Color& c);  // flat annulus in the xy plane, facing -z, both sides
  void extrude(const std::vector<Vec2>& outline, float y0, float y1,
               const Color& c);  // polygon in xz (x, z) from y0 to y1, any simple polygon
  // Terrain: cellsX × cellsZ quads over [origin.x, origin.x + sizeX] × [origin.z, origin.z + sizeZ];
  // height(x, z) in world metres is added to origin.y; colour(x, z, y, normal) paints each face.
  void terrainGrid(const Vec3& origin, float sizeX, float sizeZ, int cellsX, int cellsZ,
                   const std::function<float(float, float)>& height,
                   const std::function<Color(float, float, float, const Vec3&)>& colour);
  // The same from the grid's heights, (cellsX + 1) per row, rows from origin.z on: the numbers a
  // height-field collider over the same grid takes. Fewer heights than points: nothing added.
  void terrainGrid(const Vec3& origin, float sizeX, float sizeZ, int cellsX, int cellsZ,
                   const std::vector<float>& heights,
                   const std::function<Color(float, float, float, const Vec3&)>& colour);
  void append(const Mesh& m, const Color* tint = nullptr);  // another mesh in the current transform

  int vertexCount() const { return static_cast<int>(m_vertices.size()); }
  int triangleCount() const { return static_cast<int>(m_indices.size() / 3); }
  MeshPtr build(Shading shading = Shading::Flat) const;
  // A mesh whose triangles are made on first use: `shapes` runs now on a builder that only
  // measures (bounds and counts, no vertices kept, terrain colours not asked for), and again on
  // a real one when the triangles are first read. `shapes` must add the same shapes both times
  // and keep what it reads alive. Shapes given as raw vertices or appended meshes cannot be
  // measured: such a mesh is built at once.
  static MeshPtr later(std::string name, Mesh::Shapes shapes, Shading shading = Shading::Flat);

 private:
  friend class Mesh;  // a mesh made later finishes its builder as build() does
  // One triangle in builder space with vertex normals; wound so that it faces `outward`.
  // The colour comes converted: a shape converts its colour once, not once per triangle.
  using Rgba8 = std::array<std::uint8_t, 4>;
  void orientedTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& na, const Vec3& nb, const Vec3& nc,
                        const Rgba8& rgba, const Vec3& outward);
  // Room for `vertices` more vertices (three indices each), growing geometrically.
  void reserveMore(size_t vertices);
  // The vertices and indices build() puts in its mesh.
  void finish(Shading shading, std::vector<Vertex>& verts, std::vector<std::uint32_t>& idx) const;
  // What a measuring builder keeps: the bounds as Mesh's constructor finds them (the same
  // corners in the same order), and the counts.
  struct Measure {
    Vec3 min{0.0f}, max{0.0f};
    int vertices = 0, triangles = 0;
    bool measurable = true;  // false once raw vertices, triangles or a mesh were added
  };
  Measure* m_measure = nullptr;                               // set while measuring: shapes add nothing
  void measure(const Vec3& a, const Vec3& b, const Vec3& c);  // one triangle's placed corners
  bool measurePoints(const Vec3* points, int count, int vertices, int triangles);
  std::string m_name;
  Mat4 m_xf{1.0f};
  Vec3 place(const Vec3& p) const;
  glm::mat3 m_normalXf;      // inverse transpose of m_xf's upper 3×3, kept in step with m_xf
  bool m_identityXf = true;  // m_xf is exactly the identity
  std::vector<Vertex> m_vertices;
  std::vector<std::uint32_t> m_indices;
};

std::array<std::uint8_t, 4> toRgba8(const Color& c);
Color fromRgba8(const std::array<std::uint8_t, 4>& c);

}  // namespace eng
