// A whole game booted in a data folder of its own, for flying levels end to end: the record set
// up so that the level to fly is the newest one open, the plane chosen, and the level launched
// the way level selection launches it.
//
//   e2e::Session s;
//   s.prepare(4, 2);                  // level 4 is the newest open level; plane 2 chosen
//   ASSERT_TRUE(s.launch(4));
//   auto r = tools::flyWithAutopilot(s.world(), 900, 1 / 60.0f);
//   EXPECT_EQ(s.savedRecord(), s.data());
#pragma once

#include <cstdint>
#include <optional>

#include "src/data/data.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace e2e {

class Session {
 public:
  explicit Session(std::uint64_t seed = 7);

  eng::World& world() { return m_run.world; }
  Data& data();                             // the live record
  std::optional<Data> savedRecord() const;  // DIR/save.json read back as a record
  const std::string& dir() const { return m_dir.path(); }

  void prepare(int level, int plane);                    // newest open level and chosen plane, saved
  bool launch(int level, float frameDt = 1.0f / 60.0f);  // false: the menu was never reached

 private:
  testkit::TempDir m_dir;  // before the run: the run points the data folder here
  testkit::GameRun m_run;
};

int timeLimit(int level);  // seconds, from the built-in level table

}  // namespace e2e
