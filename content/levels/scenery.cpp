/*
 * Turns the landscape's data and the obstacles' positions into objects to see and to hit. Terrain
 * and forest are cut into square chunks whose triangles are made when first drawn, from data the
 * closures keep; roads, bridges, towns, masts and mines get their meshes at once. Houses, bridges
 * and masts pair a visible mesh with separate box colliders tagged as deadly, while a terrain
 * chunk carries both itself. Towns and forests draw from the caller's random sequence, so the
 * number and order of draws are part of the layout.
 */
#include "content/levels/scenery.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/levels/landscape.h"
#include "content/levels/world_rng.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace content::levels {

using eng::Color;
using eng::Vec2;
using eng::Vec3;

namespace {

// Landscape::kCells should be a multiple of this: cells left over by the division get no terrain
// chunk.
constexpr int kChunkCells = 14;  // 1120 m: the unit of culling for terrain and forests

// Without a parent the object stands at the top level. Masts, lamps and mines are moved into place
// by the caller afterwards.
eng::GameObject* meshObject(eng::World& w, eng::GameObject* parent, const std::string& name, eng::MeshPtr mesh,
                            const eng::MaterialPtr& mat) {
  auto* go = w.createObject(name, parent ? &parent->transform() : nullptr);
  auto* r = go->addComponent<eng::MeshRenderer>(std::move(mesh), mat);
  r->setStatic(true);
  return go;
}

// A collider with nothing to see. The parents used here are never moved from the origin, so the
// centre can be given in world coordinates.
void deadlyBox(eng::World& w, eng::GameObject* parent, const std::string& name, const Vec3& center, const Vec3& size,
               float yawDeg = 0) {
  auto* go = w.createObject(name, &parent->transform());
  go->setTag("Player Killer");
  go->transform().setPosition(center);
  go->transform().setRotation(eng::math::euler(0, yawDeg, 0));
  go->addComponent<eng::BoxCollider>()->setSize(size);
}

// A quad that faces up whichever way round its corners are given.
void upQuad(eng::MeshBuilder& mb, Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Color& col) {
  // A negative y means the winding faces down; swapping b and d reverses it and keeps the a-c
  // diagonal. For a (0,0,0), b (0,0,1), c (1,0,1) the y is 1 and nothing is swapped.
  if (glm::cross(b - a, c - a).y < 0) std::swap(b, d);
  mb.triangle(a, b, c, col);
  mb.triangle(a, c, d, col);
}

Color mix(const Color& a, const Color& b, float t) { return eng::math::lerp(a, b, t); }

}  // namespace

// One set per scene, passed to all the builders. Colours are given per shape, so ground, roads,
// houses, trees and masts can share the lit material.
SceneryMaterials SceneryMaterials::make() {
  SceneryMaterials m;
  m.lit = std::make_shared<eng::Material>("Scenery");
  m.water = std::make_shared<eng::Material>("Water");
  m.mine = std::make_shared<eng::Material>("Mine");
  return m;
}

namespace {

// The ground's colours: kept with the chunks' meshes, which paint themselves when first drawn.
struct TerrainPaint {
  // A copy, because a chunk may be painted long after the caller's palette has gone.
  Palette pal;
  std::uint32_t seed = 0;
  LatticeNoise dryness;  // faces come in rows, many in one cell of the dryness lattice

