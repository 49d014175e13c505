#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "frontend/program.h"
#include "play/game_state.h"
#include "replay/replay_file.h"
#include "replay/replayer.h"
#include "tests/support/machine.h"
#include "tests/support/picture_changes_check.h"
#include "tests/support/screen_reading.h"

// The picture's changes through whole games: what a window shows at each
// wait is exactly what changed since the wait before.

namespace tp {
namespace {

using testing::changes_cover;
using testing::copy_picture;
using testing::PictureCopy;

// A platform passed through that, at every wait (where a window puts the
// picture on the display), checks that the changes since the last wait cover
// every pixel that differs from the picture of that wait.
class ChangeCheckingPlatform : public Platform {
 public:
  explicit ChangeCheckingPlatform(Platform& inner) : inner_(inner) {}

  void attach(KeySink& keys, const PictureSource& picture) override {
    picture_ = &picture;
    inner_.attach(keys, picture);
  }
  TimePoint now() override { return inner_.now(); }
  void wait_until(TimePoint deadline) override {
    check();
    inner_.wait_until(deadline);
  }
  void wait_for_key() override {
    check();
    inner_.wait_for_key();
  }
  void start_tone(const Tone& tone) override { inner_.start_tone(tone); }
  void silence(TimePoint at) override { inner_.silence(at); }
  bool has_colour_graphics() override { return inner_.has_colour_graphics(); }

  int waits_with_areas = 0;

 private:
  void check() {
    const PictureCopy now = copy_picture(*picture_);
    const std::uint64_t version = picture_->picture().version;
    if (shown_version_ != 0 && version != shown_version_) {
      const PictureChanges changes = picture_->changes_since(shown_version_);
      if (!changes.all()) {
        ++waits_with_areas;
        ASSERT_EQ(now.width, shown_.width);
        ASSERT_TRUE(changes_cover(shown_, now, changes, {0, 0, now.width, now.height}))
            << "at the wait after version " << shown_version_;
      }
    }
    shown_ = now;
    shown_version_ = version;
  }

  Platform& inner_;
  const PictureSource* picture_ = nullptr;
  PictureCopy shown_;
  std::uint64_t shown_version_ = 0;
};

std::vector<ReplayEntry> replay_entries(const std::string& name) {
  std::ifstream file(std::string(TP_TEST_DATA) + "/replays/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  auto parsed = parse_replay(text.str());
  return std::get<std::vector<ReplayEntry>>(parsed);
}

class ChangesInAWholeGame : public ::testing::TestWithParam<const char*> {};

// From start-up to the play-again question: menus, mazes drawn, play, beeps.
TEST_P(ChangesInAWholeGame, CoverWhatChangedBetweenAnyTwoWaits) {
  HeadlessPlatform headless;
  ChangeCheckingPlatform checking(headless);
  Services services(checking);
  Replayer replayer(replay_entries(GetParam()));
  services.keyboard.add_hook(replayer);
  GameState game;
  EXPECT_THROW(run_program(game, services), MachineStop);
  EXPECT_TRUE(replayer.used_up());
  // Play moves the ball at most waits: they were checked area by area.
  EXPECT_GT(checking.waits_with_areas, 100);
}

INSTANTIATE_TEST_SUITE_P(Replays, ChangesInAWholeGame,
                         ::testing::Values("maze_h.replay", "maze_e.replay", "multi_level_start_over.replay"));

}  // namespace
}  // namespace tp
