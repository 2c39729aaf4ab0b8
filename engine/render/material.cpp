/*
 * Stores colours as name and value pairs searched in order, and numbers materials from one shared
 * counter.
 */
#include "engine/render/material.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<std::uint64_t> g_nextMaterialId{1};
}

Material::Material(std::string name, Color color, BlendMode blend)
    : blendMode(blend), m_name(std::move(name)), m_id(g_nextMaterialId++) {
  setColor("_Color", color);
}

Color Material::getColor(std::string_view property) const {
  for (const auto& [k, v] : m_colors)
    if (k == property) return v;
  return Color::white();
}

void Material::setColor(std::string_view property, const Color& c) {
  for (auto& [k, v] : m_colors)
    if (k == property) {
      v = c;
      return;
    }
  // Only a new name gets here, so no name is stored twice.
  m_colors.emplace_back(std::string(property), c);
}

bool Material::hasProperty(std::string_view property) const {
  for (const auto& kv : m_colors)
    if (kv.first == property) return true;
  return false;
}

Color Material::combinedColor() const {
  // Alpha multiplies too: 0.5 in both colours gives 0.25.
  const Color a = color(), b = getColor("_TintColor");
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

std::shared_ptr<Material> Material::clone() const {
  auto m = std::make_shared<Material>(*this);
  // The copy above carries the source's id, so it takes a fresh one to stay distinct.
  m->m_id = g_nextMaterialId++;
  m->m_name = m_name + " (Instance)";
  return m;
}

}  // namespace eng
