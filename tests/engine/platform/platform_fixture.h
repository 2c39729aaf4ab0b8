// Keeps the process-wide platform settings and services as they were around each test.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/services.h"

namespace platformtest {

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = eng::platform::settings(); }
  void TearDown() override { eng::platform::settings() = m_saved; }
  eng::platform::PlatformSettings& settings() { return eng::platform::settings(); }

 private:
  eng::platform::PlatformSettings m_saved;
};

}  // namespace platformtest