  Color operator()(float x, float z, float y, const Vec3& n) {
    // 0 on flat ground and 1 on a vertical face. The limits below are about 16 degrees for fields
    // (0.04) and 35 for bare rock (0.18).
    const float slope = 1.0f - n.y;
    if (y < 1.5f) return pal.sand;  // river bed, shore
    Color c = pal.grass;
    // Fields: parcels of crops on the flat low land.
    if (y < 60 && slope < 0.04f) {
      // Parcels of 240 by 180 m, each with one crop. The shift keeps the indices positive across
      // the map: x = -5000 falls in column 20.
      const float px = std::floor((x + 10000) / 240.0f), pz = std::floor((z + 10000) / 180.0f);
      const float f = hash2(static_cast<int>(px), static_cast<int>(pz), seed + 77);
      const Color crops[4] = {
          {0.70f, 0.66f, 0.30f, 1}, {0.45f, 0.62f, 0.26f, 1}, {0.55f, 0.42f, 0.27f, 1}, {0.32f, 0.55f, 0.24f, 1}};
      // For f from -1 to 1 the product runs from 0 to 3.998. The factor just under 2 keeps f = 1
      // on the last crop instead of wrapping to the first.
      c = crops[static_cast<int>((f + 1) * 1.999f) % 4];
    } else {
      c = mix(pal.grass, pal.grassDry, 0.5f + 0.5f * dryness(x / 600, z / 600, seed + 5));
    }
    // A soft shore: all sand at 1.5, half and half at 2.75, the ground's own colour from 4 up.
    if (y < 4.0f) c = mix(pal.sand, c, (y - 1.5f) / 2.5f);
    // Rock on steep faces only: a blend by 0 leaves the colour as it is.
    if (slope > 0.18f) c = mix(c, pal.rock, std::clamp((slope - 0.18f) * 4.0f, 0.0f, 1.0f));
    // Comes last so that snow also covers rock; it starts at 300 and is full at 380.
    if (y > 300) c = mix(c, {0.93f, 0.94f, 0.96f, 1}, std::clamp((y - 300) / 80.0f, 0.0f, 1.0f));  // snow caps
    return c;
  }
};

}  // namespace

eng::GameObject* buildTerrain(eng::World& w, const Landscape& land, const Palette& pal, const SceneryMaterials& m) {
  auto* root = w.createObject("Terrain");
  const int chunks = Landscape::kCells / kChunkCells;
  // Shared by all the chunks' closures, which keep it alive after this function returns.
  auto paint = std::make_shared<TerrainPaint>();
  paint->pal = pal;
  paint->seed = land.style().seed;
  for (int cz = 0; cz < chunks; ++cz)
    for (int cx = 0; cx < chunks; ++cx) {
      const int ix0 = cx * kChunkCells, iz0 = cz * kChunkCells;
      const Vec3 origin = land.gridPoint(ix0, iz0);
      // The chunk's heights, once: the mesh and the collider are the same triangles, cells split
      // along the same alternating diagonals, over the same grid.
      auto grid = std::make_shared<eng::HeightGrid>();
      grid->columns = grid->rows = kChunkCells;
      grid->cell = Landscape::kCell;
      grid->corner = {origin.x, 0, origin.z};
      // 15 by 15 points for 14 by 14 cells. Neighbouring chunks both store the heights of their
      // common edge, so they meet without a gap.
      grid->heights.reserve(static_cast<size_t>((kChunkCells + 1) * (kChunkCells + 1)));
      for (int j = 0; j <= kChunkCells; ++j)
        for (int i = 0; i <= kChunkCells; ++i) grid->heights.push_back(land.gridHeight(ix0 + i, iz0 + j));
      // Its triangles are made when first drawn: a headless flight never needs them.
      const float size = kChunkCells * Landscape::kCell;
      // The closure holds its own pointer to the grid, so the later move into the collider takes
      // nothing from it. Mesh and collider read the same heights, which therefore must not change
      // once the chunk exists.
      eng::MeshPtr mesh = eng::MeshBuilder::later(
          "Terrain " + std::to_string(cx) + "," + std::to_string(cz), [grid, paint, size](eng::MeshBuilder& mb) {
            mb.terrainGrid(grid->corner, size, size, kChunkCells, kChunkCells, grid->heights,
                           [&paint](float x, float z, float y, const Vec3& n) { return (*paint)(x, z, y, n); });
          });
      auto* chunk = meshObject(w, root, "Chunk", std::move(mesh), m.lit);
      chunk->setTag("Player Killer");  // the ground itself kills
      chunk->addComponent<eng::MeshCollider>()->setHeightGrid(std::move(grid));
    }
  return root;
}

// One flat quad across the whole map, without a collider. The terrain chunks run on beneath it and
// keep their own.
eng::GameObject* buildWater(eng::World& w, const Palette& pal, const SceneryMaterials& m) {
  eng::MeshBuilder mb("Water");
  const float s = Landscape::kHalfSize;
  const float y = Landscape::kWaterLevel;
  upQuad(mb, {-s, y, -s}, {-s, y, s}, {s, y, s}, {s, y, -s}, pal.water);
  auto* go = meshObject(w, nullptr, "Water", mb.build(), m.water);
  go->setLayer(eng::layers::kWater);
  return go;
}

