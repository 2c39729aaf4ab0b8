// Wing and tail-flame animation: targets for the pilot's commands, the approach rate, the
// hinge axes, and the flames' speed and tint.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "src/flight/fighter_animation_system.h"

using Korvane::FighterGame::FighterAnimationSystem;

namespace {

// Builds a plane with a bare transform for each moving part and a particle system on each flame
// root. Tests give a command through AnimationSystemInterface, advance the world with frame or
// settle, then compare the component's current angles, and the transforms they drive, with
// worked-out values. The world owns the objects; anim and the part pointers only refer to them.
class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The component is added before the parts it drives exist, so its pointers and flames are all
    // assigned inside the batch, before any frame runs.
    world.beginBatch();
    auto* plane = world.createObject("plane");
    anim = plane->addComponent<FighterAnimationSystem>();
    auto part = [&](const char* name) { return &world.createObject(name, &plane->transform())->transform(); };
    anim->leftSlat = part("slat L");
    anim->rightSlat = part("slat R");
    anim->leftAileron = part("aileron L");
    anim->rightAileron = part("aileron R");
    anim->leftFlap = part("flap L");
    anim->rightFlap = part("flap R");
    anim->leftElevator = part("elevator L");
    anim->rightElevator = part("elevator R");
    anim->leftRudder = part("rudder L");
    anim->rightRudder = part("rudder R");
    anim->leftEngineUpExhaust = part("up L");
    anim->rightEngineUpExhaust = part("up R");
    anim->leftEngineDownExhaust = part("down L");
    anim->rightEngineDownExhaust = part("down R");
    anim->leftTailFlameRoot = part("flame L");
    anim->rightTailFlameRoot = part("flame R");
    // Authored poses: the parts keep their other two angles.
    anim->leftAileron->setLocalEulerAngles({0, 30, 5});
    // A rudder turns about z, so its authored angles are on x and y; the aileron above turns about
    // x and has them on y and z.
    anim->rightRudder->setLocalEulerAngles({12, 25, 0});
    // Both flames start from the same shared material, which lets the tint test see whether
    // animating them writes to it.
    for (eng::Transform* root : {anim->leftTailFlameRoot, anim->rightTailFlameRoot}) {
      auto* ps = root->gameObject().addComponent<eng::ParticleSystem>();
      ps->main().startColor = flameColour;
      ps->setSharedMaterial(flameMaterial);
      FighterAnimationSystem::TailFlame f;
      f.tailFlameParticleSystem = ps;
      anim->tailFlames.push_back(f);
    }
    world.endBatch();
  }
  void frame(float dt) { world.tick(dt); }
  // The arguments are throttle (negative brakes), yaw, pitch (negative raises the nose) and roll.
  // One frame is enough for the angles, but not for the flame's tint, which rises far more slowly.
  void settle(float e, float y, float p, float r) {
    anim->AnimationSystemInterface(e, y, p, r);
    frame(1.0f / 3.0f);  // dt x 10 >= 1: every part goes straight to its target
  }
  // deltaAngle gives the short way round from 0, so a part at -30 degrees compares as -30 even if
  // it is read back as 330.
  static float angleX(const eng::Transform* t) { return eng::math::deltaAngle(0, t->localEulerAngles().x); }
  static float angleZ(const eng::Transform* t) { return eng::math::deltaAngle(0, t->localEulerAngles().z); }

  const eng::Color flameColour{1.0f, 0.7f, 0.3f, 1.0f};
  // The authored alpha of 0.8 differs from both ends of the animated range, 0 and 1, so a write to
  // the shared material would show.
  std::shared_ptr<eng::Material> flameMaterial = [] {
    auto m = std::make_shared<eng::Material>("flame", eng::Color::white(), eng::BlendMode::Additive);
    m->setColor("_TintColor", {0.9f, 0.5f, 0.2f, 0.8f});
    return m;
  }();
  eng::World world;
  FighterAnimationSystem* anim = nullptr;
};

struct Command {
  // Becomes part of the test's name, so it must be unique in the table and use only letters and
  // digits.
  const char* name;
  float e, y, p, r;
  // Slats, flaps, petals and flame roots have one expected angle for both sides. Ailerons,
  // elevators and rudders have two, because roll or braking can move their sides differently.
  float slat, aileronL, aileronR, flap, elevatorL, elevatorR, rudderL, rudderR, upPetal, downPetal, flameRoot;
};

class TargetTest : public AnimationTest, public ::testing::WithParamInterface<Command> {};

