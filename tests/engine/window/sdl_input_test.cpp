// SDL events into eng::Input: layout-independent keys, the pointer in drawable pixels from
// the top-left, touch as the pointer, repeats and synthesised events ignored.
#include "engine/window/sdl_input.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

using eng::Key;

// Each case pairs a physical key with the engine key it must become. ScancodeMap runs the test
// below once per case, so a wrong entry fails alone.
struct KeyCase {
  SDL_Scancode sc;
  Key key;
};
class ScancodeMap : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScancodeMap, MapsToTheGameKey) { EXPECT_EQ(eng::window::keyFromScancode(GetParam().sc), GetParam().key); }

// The mapping is many-to-one: Esc and Android's Back button both give Escape. SDL numbers the
// digit scancodes 1 to 9 and then 0, so 0 and 9 are neighbours there and both are checked.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScancodeMap,
    ::testing::Values(KeyCase{SDL_SCANCODE_W, Key::W}, KeyCase{SDL_SCANCODE_A, Key::A}, KeyCase{SDL_SCANCODE_Z, Key::Z},
                      KeyCase{SDL_SCANCODE_V, Key::V}, KeyCase{SDL_SCANCODE_0, Key::Num0},
                      KeyCase{SDL_SCANCODE_9, Key::Num9}, KeyCase{SDL_SCANCODE_ESCAPE, Key::Escape},
                      KeyCase{SDL_SCANCODE_AC_BACK, Key::Escape}, KeyCase{SDL_SCANCODE_F1, Key::F1},
                      KeyCase{SDL_SCANCODE_F12, Key::F12}, KeyCase{SDL_SCANCODE_KP_ENTER, Key::Enter},
                      KeyCase{SDL_SCANCODE_UP, Key::Up}, KeyCase{SDL_SCANCODE_RSHIFT, Key::RightShift}));

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    in.setPixelScale(2, 2);  // a high-DPI window: 640×360 points, 1280×720 pixels
    in.setDrawableSize(1280, 720);
  }
  // Only the scancode is filled in. The layout-dependent keysym.sym stays zero, so a translation
  // that used it would not find W.
  SDL_Event key(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  // x and y are window points, before the pixel scale. A which of 0 stands for an ordinary mouse.
  SDL_Event button(int x, int y, bool down, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
  }
  // SDL gives finger positions as fractions of the window, 0 to 1, so they scale by the drawable
  // size and not by the pixel scale.
  SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  eng::World world;
  eng::window::SdlInput in;
};

// Each event is followed by a tick before it is checked. keyDown holds for the frame of the press
// only, while key stays true until the release.
TEST_F(SdlInputTest, KeysGoDownAndUpAndRepeatsAddNothing) {
  in.handle(key(SDL_SCANCODE_W, true), world.input());
  world.tick(0.016f);
  EXPECT_TRUE(world.input().keyDown(Key::W));
  in.handle(key(SDL_SCANCODE_W, true, true), world.input());
  world.tick(0.016f);
  EXPECT_FALSE(world.input().keyDown(Key::W));
  EXPECT_TRUE(world.input().key(Key::W));
  in.handle(key(SDL_SCANCODE_W, false), world.input());
  world.tick(0.016f);
  EXPECT_TRUE(world.input().keyUp(Key::W));
}

TEST_F(SdlInputTest, TheMouseIsThePointerInDrawablePixels) {
  in.handle(button(100, 50, true), world.input());
  world.tick(0.016f);
  EXPECT_TRUE(world.input().pointerDown());
  EXPECT_EQ(world.input().pointerPosition(), eng::Vec2(200, 100));
  // Were this release not ignored, the real press above would end here and pointerHeld would be
  // false.
  in.handle(button(100, 50, false, SDL_TOUCH_MOUSEID), world.input());  // SDL's copy of a touch
  world.tick(0.016f);
  EXPECT_TRUE(world.input().pointerHeld());
}

// Finger 7 lands at 0.5 × 1280 = 640 and 0.25 × 720 = 180. Finger 8 must neither move the pointer
// nor, on lifting, release it. Lifting finger 7 also moves the pointer, to 0.5 × 720 = 360.
TEST_F(SdlInputTest, TheFirstFingerIsThePointerAndOthersAreIgnored) {
  in.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), world.input());
  in.handle(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), world.input());
  world.tick(0.016f);
  EXPECT_TRUE(world.input().pointerDown());
  EXPECT_EQ(world.input().pointerPosition(), eng::Vec2(640, 180));
  in.handle(finger(SDL_FINGERUP, 8, 0.9f, 0.9f), world.input());
  world.tick(0.016f);
  EXPECT_TRUE(world.input().pointerHeld());
  in.handle(finger(SDL_FINGERUP, 7, 0.5f, 0.5f), world.input());
  world.tick(0.016f);
  EXPECT_TRUE(world.input().pointerUp());
  EXPECT_EQ(world.input().pointerPosition(), eng::Vec2(640, 360));
}

// SDL's axis range is lopsided, and one divisor alone cannot meet both checks: -32768 / 32767
// overshoots -1, and 32767 / 32768 falls short of 1. Axis values can be read without a tick.
TEST_F(SdlInputTest, GamepadAxesKeepSdlSignsAndScale) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  e.caxis.value = -32768;  // pushed fully away from the player
  in.handle(e, world.input());
  EXPECT_FLOAT_EQ(world.input().gamepadAxis(eng::GamepadAxis::LeftY), -1.0f);
  e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  e.caxis.value = 32767;
  in.handle(e, world.input());
  EXPECT_FLOAT_EQ(world.input().gamepadAxis(eng::GamepadAxis::TriggerRight), 1.0f);
}

}  // namespace
