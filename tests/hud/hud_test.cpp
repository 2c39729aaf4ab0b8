// Cockpit HUD: heading label and tape, pitch ladder, speed and altitude, flight-path marker,
// cockpit panel visibility and the missing-plane case. Built from the game's own HUD content.
#include <gtest/gtest.h>

#include <cmath>

#include "content/hud/flight_hud.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "src/hud/fighter_hud_system.h"
#include "src/hud/hud_math.h"
#include "src/level/player_controller.h"

namespace {

constexpr float kStep = eng::Time::kFixedDeltaTime;

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.input().setScreenSize({1280, 720});
    plane = world.createObject("plane");
    plane->addComponent<PlayerController>();
    hudRoot = content::makeCockpitHud(world);
    hud = hudRoot->getComponent<FighterHUDSystem>();
    world.tick(kStep);
  }
  void fly(const eng::Quat& rot) {
    plane->transform().setRotation(rot);
    world.tick(kStep);
  }
  std::string heading() const { return hud->cockpitHUDInfo.directionText->text; }
  float mark(int i) const { return hud->cockpitHUDInfo.DirectionSteps[static_cast<size_t>(i)]->anchoredPosition().x; }
  float strip() const { return hud->cockpitHUDInfo.hLinesChild->transform().localPosition().y; }

  eng::World world;
  eng::GameObject* plane = nullptr;
  eng::GameObject* hudRoot = nullptr;
  FighterHUDSystem* hud = nullptr;
};

struct HeadingCase {
  const char* name;
  float yaw;
  const char* label;
  float marks[4];
};

class HeadingTest : public HudTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(HeadingTest, LabelAndTapeFollowTheNose) {
  hud->isInCockpit = true;
  fly(eng::math::euler(0, GetParam().yaw, 0));
  EXPECT_EQ(heading(), GetParam().label);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(mark(i), GetParam().marks[i], 2e-3f) << "mark " << i;
  EXPECT_NEAR(strip(), 0.0f, 1e-3f);  // level flight: the strip sits in the middle
}

