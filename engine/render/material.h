// Material: how a renderer's triangles are coloured. Named colour properties ("_Color",
// "_TintColor" ...) multiply the vertex colours:
//
//   shaded = vertex colour × "_Color" × "_TintColor"     (an absent property counts as white)
//
// then sun and ambient light unless unlit, then fog unless fog is off. Alpha is the product of
// the same factors; it matters for the transparent and additive blend modes only (additive
// scales the added colour by alpha, so a "_TintColor" alpha of 0 makes a flame invisible).
//
// Materials are shared by std::shared_ptr. A renderer's material() makes and keeps the object's
// own copy on first call, so changing it changes that object only; sharedMaterial() is the
// shared one (changing it changes every renderer that shares it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class BlendMode { Opaque, Transparent, Additive };

class Material {
 public:
  explicit Material(std::string name = "material", Color color = Color::white(), BlendMode blend = BlendMode::Opaque);

  const std::string& name() const { return m_name; }
  void setName(std::string n) { m_name = std::move(n); }

  // Named colours. getColor of an absent property gives white.
  Color color() const { return getColor("_Color"); }
  void setColor(const Color& c) { setColor("_Color", c); }
  Color getColor(std::string_view property) const;
  void setColor(std::string_view property, const Color& c);
  bool hasProperty(std::string_view property) const;
  Color combinedColor() const;  // "_Color" × "_TintColor": what the shaders multiply by

  BlendMode blendMode = BlendMode::Opaque;
  bool unlit = false;        // no sun or ambient: emissive things, particles, the sky
  bool fog = true;           // fades to the fog colour with distance
  bool doubleSided = false;  // no back-face culling (thin sheets, leaves, flags)
  int renderQueue = 0;       // draws in ascending order inside a blend pass (ties: by distance)

  std::shared_ptr<Material> clone() const;   // an independent copy, named "<name> (Instance)"
  std::uint64_t id() const { return m_id; }  // unique per material made in this process

 private:
  std::string m_name;
  std::vector<std::pair<std::string, Color>> m_colors;
  std::uint64_t m_id;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace eng
