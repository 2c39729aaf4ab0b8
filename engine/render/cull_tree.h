// CullTree: a bounding-volume tree over the boxes of renderers that do not move (terrain,
// forests, towns, masts, mines), so that a frustum test rejects or accepts a whole region at
// once instead of every box in it.
//
// It is built in one go from a list of boxes (a median split along the longest axis, a few
// boxes per leaf) and never changes shape: an entry taken out is only switched off, and the
// owner (RenderScene) rebuilds the tree when enough has been added or taken out.
//
// A query gives exactly the boxes that Frustum::intersects would keep. A region is rejected or
// accepted against a plane only when it lies on one side by a margin that is far larger than
// the rounding of the per-box test; a region inside every plane gives all its boxes untested,
// and the boxes of a leaf that is neither are tested four at a time (Frustum::intersectsEach,
// the same sums as Frustum::intersects) on the planes they may still cross.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "engine/render/geometry.h"

namespace eng {

class Renderer;

class CullTree {
 public:
  struct Entry {
    Bounds bounds;
    Renderer* renderer = nullptr;  // nullptr once taken out
  };

  // True when a box can go in the tree: finite, and not inside out.
  static bool accepts(const Bounds& b);

  // Builds the tree over a copy of `entries` (each accepted by accepts()), in an order of its
  // own: entry(i) afterwards is not the i-th given. Storage is kept from build to build.
  void build(const std::vector<Entry>& entries);
  void clear();

  int size() const { return static_cast<int>(m_entries.size()); }
  int liveCount() const { return size() - m_removed; }
  int removedCount() const { return m_removed; }
  const Entry& entry(int i) const { return m_entries[static_cast<size_t>(i)]; }
  void remove(int i);  // switches the entry off; the tree keeps its shape

  // Calls visit(entry) for every live entry whose box f.intersects keeps, in no set order
  // (`lanes` is made from f). Returns the number of tests made (regions, and boxes tested on their own).
  template <class Visit>
  int query(const Frustum& f, const FrustumLanes& lanes, Visit&& visit) const;

 private:
  struct Node {
    Bounds bounds;
    float margin = 0;  // 10^-5 of |centre| + |extents| (sums of components): its rounding
    int first = 0;     // entries [first, first + count) lie under this node
    int count = 0;
    int right = -1;  // the second child; the first is the next node. -1: a leaf
    int block = 0;   // a leaf's boxes: blocks [block, block + (count + 3) / 4), in entry order
  };
  int split(int first, int count);
  // Four frustum planes, one per lane, with what every region test against them shares.
  struct RegionPlanes {
    BoxBlock::Lanes nx{}, ny{}, nz{}, d{}, ax{}, ay{}, az{}, margin{};
  };
  std::vector<Node> m_nodes;
  std::vector<Entry> m_entries;
  std::vector<BoxBlock> m_blocks;
  int m_removed = 0;
};

template <class Visit>
int CullTree::query(const Frustum& f, const FrustumLanes& lanes, Visit&& visit) const {
  if (m_nodes.empty() || m_removed == size()) return 0;
  // Planes 0-3 in the first group, 4 and 5 in the second (its last two lanes are never asked).
  RegionPlanes groups[2];
  for (int i = 0; i < 6; ++i) {
    const Plane& p = f.planes[static_cast<size_t>(i)];
    RegionPlanes& g = groups[i / 4];
    const int l = i % 4;
    g.nx[l] = p.normal.x;
    g.ny[l] = p.normal.y;
    g.nz[l] = p.normal.z;
    g.d[l] = p.distance;
    g.ax[l] = std::fabs(p.normal.x);
    g.ay[l] = std::fabs(p.normal.y);
    g.az[l] = std::fabs(p.normal.z);
    // The per-box test rounds by a few parts in 10^7 of the magnitudes involved (the box's
    // centre and extents, the plane's distance); 10^-5 of them keeps a decision about a region
    // true of every box inside it.
    g.margin[l] = 1e-5f * std::fabs(p.distance) + 1e-6f;
  }
  struct Item {
    int node;
    unsigned planes;
  };
  Item stack[64];
  int top = 0, tests = 0;
  stack[top++] = {0, Frustum::kAllPlanes};
  while (top > 0) {
    const Item it = stack[--top];
    const Node& n = m_nodes[static_cast<size_t>(it.node)];
    ++tests;
    // Every plane at once: the region is out when it lies behind one it may still cross, and
    // needs no more tests against those it lies wholly in front of.
    unsigned behind = 0, inFront = 0;
    for (int g = 0; g < 2; ++g) {
      const RegionPlanes& p = groups[g];
      const BoxBlock::Lanes s = p.nx * n.bounds.center.x + p.ny * n.bounds.center.y + p.nz * n.bounds.center.z + p.d;
      const BoxBlock::Lanes r = p.ax * n.bounds.extents.x + p.ay * n.bounds.extents.y + p.az * n.bounds.extents.z;
      const BoxBlock::Lanes margin = p.margin + n.margin;
      behind |= BoxBlock::bits(s + r < -margin) << (4 * g);
      inFront |= BoxBlock::bits(s - r > margin) << (4 * g);
    }
    if ((behind & it.planes) != 0) continue;
    const unsigned left = it.planes & ~inFront;
    if (left == 0) {
      for (int e = n.first, end = n.first + n.count; e < end; ++e)
        if (m_entries[static_cast<size_t>(e)].renderer) visit(m_entries[static_cast<size_t>(e)]);
      continue;
    }
    if (n.right < 0) {
      for (int e = n.first, end = n.first + n.count, b = n.block; e < end; e += BoxBlock::kLanes, ++b) {
        const int boxes = std::min(end - e, BoxBlock::kLanes);
        tests += boxes;
        unsigned kept = lanes.intersects(m_blocks[static_cast<size_t>(b)], left) & ((1u << boxes) - 1);
        for (; kept != 0; kept &= kept - 1) {
          const Entry& entry = m_entries[static_cast<size_t>(e + std::countr_zero(kept))];
          if (entry.renderer) visit(entry);
        }
      }
      continue;
    }
    stack[top++] = {n.right, left};
    stack[top++] = {it.node + 1, left};
  }
  return tests;
}

}  // namespace eng
