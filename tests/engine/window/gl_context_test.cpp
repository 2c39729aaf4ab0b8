// The context the window draws with is the one the build is for: OpenGL 3.3 core or later on
// the desktop, OpenGL ES 3 in the phone's build (test_gles). A machine that cannot make it
// fails here, while the drawing tests skip.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/window/window.h"
#include "tests/support/gl_probe.h"

namespace {

TEST(GlContextTest, TheWindowDrawsWithTheContextOfItsBuild) {
  ASSERT_TRUE(testkit::glAvailable()) << "no GL context of this build's kind can be made here";
  eng::World world;
  auto pictures = eng::window::PictureWindow::open(world, {});
  ASSERT_NE(pictures, nullptr);  // the renderer's shaders compile and link on this context
  const std::string v = eng::window::glVersion();
#ifdef ZINDREL_GLES
  EXPECT_EQ(v.rfind("OpenGL ES 3.", 0), 0u) << v;
#else
  EXPECT_EQ(v.find("OpenGL ES"), std::string::npos) << v;
  EXPECT_GE(v.empty() ? 0 : v[0] - '0', 3) << v;
#endif
}

}  // namespace
