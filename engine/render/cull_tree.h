// CullTree: a bounding-volume tree over the boxes of renderers that do not move (terrain,
// forests, towns, masts, mines), so that a frustum test rejects or accepts a whole region at
// once instead of every box in it.
//
// It is built in one go from a list of boxes and never changes shape: an entry taken out is
// only switched off, and the owner (RenderScene) rebuilds the tree when enough has been added or
// taken out. Each node holds up to four regions side by side (two median splits along the
// longest axis of the centres), tested against a plane together; a region of at most eight
// boxes is a leaf.
//
// A query gives exactly the boxes that Frustum::intersects would keep. A region is rejected or
// accepted against a plane only when it lies on one side by a margin that is far larger than
// the rounding of the per-box test; a region inside every plane gives all its boxes untested,
// and the boxes of a leaf that is neither are tested four at a time (FrustumLanes, the same
// sums as Frustum::intersects) on the planes they may still cross.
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
  // A region: the entries [first, first + count) under one lane of a node.
  struct Region {
    int first = 0, count = 0;
    int node = -1;  // the node that splits it further; -1: a leaf
    int block = 0;  // a leaf's boxes: blocks [block, block + (count + 3) / 4), in entry order
  };
  struct Node {
    BoxBlock boxes;            // the regions' boxes, one per lane
    BoxBlock::Lanes margin{};  // 10^-5 of each box's |centre| + |extents| (sums of components): its rounding
    int regions = 0;           // lanes in use
    Region region[BoxBlock::kLanes];
  };
  int makeNode(int first, int count);
  int halve(int first, int count);  // orders the entries about a median; returns the first half's size
  std::vector<Node> m_nodes;
  std::vector<Entry> m_entries;
  std::vector<BoxBlock> m_blocks;
  int m_removed = 0;
};

template <class Visit>
int CullTree::query(const Frustum& f, const FrustumLanes& lanes, Visit&& visit) const {
  if (m_nodes.empty() || m_removed == size()) return 0;
  // The per-box test rounds by a few parts in 10^7 of the magnitudes involved (the box's centre
  // and extents, the plane's distance); 10^-5 of them keeps a decision about a region true of
  // every box inside it.
  BoxBlock::Lanes planeMargin[6];
  for (size_t i = 0; i < 6; ++i) {
    const float m = 1e-5f * std::fabs(f.planes[i].distance) + 1e-6f;
    planeMargin[i] = BoxBlock::Lanes{m, m, m, m};
  }
  struct Item {
    int node;
    unsigned planes;
  };
  Item stack[96];
  int top = 0, tests = 0;
  stack[top++] = {0, Frustum::kAllPlanes};
  while (top > 0) {
    const Item it = stack[--top];
    const Node& n = m_nodes[static_cast<size_t>(it.node)];
    tests += n.regions;
    // The node's regions against every plane still to cross at once: a region is out when it
    // lies behind one, and needs no more tests against those it lies wholly in front of.
    unsigned behind = 0, inFront[6] = {};
    for (unsigned bits = it.planes; bits != 0; bits &= bits - 1) {
      const int i = std::countr_zero(bits);
      const FrustumLanes::PlaneLanes& p = lanes.planes[i];
      const BoxBlock::Lanes s = p.nx * n.boxes.cx + p.ny * n.boxes.cy + p.nz * n.boxes.cz + p.d;
      const BoxBlock::Lanes r = p.ax * n.boxes.ex + p.ay * n.boxes.ey + p.az * n.boxes.ez;
      const BoxBlock::Lanes margin = planeMargin[i] + n.margin;
      behind |= BoxBlock::bits(s + r < -margin);
      inFront[i] = BoxBlock::bits(s - r > margin);
    }
    for (int k = n.regions - 1; k >= 0; --k) {
      if ((behind >> k & 1u) != 0) continue;
      unsigned left = it.planes;
      for (unsigned bits = it.planes; bits != 0; bits &= bits - 1) {
        const int i = std::countr_zero(bits);
        if ((inFront[i] >> k & 1u) != 0) left &= ~(1u << i);
      }
      const Region& g = n.region[k];
      if (left == 0) {
        for (int e = g.first, end = g.first + g.count; e < end; ++e)
          if (m_entries[static_cast<size_t>(e)].renderer) visit(m_entries[static_cast<size_t>(e)]);
      } else if (g.node >= 0) {
        stack[top++] = {g.node, left};
      } else {
        for (int e = g.first, end = g.first + g.count, b = g.block; e < end; e += BoxBlock::kLanes, ++b) {
          const int boxes = std::min(end - e, BoxBlock::kLanes);
          tests += boxes;
          unsigned kept = lanes.intersects(m_blocks[static_cast<size_t>(b)], left) & ((1u << boxes) - 1);
          for (; kept != 0; kept &= kept - 1) {
            const Entry& entry = m_entries[static_cast<size_t>(e + std::countr_zero(kept))];
            if (entry.renderer) visit(entry);
          }
        }
      }
    }
  }
  return tests;
}

}  // namespace eng
