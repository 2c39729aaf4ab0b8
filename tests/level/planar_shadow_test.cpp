// The plane's shadow: under the plane where the sun's rays meet the ground, narrowed by bank,
// fading with height, gone when the plane is.
#include "src/level/planar_shadow.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace {

// Checks the flat shadow of one plane, stepping the world a single frame at a time. The fixture
// builds a ground whose top face is at y = 0, a vertical sun, a box-shaped jet 50 m up and a
// shadow object that follows it, then ticks once so that the shadow is placed before a test reads
// it. After that, a change to the plane shows in the shadow's position, scale, alpha or enabled
// state only once the world has ticked again.
struct ShadowWorld {
  ShadowWorld() {
    auto* ground = world.createObject("ground");
    ground->addComponent<eng::BoxCollider>()->setSize({4000, 2, 4000});
    ground->transform().setPosition({0, -1, 0});
    auto* sun = world.createObject("sun");
    sun->addComponent<eng::Light>();
    sun->transform().setRotation(eng::math::euler(90, 0, 0));  // straight down
    plane = world.createObject("plane");
    eng::MeshBuilder b("jet");
    b.box({0, 0, 0}, {12, 3, 16}, eng::Color::white());  // 12 m span, 16 m long
    plane->addComponent<eng::MeshRenderer>(b.build(), std::make_shared<eng::Material>());
    plane->transform().setPosition({100, 50, -40});
    shadowObj = world.createObject("shadow");
    shadow = shadowObj->addComponent<PlanarShadow>();
    shadow->follow(plane);
    world.tick(1.0f / 60.0f);
  }
  eng::MeshRenderer& drawn() { return *shadowObj->getComponent<eng::MeshRenderer>(); }
  float alpha() { return drawn().activeMaterial().color().a; }

  eng::World world;
  eng::GameObject* plane;
  eng::GameObject* shadowObj;
  PlanarShadow* shadow;
};

TEST(PlanarShadow, LiesUnderThePlaneSizedToItNarrowedByBankAndFadingWithHeight) {
  ShadowWorld s;
  ASSERT_TRUE(s.drawn().enabled());
  const eng::Vec3 p = s.shadowObj->transform().position();
  EXPECT_NEAR(p.x, 100, 0.01f);
  EXPECT_NEAR(p.z, -40, 0.01f);
  // A little above the ground's top at y = 0, since two surfaces in the same plane would flicker
  // against each other.
  EXPECT_NEAR(p.y, 0.3f, 0.05f);
  EXPECT_NEAR(s.shadowObj->transform().localScale().x, 12, 0.1f);
  EXPECT_NEAR(s.shadowObj->transform().localScale().z, 16, 0.1f);
  const float low = s.alpha();
  EXPECT_GT(low, 0.3f);

  s.plane->transform().setRotation(eng::math::euler(0, 90, 60));  // heading east, banked 60°
  s.plane->transform().setPosition({100, 400, -40});
  s.world.tick(1.0f / 60.0f);
  // 12 * 0.5 = 6. The box's 3 m thickness adds nothing, although a true projection of the banked
  // box would be wider.
  EXPECT_NEAR(s.shadowObj->transform().localScale().x, 6, 0.1f);  // cos 60° of the span
  EXPECT_NEAR(glm::dot(s.shadowObj->transform().forward(), eng::Vec3(1, 0, 0)), 1.0f, 1e-3f);
  EXPECT_LT(s.alpha(), low);

  s.plane->transform().setPosition({100, 2000, -40});  // too high: no shadow
  s.world.tick(1.0f / 60.0f);
  EXPECT_FALSE(s.drawn().enabled());
  // Back to a height that had a shadow at the start, so that height cannot be the reason for its
  // absence below.
  s.plane->transform().setPosition({100, 50, -40});
  s.plane->setActive(false);  // destroyed plane: no shadow
  s.world.tick(1.0f / 60.0f);
  EXPECT_FALSE(s.drawn().enabled());
}

}  // namespace