TEST_P(TargetTest, PartsGoToTheirTargetsAndTurnAboutTheirHinges) {
  const Command c = GetParam();
  settle(c.e, c.y, c.p, c.r);
  const FighterAnimationSystem& a = *anim;
  const float eps = 1e-4f;
  EXPECT_NEAR(a.m_FrontSlatCurrentAngle, c.slat, eps);
  EXPECT_NEAR(a.m_RightSlatCurrentAngle, c.slat, eps);
  EXPECT_NEAR(a.m_LeftAileronCurrentAngle, c.aileronL, eps);
  EXPECT_NEAR(a.m_RightAileronCurrentAngle, c.aileronR, eps);
  EXPECT_NEAR(a.m_LeftFlapCurrentAngle, c.flap, eps);
  EXPECT_NEAR(a.m_RightFlapCurrentAngle, c.flap, eps);
  EXPECT_NEAR(a.m_LeftElevatorCurrentAngle, c.elevatorL, eps);
  EXPECT_NEAR(a.m_RightElevatorCurrentAngle, c.elevatorR, eps);
  EXPECT_NEAR(a.m_LeftRudderCurrentAngle, c.rudderL, eps);
  EXPECT_NEAR(a.m_RightRudderCurrentAngle, c.rudderR, eps);
  EXPECT_NEAR(a.m_EngineUpExhaustCurrentAngle, c.upPetal, eps);
  EXPECT_NEAR(a.m_EngineDownExhaustCurrentAngle, c.downPetal, eps);
  EXPECT_NEAR(a.m_TailFlameCurrentAngle, c.flameRoot, eps);

  // The transforms: every part about its local x, the rudders about local z.
  const float te = 1e-3f;
  // The tolerance is wider than for the stored angles because these values have been through a
  // quaternion and back. One side of most pairs is enough here; the bit-exact test below covers
  // all sixteen transforms.
  EXPECT_NEAR(angleX(a.leftSlat), c.slat, te);
  EXPECT_NEAR(angleX(a.rightFlap), c.flap, te);
  EXPECT_NEAR(angleX(a.leftElevator), c.elevatorL, te);
  EXPECT_NEAR(angleX(a.rightElevator), c.elevatorR, te);
  EXPECT_NEAR(angleZ(a.leftRudder), c.rudderL, te);
  // With the z check above, this shows that the rudder turned about its own hinge and not about x
  // like the other parts.
  EXPECT_NEAR(angleX(a.leftRudder), 0.0f, te);
  EXPECT_NEAR(angleX(a.rightEngineUpExhaust), c.upPetal, te);
  EXPECT_NEAR(angleX(a.leftEngineDownExhaust), c.downPetal, te);
  EXPECT_NEAR(angleX(a.rightTailFlameRoot), c.flameRoot, te);
  // Authored angles survive.
  const eng::Vec3 ail = a.leftAileron->localEulerAngles();
  EXPECT_NEAR(eng::math::deltaAngle(0, ail.x), c.aileronL, te);
  EXPECT_NEAR(ail.y, 30.0f, te);
  EXPECT_NEAR(ail.z, 5.0f, te);
  const eng::Vec3 rud = a.rightRudder->localEulerAngles();
  EXPECT_NEAR(rud.x, 12.0f, te);
  EXPECT_NEAR(rud.y, 25.0f, te);
  EXPECT_NEAR(eng::math::deltaAngle(0, rud.z), c.rudderR, te);
}