eng::GameObject* buildRoadsAndBridges(eng::World& w, const Landscape& land, const SceneryMaterials& m) {
  auto* root = w.createObject("Roads");
  eng::MeshBuilder mb("Roads");
  const Color asphalt{0.20f, 0.21f, 0.23f, 1}, paint{0.92f, 0.92f, 0.85f, 1};
  for (const Road& r : land.roads()) {
    for (size_t i = 1; i < r.points.size(); ++i) {
      const Vec3 a = r.points[i - 1], b = r.points[i];
      Vec3 d = b - a;
      d.y = 0;
      // A level vector across the road, half its width long. Consecutive points must differ in x
      // or z for it to exist.
      const Vec3 side = glm::normalize(Vec3(d.z, 0, -d.x)) * (r.width * 0.5f);
      upQuad(mb, a - side, a + side, b + side, b - side, asphalt);
      // Every second segment gets a dash over the first 60 percent of its length, raised 5 cm so
      // that it does not flicker against the asphalt.
      if (i % 2 == 0) {  // dashed centre line
        const Vec3 up(0, 0.05f, 0), half = glm::normalize(Vec3(d.z, 0, -d.x)) * 0.4f;
        upQuad(mb, a - half + up, a + half + up, a + (b - a) * 0.6f + half + up, a + (b - a) * 0.6f - half + up, paint);
      }
    }
  }
  const Color concrete{0.66f, 0.64f, 0.60f, 1}, steel{0.72f, 0.20f, 0.16f, 1};
  for (const Bridge& b : land.bridges()) {
    // The angle from +z towards +x, matching boxes whose length runs along z: direction (1, 0)
    // gives 90 degrees.
    const float yaw = std::atan2(b.direction.x, b.direction.y) * eng::math::kRad2Deg;
    mb.resetTransform().translate(b.center).rotate({0, yaw, 0});
    // The builder now works from the bridge's centre, so the centre's height is subtracted from
    // each world height.
    mb.box({0, b.deckHeight - b.center.y, 0}, {14, 1.2f, b.length}, concrete);
    for (int side : {-1, 1}) {
      mb.box({side * 7.0f, b.deckHeight - b.center.y + 1.2f, 0}, {0.5f, 1.2f, b.length}, concrete);
      // Two arches of red steel over the deck.
      for (int k = 0; k <= 12; ++k) {
        const float t = k / 12.0f;
        const float z = (t - 0.5f) * b.length * 0.8f;
        // The arch rises from 1.5 m over the deck at both ends to 19.5 m in the middle, at k = 6.
        // Its pieces are 0.5 m longer than their spacing so that they overlap.
        const float y = b.deckHeight - b.center.y + 1.5f + 18.0f * std::sin(t * 3.14159f);
        mb.box({side * 7.0f, y, z}, {0.8f, 1.4f, b.length * 0.8f / 12.0f + 0.5f}, steel);
        // A hanger from the deck up to the arch: centred halfway between the two and as tall as
        // their difference.
        mb.box({side * 7.0f, (y + b.deckHeight - b.center.y) * 0.5f, z}, {0.3f, y - (b.deckHeight - b.center.y), 0.3f},
               steel);
      }
    }
    // Two piers, a quarter of the length either side of the middle. With the centre at y 0 and the
    // deck at 20, each is 32 m tall around y 4, from -12 up to the deck.
    for (float z : {-b.length * 0.25f, b.length * 0.25f})
      mb.box({0, (b.deckHeight - b.center.y - 12) * 0.5f, z}, {6, b.deckHeight + 12, 4}, concrete);
    mb.resetTransform();
    deadlyBox(w, root, "Bridge Deck", {b.center.x, b.deckHeight, b.center.z}, {15, 4, b.length}, yaw);
    // One solid box from 3 to 21 m over the deck, as wide as both arches together, so flying
    // between them is as deadly as touching one.
    deadlyBox(w, root, "Bridge Arches", {b.center.x, b.deckHeight + 12, b.center.z}, {16, 18, b.length * 0.7f}, yaw);
  }
  meshObject(w, root, "Road Surface", mb.build(), m.lit);
  return root;
}

