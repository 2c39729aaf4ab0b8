#include "engine/render/cull_tree.h"

#include <algorithm>

namespace eng {

namespace {
constexpr int kLeafSize = 8;

float sum(const Vec3& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }
}  // namespace

bool CullTree::accepts(const Bounds& b) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(b.center[i]) || !std::isfinite(b.extents[i]) || b.extents[i] < 0) return false;
  return true;
}

void CullTree::clear() {
  m_nodes.clear();
  m_entries.clear();
  m_blocks.clear();
  m_removed = 0;
}

void CullTree::build(const std::vector<Entry>& entries) {
  clear();
  if (entries.empty()) return;
  // Room for the tree and for twice as many entries, so that rebuilds after the level loaded
  // (a few renderers switched on or off) reuse the storage.
  const size_t n = entries.size();
  if (m_entries.capacity() < n) m_entries.reserve(2 * n);
  if (m_nodes.capacity() < n) m_nodes.reserve(2 * n);
  if (m_blocks.capacity() < n / 2 + 8) m_blocks.reserve(n + 16);  // a leaf holds 4 to 8 boxes
  m_entries.assign(entries.begin(), entries.end());
  makeNode(0, static_cast<int>(n));
}

void CullTree::remove(int i) {
  Entry& e = m_entries[static_cast<size_t>(i)];
  if (!e.renderer) return;
  e.renderer = nullptr;
  ++m_removed;
}

int CullTree::halve(int first, int count) {
  // Halve the entries along the axis their centres spread most on.
  const auto begin = m_entries.begin() + first, end = begin + count;
  Vec3 cmn = begin->bounds.center, cmx = cmn;
  for (auto it = begin; it != end; ++it) {
    cmn = glm::min(cmn, it->bounds.center);
    cmx = glm::max(cmx, it->bounds.center);
  }
  const Vec3 spread = cmx - cmn;
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
  const int half = count / 2;
  std::nth_element(begin, begin + half, end,
                   [axis](const Entry& a, const Entry& b) { return a.bounds.center[axis] < b.bounds.center[axis]; });
  return half;
}

int CullTree::makeNode(int first, int count) {
  // Up to four regions: the range itself when it is small (a tree of one leaf), else its halves,
  // each halved again unless it is a leaf already.
  Region parts[BoxBlock::kLanes];
  int regions = 0;
  if (count <= kLeafSize) {
    parts[regions++] = {first, count};
  } else {
    const int half = halve(first, count);
    for (const auto& [f, c] : {std::pair{first, half}, std::pair{first + half, count - half}}) {
      if (c <= kLeafSize) {
        parts[regions++] = {f, c};
      } else {
        const int h = halve(f, c);
        parts[regions++] = {f, h};
        parts[regions++] = {f + h, c - h};
      }
    }
  }
  const int index = static_cast<int>(m_nodes.size());
  m_nodes.emplace_back();
  Node node;
  node.regions = regions;
  for (int k = 0; k < regions; ++k) {
    Region& g = parts[k];
    const auto begin = m_entries.begin() + g.first, end = begin + g.count;
    Vec3 mn = begin->bounds.min(), mx = begin->bounds.max();
    for (auto it = begin; it != end; ++it) {
      mn = glm::min(mn, it->bounds.min());
      mx = glm::max(mx, it->bounds.max());
    }
    const Bounds box = Bounds::fromMinMax(mn, mx);
    node.boxes.set(k, box);
    node.margin[k] = 1e-5f * (sum(box.center) + sum(box.extents));
    if (g.count > kLeafSize) {
      g.node = makeNode(g.first, g.count);
    } else {
      g.block = static_cast<int>(m_blocks.size());
      for (int e = 0; e < g.count; e += BoxBlock::kLanes) {
        BoxBlock& b = m_blocks.emplace_back();
        for (int lane = 0; lane < BoxBlock::kLanes && e + lane < g.count; ++lane)
          b.set(lane, m_entries[static_cast<size_t>(g.first + e + lane)].bounds);
      }
    }
    node.region[k] = g;
  }
  m_nodes[static_cast<size_t>(index)] = node;
  return index;
}

}  // namespace eng