// Commands add up on some parts and not on others. PitchAndRoll: pitch gives both elevators 15 and
// roll takes 15 from the left and adds it to the right, so 0 and 30. YawBraking: braking splays
// the rudders to 15 and -15, yaw adds -15 to each, so 0 and -30. BrakeNoseUp: either command alone
// puts the slats at -30, and both together still give -30.
INSTANTIATE_TEST_SUITE_P(
    Commands, TargetTest,
    ::testing::Values(
        //       name          e   y   p   r  slat ailL ailR flap elvL elvR rudL rudR  up   down flame
        Command{"Neutral", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        Command{"FullNoseUp", 0, 0, -1, 0, -30, 0, 0, 0, -15, -15, 0, 0, 15, 15, -15},
        Command{"FullBrake", -1, 0, 0, 0, -30, 0, 0, 20, 0, 0, 15, -15, 0, 0, 0},
        Command{"BrakeNoseUp", -1, 0, -1, 0, -30, 0, 0, 20, -15, -15, 15, -15, 15, 15, -15},
        Command{"FullThrottle", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7.5f, -7.5f, 0},
        Command{"PitchAndRoll", 0, 0, 1, 1, 0, -15, 15, 0, 0, 30, 0, 0, -15, -15, 15},
        Command{"YawRight", 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, -15, -15, 0, 0, 0},
        Command{"YawBraking", -1, 1, 0, 0, -30, 0, 0, 20, 0, 0, 0, -30, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// At 1/60 s the step is 10 / 60 = 1/6 of the remaining gap. The first frame reaches -2.5 of -15;
// after the second (5/6)² = 25/36 of the gap is left, which gives about -4.58. The part slows as
// it nears its target instead of moving at a constant rate.
TEST_F(AnimationTest, PartsCloseASixthOfTheGapPerFrameAtSixtyFrames) {
  anim->AnimationSystemInterface(0, 0, -1, 0);
  frame(1.0f / 60.0f);
  EXPECT_NEAR(anim->m_LeftElevatorCurrentAngle, -15.0f / 6.0f, 1e-4f);
  frame(1.0f / 60.0f);
  EXPECT_NEAR(anim->m_LeftElevatorCurrentAngle, -15.0f * (1 - 25.0f / 36.0f), 1e-4f);
}

TEST_F(AnimationTest, FlamesGrowTenTimesFasterThanTheyShrinkAndTheirTintFollows) {
  const float dt = 1.0f / 60.0f;
  anim->AnimationSystemInterface(1, 0, 0, 0);
  frame(dt);
  // At full throttle the speed heads for 17 and covers a sixth of that, about 2.83, in the first
  // frame. The tint's alpha covers only a sixtieth of its way to 1.
  EXPECT_NEAR(anim->m_TailFlameCurrentSpeed, 17.0f * dt * 10, 1e-4f);
  EXPECT_NEAR(anim->m_TailMaterialCurrentAlphaValue, dt, 1e-6f);
  // Ten seconds of frames, a length the slower tint needs to come within 0.001 of its end.
  for (int i = 0; i < 600; ++i) frame(dt);
  EXPECT_NEAR(anim->m_TailFlameCurrentSpeed, 17.0f, 1e-3f);
  EXPECT_NEAR(anim->m_TailMaterialCurrentAlphaValue, 1.0f, 1e-3f);

  // Each particle system takes its speed from the component's single value. The fade goes only
  // into the alpha of _TintColor: its red, green and blue and the particles' start colour stay as
  // authored.
  for (const auto& f : anim->tailFlames) {
    EXPECT_NEAR(f.tailFlameParticleSystem->main().startSpeed, anim->m_TailFlameCurrentSpeed, 1e-6f);
    EXPECT_EQ(f.tailFlameParticleSystem->main().startColor, flameColour);
    const eng::Color tint = f.tailFlameParticleSystem->activeMaterial().getColor("_TintColor");
    EXPECT_EQ(tint, eng::Color(0.9f, 0.5f, 0.2f, anim->m_TailMaterialCurrentAlphaValue));
  }
  // Each plane tints its own material instance; the shared one keeps its authored colour.
  EXPECT_EQ(flameMaterial->getColor("_TintColor"), eng::Color(0.9f, 0.5f, 0.2f, 0.8f));

  // Throttle exactly 0 counts as off: speed falls at the base rate, the tint five times faster.
  const float speed = anim->m_TailFlameCurrentSpeed, alpha = anim->m_TailMaterialCurrentAlphaValue;
  // In one frame the speed drops by a sixtieth, from 17 to about 16.7, and the alpha by a twelfth,
  // from 1 to about 0.92.
  anim->AnimationSystemInterface(0, 0, 0, 0);
  frame(dt);
  EXPECT_NEAR(anim->m_TailFlameCurrentSpeed, speed * (1 - dt), 1e-4f);
  EXPECT_NEAR(anim->m_TailMaterialCurrentAlphaValue, alpha * (1 - 5 * dt), 1e-5f);
}

// Braking first moves the flaps to 20 and the left rudder to 15; without that, parts still at rest
// would pass untested. Only a throttle below 0 brakes, so exactly 0 must bring them back. It must
// not open the exhaust petals to their full-throttle 7.5 either.
TEST_F(AnimationTest, ThrottleZeroUsesTheNonBrakingTargets) {
  settle(-1, 0, 0, 0);
  settle(0, 0, 0, 0);
  EXPECT_NEAR(anim->m_LeftFlapCurrentAngle, 0.0f, 1e-5f);
  EXPECT_NEAR(anim->m_LeftRudderCurrentAngle, 0.0f, 1e-5f);
  EXPECT_NEAR(anim->m_EngineUpExhaustCurrentAngle, 0.0f, 1e-5f);
}

// A settled part is left alone, but turned again as soon as its angle changes or something else
// turned it: each frame it holds exactly the rotation its angle gives.
TEST_F(AnimationTest, ASettledPartIsSetAgainWhenItsAngleChangesOrItWasTurnedElsewhere) {
  // Read back rather than written as literals, because the comparisons below are exact and the
  // trip through a quaternion can round the angles.
  const eng::Vec3 authored = anim->leftAileron->localEulerAngles();  // (0, 30, 5) as read back
  settle(0, 0, 0, 1);
  const eng::Quat held = anim->leftAileron->localRotation();
  EXPECT_EQ(held, eng::math::euler(-15, authored.y, authored.z));
  settle(0, 0, 0, 1);
  EXPECT_EQ(anim->leftAileron->localRotation(), held);
  anim->leftAileron->setLocalRotation(eng::math::euler(40, 0, 0));  // knocked by something else
  // One short frame restores the part completely. Its angle lives in the component, already at
  // -15, and is not read from the transform; easing back from 40 would cover only a sixth of the
  // way.
  frame(1.0f / 60.0f);
  EXPECT_EQ(anim->leftAileron->localRotation(), held);
  settle(0, 0, 0, -1);
  EXPECT_EQ(anim->leftAileron->localRotation(), eng::math::euler(15, authored.y, authored.z));
  // The right aileron mirrors the left and has no authored angles, so its y and z are 0.
  EXPECT_EQ(anim->rightAileron->localRotation(), eng::math::euler(-15, 0, 0));
}

// A part's rotation is worked out from the factors of its authored angles kept from the first
// frame, or taken from its pair: frame by frame it is euler() of its authored angles with the
// turned one replaced, to the bit, for every part, while the commands sweep and settle.
TEST_F(AnimationTest, EachPartHoldsEulerOfItsAuthoredAnglesToTheBit) {
  // The right elevator keeps a plain pose, so copying one elevator's rotation to the other would
  // be wrong even when their angles match. Both poses are set before the first frame, when the
  // authored factors are taken.
  anim->leftElevator->setLocalEulerAngles({0, -7, 3});  // a pair that differs only in the authored pose
  // -0.0f equals 0.0f under == but has different bits, so a pair that compares equal can still
  // need different results.
  anim->leftEngineUpExhaust->setLocalEulerAngles({0, 0, -0.0f});
  // axis indexes the Vec3 of Euler angles, 0 for x and 2 for z. angle points at the component's
  // live value, so the table built once follows every frame.
  struct Part {
    eng::Transform* t;
    int axis;
    const float* angle;
  };
  const FighterAnimationSystem& a = *anim;
  const Part parts[] = {{a.leftSlat, 0, &a.m_FrontSlatCurrentAngle},
                        {a.rightSlat, 0, &a.m_RightSlatCurrentAngle},
                        {a.leftAileron, 0, &a.m_LeftAileronCurrentAngle},
                        {a.rightAileron, 0, &a.m_RightAileronCurrentAngle},
                        {a.leftFlap, 0, &a.m_LeftFlapCurrentAngle},
                        {a.rightFlap, 0, &a.m_RightFlapCurrentAngle},
                        {a.leftElevator, 0, &a.m_LeftElevatorCurrentAngle},
                        {a.rightElevator, 0, &a.m_RightElevatorCurrentAngle},
                        {a.leftRudder, 2, &a.m_LeftRudderCurrentAngle},
                        {a.rightRudder, 2, &a.m_RightRudderCurrentAngle},
                        {a.leftEngineUpExhaust, 0, &a.m_EngineUpExhaustCurrentAngle},
                        {a.rightEngineUpExhaust, 0, &a.m_EngineUpExhaustCurrentAngle},
                        {a.leftEngineDownExhaust, 0, &a.m_EngineDownExhaustCurrentAngle},
                        {a.rightEngineDownExhaust, 0, &a.m_EngineDownExhaustCurrentAngle},
                        {a.leftTailFlameRoot, 0, &a.m_TailFlameCurrentAngle},
                        {a.rightTailFlameRoot, 0, &a.m_TailFlameCurrentAngle}};
  std::vector<eng::Vec3> authored;
  // Must run before the first tick, while the transforms still hold only their authored poses.
  for (const Part& p : parts) authored.push_back(p.t->localEulerAngles());
  // Each row is throttle, yaw, pitch and roll. Over 40 frames the gap shrinks to (5/6)^40, under a
  // thousandth, so both fast movement and near-rest are covered, and each row starts where the
  // last one ended.
  const float commands[][4] = {{1, 0.3f, -0.7f, 0.2f}, {-1, -1, 1, -1}, {0, 0, 0, 0}, {0.5f, 1, -1, 1}};
  for (const auto& c : commands) {
    anim->AnimationSystemInterface(c[0], c[1], c[2], c[3]);
    for (int frame = 0; frame < 40; ++frame) {
      world.tick(1.0f / 60.0f);
      for (size_t i = 0; i < std::size(parts); ++i) {
        eng::Vec3 e = authored[i];
        e[parts[i].axis] = *parts[i].angle;
        const eng::Quat want = eng::math::euler(e), got = parts[i].t->localRotation();
        // memcmp tells -0 from 0 and catches a difference in the last bit, which a tolerance would
        // hide. The assertion stops at the first mismatch, since a wrong factor could otherwise
        // fail up to 4 × 40 × 16 = 2560 times. The frame number restarts with each command.
        ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << "part " << i << " frame " << frame;
      }
    }
  }
}

}  // namespace