eng::GameObject* buildTowns(eng::World& w, const Landscape& land, WorldRng& rng, const SceneryMaterials& m) {
  auto* root = w.createObject("Towns");
  const Color walls[4] = {
      {0.90f, 0.86f, 0.78f, 1}, {0.82f, 0.74f, 0.62f, 1}, {0.94f, 0.94f, 0.92f, 1}, {0.72f, 0.66f, 0.58f, 1}};
  const Color roofs[3] = {{0.66f, 0.24f, 0.18f, 1}, {0.36f, 0.30f, 0.28f, 1}, {0.52f, 0.30f, 0.20f, 1}};
  int made = 0;
  // Unsuitable spots use up attempts, so on rough land the loop can end with fewer towns than the
  // style asks for.
  for (int attempt = 0; attempt < 200 && made < land.style().towns; ++attempt) {
    if (land.roads().empty()) break;
    // Drawing an index this way relies on range leaving out its upper bound, as do the wall and
    // roof picks below.
    const Road& road = land.roads()[static_cast<size_t>(rng.range(0, static_cast<int>(land.roads().size())))];
    const Vec3 p = road.points[static_cast<size_t>(rng.range(0, static_cast<int>(road.points.size())))];
    const float y = land.surfaceHeight(p.x, p.z);
    // Wants dry, nearly level ground, tilted by no more than about 10 degrees, and well away from
    // the river.
    if (y < 4 || land.surfaceNormal(p.x, p.z).y < 0.985f || land.riverWithin(p.x, p.z, 200)) continue;
    if (land.ceiling(p.x, p.z) < y + 60) continue;  // never under the course
    eng::MeshBuilder mb("Town " + std::to_string(made));
    auto* town = w.createObject("Town " + std::to_string(made), &root->transform());
    const int houses = rng.range(14, 30);
    for (int h = 0; h < houses; ++h) {
      const float ang = rng.range(0.0f, 6.283f), dist = rng.range(25.0f, 230.0f);
      const float hx = p.x + std::cos(ang) * dist, hz = p.z + std::sin(ang) * dist;
      // Spots on a road, in the river or too low are skipped, not drawn again, so houses is an
      // upper limit. A skipped house also makes none of the later draws.
      if (land.roadWithin(hx, hz, 14) || land.riverWithin(hx, hz, land.riverHalfWidth() + 20)) continue;
      const float gy = land.surfaceHeight(hx, hz);
      if (gy < 3) continue;
      const bool tall = rng.unit() < 0.15f;
      // Values in braces are evaluated from left to right, so width, height and depth take their
      // random numbers in a fixed order. Parentheses would not promise that.
      const Vec3 size{rng.range(9.0f, 18.0f), tall ? rng.range(22.0f, 40.0f) : rng.range(5.0f, 9.0f),
                      rng.range(9.0f, 16.0f)};
      const float yaw = rng.range(0.0f, 90.0f);
      mb.resetTransform().translate({hx, gy, hz}).rotate({0, yaw, 0});
      // The walls reach from 2 m below the ground to size.y above it, which closes the gap under a
      // house on a slope.
      mb.box({0, size.y * 0.5f - 1.0f, 0}, {size.x, size.y + 2.0f, size.z}, walls[rng.range(0, 4)]);
      // Tall blocks keep a flat top. On the others the roof overhangs the walls by 5 percent of
      // the width on each side: a house 10 m wide has eaves at 5.5 and a ridge 3.5 m above the
      // walls.
      if (!tall) {
        // A gable roof: two sloping quads and their two end triangles.
        const float rh = size.x * 0.35f, top = size.y + 1.0f - 1.0f;
        const Vec3 l0{-size.x * 0.55f, top, -size.z * 0.5f}, l1{-size.x * 0.55f, top, size.z * 0.5f};
        const Vec3 r0{size.x * 0.55f, top, -size.z * 0.5f}, r1{size.x * 0.55f, top, size.z * 0.5f};
        const Vec3 t0{0, top + rh, -size.z * 0.5f}, t1{0, top + rh, size.z * 0.5f};
        const Color rc = roofs[rng.range(0, 3)];
        mb.quad(l0, t0, t1, l1, rc);
        mb.quad(r1, t1, t0, r0, rc);
        mb.triangle(l0, r0, t0, rc);
        mb.triangle(r1, l1, t1, rc);
      }
      mb.resetTransform();
      // The box starts 2 m below ground like the walls and ends 2 m above them, so it takes in the
      // lower part of a gable roof.
      deadlyBox(w, town, "House", {hx, gy + size.y * 0.5f, hz}, {size.x, size.y + 4.0f, size.z}, yaw);
    }
    meshObject(w, town, "Buildings", mb.build(), m.lit);
    ++made;
  }
  return root;
}