INSTANTIATE_TEST_SUITE_P(Headings, HeadingTest,
                         ::testing::Values(HeadingCase{"North", 0, "0", {0, 22.5f, 45, -22.5f}},
                                           HeadingCase{"East", 90, "90", {-22.5f, 0, 22.5f, 45}},
                                           HeadingCase{"AlmostNorth", 359.6f, "360", {0.1f, 22.6f, -44.9f, -22.4f}},
                                           HeadingCase{"SouthWest", 225, "225", {33.75f, -33.75f, -11.25f, 11.25f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudTest, LadderSlidesWithPitchAndANoseStraightUpReadsHeadingZero) {
  hud->isInCockpit = true;
  fly(eng::math::euler(-30, 40, 0));  // nose 30 degrees up
  EXPECT_NEAR(strip(), 125.0f / 90.0f * 60.0f - 125.0f, 1e-2f);
  fly(eng::math::euler(-90, 70, 0));  // straight up: no horizontal nose
  EXPECT_NEAR(strip(), -125.0f, 1e-2f);
  EXPECT_EQ(heading(), "0");
  fly(eng::math::euler(90, 0, 0));  // straight down
  EXPECT_NEAR(strip(), 125.0f, 1e-2f);
}

TEST_F(HudTest, LadderFrameCountersTheCameraRollAndLabelsTakeThePlaneRoll) {
  auto* cam = world.createObject("main camera");
  cam->setTag("MainCamera");
  cam->addComponent<eng::Camera>();
  cam->transform().setRotation(eng::math::euler(0, 0, 20));
  hud->mainCamera = cam->getComponent<eng::Camera>();
  hud->isInCockpit = true;
  fly(eng::math::euler(0, 0, 35));
  EXPECT_NEAR(eng::math::deltaAngle(0, hud->cockpitHUDInfo.hLinesParent->transform().localEulerAngles().z), -20.0f,
              1e-3f);
  ASSERT_FALSE(hud->cockpitHUDInfo.HlineTextArray.empty());
  for (auto* label : hud->cockpitHUDInfo.HlineTextArray)
    EXPECT_NEAR(label->transform().localEulerAngles().z, 35.0f, 1e-3f);
}

TEST_F(HudTest, SpeedCountsOnlyMotionAlongTheNoseAndAltitudeIsHeight) {
  plane->transform().setPosition({0, 123.4f, 0});
  world.tick(kStep);
  for (int i = 0; i < 3; ++i) {
    plane->transform().setPosition(plane->transform().position() + eng::Vec3(1.5f, 0, 2.0f));  // sideways drift ignored
    world.tick(kStep);
  }
  EXPECT_EQ(hud->speedAndAltInfo.speedText->text, "360");  // 2 m per 0.02 s step
  EXPECT_EQ(hud->speedAndAltInfo.altText->text, "123");
  plane->transform().setPosition(plane->transform().position() - eng::Vec3(0, 0, 2.0f));
  world.tick(kStep);
  EXPECT_EQ(hud->speedAndAltInfo.speedText->text, "-360");  // flying backwards
}

TEST_F(HudTest, MarkerSitsInTheMiddleForStraightFlightAndShowsDrift) {
  auto* marker = hud->vectorHUDInfo.vector.get();
  world.tick(kStep);  // standing still: zero direction, the canvas reference point
  EXPECT_NEAR(glm::length(marker->anchoredPosition()), 0.0f, 0.05f);
  plane->transform().setPosition(plane->transform().position() + eng::Vec3(0, 0, 3));
  world.tick(kStep);
  EXPECT_NEAR(glm::length(marker->anchoredPosition()), 0.0f, 0.05f);
  plane->transform().setPosition(plane->transform().position() + eng::Vec3(0.5f, 0.3f, 3));
  world.tick(kStep);
  EXPECT_GT(marker->anchoredPosition().x, 1.0f);
  EXPECT_GT(marker->anchoredPosition().y, 0.5f);
}

TEST_F(HudTest, CockpitPanelShowsOnlyInTheCockpitViewWhileTheReadoutsKeepGoing) {
  auto* panel = hud->cockpitHUDInfo.cockpitPanel.get();
  EXPECT_FALSE(panel->activeSelf());
  hud->isInCockpit = true;
  world.tick(kStep);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_TRUE(hud->speedAndAltInfo.speedText->gameObject().activeInHierarchy());
  hud->isInCockpit = false;
  fly(eng::math::euler(0, 90, 0));
  EXPECT_FALSE(panel->activeInHierarchy());
  // No cockpit figures float beside the plane in the chase view.
  EXPECT_FALSE(hud->speedAndAltInfo.speedText->gameObject().activeInHierarchy());
  EXPECT_FALSE(hud->speedAndAltInfo.altText->gameObject().activeInHierarchy());
  EXPECT_EQ(heading(), "0");  // not updated while hidden
  plane->transform().setPosition({0, 77, 0});
  world.tick(kStep);
  EXPECT_EQ(hud->speedAndAltInfo.altText->text, "77");
}

TEST_F(HudTest, FlightPathMarkerIsShownAndTracksTheFlightPath) {
  // HUDVector hides the object tagged "Vector", which is not the marker.
  eng::GameObject* hidden = hudRoot->getComponent<HUDVector>()->vector.get();
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->activeSelf());
  eng::GameObject& marker = hud->vectorHUDInfo.vector->gameObject();
  EXPECT_NE(hidden, &marker);
  EXPECT_TRUE(marker.activeInHierarchy());
  auto step = [&](eng::Vec3 move) {
    plane->transform().setPosition(plane->transform().position() + move);
    world.tick(kStep);
    return hud->vectorHUDInfo.vector->anchoredPosition();
  };
  const eng::Vec2 ahead = step({0, 0, 3});
  EXPECT_NEAR(ahead.x, 0.0f, 0.5f);
  EXPECT_NEAR(ahead.y, 0.0f, 0.5f);
  const eng::Vec2 right = step({1, 0, 3});
  EXPECT_GT(right.x, 10.0f);  // drift to the right moves the marker right
  EXPECT_NEAR(right.y, 0.0f, 0.5f);
  const eng::Vec2 up = step({0, 1, 3});
  EXPECT_GT(up.y, 10.0f);
}

// The marker against the exact central projection, worked out here in double precision: the
// travel direction in the plane's frame, laid out 15 units from the canvas centre (10 units in
// front of the HUD camera), projected through the camera onto the 720-unit-high canvas.
struct MarkerCase {
  const char* name;
  eng::Vec3 attitude;  // the plane's Euler angles, degrees
  eng::Vec3 velocity;  // world metres a second
};

class MarkerProjectionTest : public HudTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerProjectionTest, MarkerLandsOnTheExactProjection) {
  const MarkerCase& c = GetParam();
  const eng::Quat rot = eng::math::euler(c.attitude);
  plane->transform().setPositionAndRotation({120.0f, 850.0f, -3400.0f}, rot);
  world.tick(kStep);
  plane->transform().setPosition(plane->transform().position() + c.velocity * kStep);
  world.tick(kStep);

  // Against the velocity the HUD measured from the two positions (float positions far from
  // the origin round it slightly), so that only the projection is under test.
  ASSERT_LT(glm::length(hud->m_FighterVelocity - c.velocity), 0.05f);
  const glm::dvec3 v = glm::inverse(glm::dquat(rot)) * glm::dvec3(hud->m_FighterVelocity);
  const glm::dvec3 p = glm::dvec3(0, 0, 10) + glm::normalize(v) * 15.0;
  const double unitsPerSlope = 720.0 / (2.0 * std::tan(glm::radians(30.0)));
  const eng::Vec2 at = hud->vectorHUDInfo.vector->anchoredPosition();
  EXPECT_NEAR(at.x, p.x / p.z * unitsPerSlope, 2e-3);
  EXPECT_NEAR(at.y, p.y / p.z * unitsPerSlope, 2e-3);
}

INSTANTIATE_TEST_SUITE_P(Attitudes, MarkerProjectionTest,
                         ::testing::Values(MarkerCase{"LevelStraight", {0, 0, 0}, {0, 0, 140}},
                                           MarkerCase{"LevelSideslip", {0, 0, 0}, {12, 0, 140}},
                                           MarkerCase{"Climbing", {-20, 0, 0}, {0, 30, 120}},
                                           MarkerCase{"DivingTurn", {35, 130, 0}, {-90, -70, -60}},
                                           MarkerCase{"BankedCrab", {5, 250, 60}, {-130, 8, 20}},
                                           MarkerCase{"InvertedSink", {0, 40, 180}, {80, -25, 95}},
                                           MarkerCase{"SteepDrift", {-10, 300, -45}, {-60, 60, 90}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HudWithoutPlaneTest, SwitchesItselfOff) {
  eng::World world;
  auto* root = content::makeCockpitHud(world);
  world.tick(kStep);
  EXPECT_FALSE(root->activeSelf());
}

}  // namespace
