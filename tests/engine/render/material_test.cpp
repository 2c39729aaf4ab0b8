// Per-object material instances and named colour properties.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace {

// Renderers take a material in two ways here: setSharedMaterial() lets several point at one
// object, while material() gives a renderer its own copy on first call and returns that same copy
// afterwards. The tests read back through activeMaterial(), which gives the instance where there
// is one and the shared material otherwise. Writes must therefore stay private after material()
// and spread through sharedMaterial().
TEST(MaterialTest, EachObjectsInstanceIsIndependentAndTheSharedOneStaysAsAuthored) {
  eng::World world;
  auto flame = std::make_shared<eng::Material>("Flame", eng::Color::white(), eng::BlendMode::Additive);
  flame->setColor("_TintColor", {1, 0.6f, 0.2f, 0.5f});
  auto* left = world.createObject("Left")->addComponent<eng::ParticleSystem>();
  auto* right = world.createObject("Right")->addComponent<eng::ParticleSystem>();
  left->setSharedMaterial(flame);
  right->setSharedMaterial(flame);

  eng::Material& mine = left->material();
  EXPECT_EQ(&mine, &left->material());  // made once, then kept
  const eng::Color authored = mine.getColor("_TintColor");
  EXPECT_EQ(authored, (eng::Color{1, 0.6f, 0.2f, 0.5f}));
  // Only the alpha changes; red, green and blue go back as read.
  mine.setColor("_TintColor", {authored.r, authored.g, authored.b, 0.0f});

  EXPECT_EQ(left->activeMaterial().getColor("_TintColor").a, 0.0f);
  // The right renderer has no instance yet, so this reads the shared material.
  EXPECT_EQ(right->activeMaterial().getColor("_TintColor").a, 0.5f);
  EXPECT_EQ(flame->getColor("_TintColor").a, 0.5f);
  EXPECT_EQ(left->activeMaterial().blendMode, eng::BlendMode::Additive);

  right->material().setColor("_TintColor", {0, 0, 1, 1});
  EXPECT_EQ(left->activeMaterial().getColor("_TintColor").a, 0.0f);
  EXPECT_NE(left->activeMaterial().id(), right->activeMaterial().id());
}

TEST(MaterialTest, ChangingTheSharedMaterialReachesEveryRendererWithoutAnInstance) {
  eng::World world;
  auto grass = std::make_shared<eng::Material>("Grass", eng::Color{0.2f, 0.8f, 0.2f, 1});
  auto* a = world.createObject("A")->addComponent<eng::MeshRenderer>();
  auto* b = world.createObject("B")->addComponent<eng::MeshRenderer>();
  a->setSharedMaterial(grass);
  b->setSharedMaterial(grass);
  // Writing through sharedMaterial() makes no instance, so the other renderer sees it too.
  a->sharedMaterial()->setColor({1, 1, 0, 1});
  EXPECT_EQ(b->activeMaterial().color(), (eng::Color{1, 1, 0, 1}));
}

TEST(MaterialTest, AbsentPropertiesReadWhiteAndTheTintMultipliesTheColour) {
  eng::Material m("M", {0.5f, 1, 1, 1});
  EXPECT_FALSE(m.hasProperty("_TintColor"));
  EXPECT_EQ(m.getColor("_TintColor"), eng::Color::white());
  m.setColor("_TintColor", {1, 0.5f, 1, 0.25f});
  // Channel by channel: 0.5 × 1, 1 × 0.5, 1 × 1, 1 × 0.25.
  EXPECT_EQ(m.combinedColor(), (eng::Color{0.5f, 0.5f, 1, 0.25f}));
}

}  // namespace