eng::GameObject* buildForests(eng::World& w, const Landscape& land, WorldRng& rng, const Palette& pal,
                              const SceneryMaterials& m) {
  auto* root = w.createObject("Forests");
  const int chunks = Landscape::kCells / kChunkCells;
  // Trees are placed now (they draw from the level's random sequence) and made into triangles
  // when their chunk is first drawn.
  struct Tree {
    Vec3 trunkCenter, trunkSize, crownBase;
    float crownRadius, crownHeight;
    Color leaf;
  };
  // One list per chunk, stored row by row: the tree's chunk is iz * chunks + ix.
  std::vector<std::vector<Tree>> chunkTrees(static_cast<size_t>(chunks * chunks));
  for (int f = 0; f < land.style().forests; ++f) {
    const float cx = rng.range(-4600.0f, 4600.0f), cz = rng.range(-4600.0f, 4600.0f);
    const int trees = rng.range(40, 110);
    const float spread = rng.range(150.0f, 380.0f);
    for (int t = 0; t < trees; ++t) {
      // The square root spreads trees evenly over the disc. Without it they would crowd the
      // middle, since an outer ring has more area than an inner one of the same width.
      const float a = rng.range(0.0f, 6.283f), d = spread * std::sqrt(rng.unit());
      const float x = cx + std::cos(a) * d, z = cz + std::sin(a) * d;
      const float y = land.surfaceHeight(x, z);
      // Trees keep to ground between 5 and 330 m and to slopes under about 35 degrees, roughly
      // where the terrain's paint turns to rock.
      if (y < 5 || y > 330 || land.surfaceNormal(x, z).y < 0.82f) continue;
      if (land.roadWithin(x, z, 16) || land.riverWithin(x, z, land.riverHalfWidth() + 15)) continue;
      // The clamp puts a tree on or past the map's edge into the outermost chunk instead of
      // outside the list.
      const int ix =
          std::clamp(static_cast<int>((x + Landscape::kHalfSize) / (kChunkCells * Landscape::kCell)), 0, chunks - 1);
      const int iz =
          std::clamp(static_cast<int>((z + Landscape::kHalfSize) / (kChunkCells * Landscape::kCell)), 0, chunks - 1);
      const float h = rng.range(9.0f, 18.0f);
      const Color leaf = mix(pal.foliage, {0.30f, 0.50f, 0.22f, 1}, rng.unit());
      // For h = 10 the trunk runs from 2 m underground to 3 m and the crown from 2.5 to 10.5 m, so
      // the two overlap. Trees get no collider.
      chunkTrees[static_cast<size_t>(iz * chunks + ix)].push_back(
          {{x, y + h * 0.15f - 1, z}, {1.0f, h * 0.3f + 2, 1.0f}, {x, y + h * 0.25f, z}, h * 0.32f, h * 0.8f, leaf});
    }
  }
  for (size_t i = 0; i < chunkTrees.size(); ++i) {
    if (chunkTrees[i].empty()) continue;
    // Each list moves into its chunk's closure, which then owns the trees until the mesh is made.
    auto shapes = [trees = std::move(chunkTrees[i])](eng::MeshBuilder& mb) {
      const Color trunk{0.40f, 0.28f, 0.18f, 1};
      for (const Tree& t : trees) {
        mb.box(t.trunkCenter, t.trunkSize, trunk);
        mb.cone(t.crownBase, t.crownRadius, t.crownHeight, 6, t.leaf, false);
      }
    };
    meshObject(w, root, "Trees " + std::to_string(i), eng::MeshBuilder::later("mesh", std::move(shapes)), m.lit);
  }
  return root;
}

eng::GameObject* buildMasts(eng::World& w, const std::vector<Vec3>& bases, const std::vector<float>& heights,
                            const SceneryMaterials& m) {
  auto* root = w.createObject("Masts");
  // One unit mast, scaled per tower: every mast draws in the same instanced call.
  eng::MeshBuilder mb("Mast");
  const Color white{0.92f, 0.92f, 0.92f, 1}, red{0.85f, 0.16f, 0.12f, 1};
  // Eight bands, red at the bottom, each starting at the radius where the one below ends: from 0.5
  // down to 0.18, or 5 m to 1.8 m once scaled by 10.
  for (int band = 0; band < 8; ++band)
    mb.frustumCone({0, band / 8.0f, 0}, 0.5f - band * 0.04f, 0.5f - (band + 1) * 0.04f, 1.0f / 8.0f, 4,
                   band % 2 ? white : red, false);
  const eng::MeshPtr mast = mb.build();
  eng::MeshBuilder lamp("Mast Lamp");
  lamp.sphere({0, 0, 0}, 1.0f, 4, 6, {1.0f, 0.2f, 0.1f, 1});
  const eng::MeshPtr lampMesh = lamp.build();
  auto lampMat = std::make_shared<eng::Material>("Mast Lamp");
  lampMat->unlit = true;
  for (size_t i = 0; i < bases.size(); ++i) {
    const float h = heights[i];
    auto* go = meshObject(w, root, "Mast", mast, m.lit);
    // Sunk by 2 m and scaled to h + 2, so the foot is hidden on a slope while the top still ends
    // at h, where the lamp sits.
    go->transform().setPosition(bases[i] - Vec3(0, 2, 0));
    go->transform().setLocalScale({10.0f, h + 2, 10.0f});
    auto* top = meshObject(w, root, "Mast Lamp", lampMesh, lampMat);
    top->transform().setPosition(bases[i] + Vec3(0, h, 0));
    top->transform().setLocalScale({2.5f, 2.5f, 2.5f});
    // Spans the same height as the visible mast, from 2 m below its base to h.
    deadlyBox(w, root, "Mast Body", bases[i] + Vec3(0, h * 0.5f - 1, 0), {7.0f, h + 2, 7.0f});
  }
  return root;
}

eng::GameObject* buildMines(eng::World& w, const std::vector<Vec3>& positions, const SceneryMaterials& m) {
  auto* root = w.createObject("Mines");
  eng::MeshBuilder mb("Mine");
  const Color body{0.20f, 0.20f, 0.22f, 1}, spike{0.85f, 0.18f, 0.14f, 1};
  mb.sphere({0, 0, 0}, 2.2f, 5, 8, body);
  // Six spikes along the axes: +y turned about z and x.
  const Vec3 turns[6] = {{0, 0, 0}, {180, 0, 0}, {0, 0, 90}, {0, 0, -90}, {90, 0, 0}, {-90, 0, 0}};
  for (const Vec3& t : turns) {
    mb.resetTransform().rotate(t);
    // A spike starts at 2.0, just inside the 2.2 m body, so its base is hidden; the tip reaches
    // 3.8.
    mb.cone({0, 2.0f, 0}, 0.7f, 1.8f, 5, spike);
  }
  mb.resetTransform();
  const eng::MeshPtr mesh = mb.build();
  for (const Vec3& p : positions) {
    auto* go = meshObject(w, root, "Landmine", mesh, m.mine);
    // A tag of its own, apart from the one on ground and buildings, so contact code can tell a
    // mine from them.
    go->setTag("Landmine");
    go->transform().setPosition(p);
    auto* s = go->addComponent<eng::SphereCollider>();
    // Covers the spike tips at 3.8. The clearance in placeObstacles counts on this 4 m, so change
    // the two together.
    s->setRadius(4.0f);
    s->setTrigger(true);
  }
  return root;
}

}  // namespace content::levels
