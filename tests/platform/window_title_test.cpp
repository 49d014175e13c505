#include "platform/sdl/window_title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tp {
namespace {

using namespace std::chrono_literals;

TEST(WindowTitle, SaysPausedWhileTheGameStandsStillAndANoteForAMoment) {
  struct Case {
    std::string what;
    bool paused;
    bool noted;
    TimePoint looked_at;
    std::string title;
  };
  // A note given at 10 s.
  const std::vector<Case> cases = {
      {"playing", false, false, 10s, "TRUNDLEPATHS"},
      {"paused", true, false, 10s, "TRUNDLEPATHS - paused"},
      {"a note as it is given", false, true, 10s, "TRUNDLEPATHS - sound off"},
      {"a note a moment later", false, true, 11'999ms, "TRUNDLEPATHS - sound off"},
      {"a note once its moment is over", false, true, 12s, "TRUNDLEPATHS"},
      {"a note while paused", true, true, 11s, "TRUNDLEPATHS - paused - sound off"},
      {"paused after the note", true, true, 13s, "TRUNDLEPATHS - paused"},
  };
  for (const Case& c : cases) {
    WindowTitle title;
    title.set_paused(c.paused);
    if (c.noted) title.note("sound off", 10s);
    // A note shows up to, but not at, two seconds after it was given: from 10 s it is there at
    // 11.999 s and gone at 12 s.
    EXPECT_EQ(title.text(c.looked_at), c.title) << c.what;
  }
}

// A pad's choice at a letter menu stands after the pause and before a note.
TEST(WindowTitle, ShowsAPadsChoiceUntilItIsTakenAway) {
  WindowTitle title;
  title.set_choice("level C ROAMER");
  EXPECT_EQ(title.text(1s), "TRUNDLEPATHS - level C ROAMER");
  title.set_paused(true);
  title.note("volume 40", 1s);
  EXPECT_EQ(title.text(1s), "TRUNDLEPATHS - paused - level C ROAMER - volume 40");
  title.set_paused(false);
  title.set_choice("");
  EXPECT_EQ(title.text(5s), "TRUNDLEPATHS");
}

TEST(WindowTitle, ALaterNoteTakesThePlaceOfTheOneBeforeAndItsMoment) {
  WindowTitle title;
  title.note("volume 40", 10s);
  title.note("volume 30", 11s);
  EXPECT_EQ(title.text(11s), "TRUNDLEPATHS - volume 30");
  // The first note would have run out at 12 s, so 12.5 s tells a restarted moment from one carried
  // over.
  EXPECT_EQ(title.text(12'500ms), "TRUNDLEPATHS - volume 30") << "the moment starts again with each note";
  EXPECT_EQ(title.text(13s), "TRUNDLEPATHS");
}

// The wait loops sleep until the title's next change: one while a note
// shows, none once it is gone, so a window left alone never wakes for it.
TEST(WindowTitle, TellsTheWaitWhenTheNoteGoes) {
  WindowTitle title;
  EXPECT_EQ(title.next_change(0s), kNever);
  title.note("sound on", 5s);
  EXPECT_EQ(title.next_change(5s), 7s);
  EXPECT_EQ(title.next_change(6'999ms), 7s);
  // At 7 s the change has already happened. Answering 7 s again would let a wait until then return
  // at once, over and over.
  EXPECT_EQ(title.next_change(7s), kNever);
}

TEST(WindowTitle, TheSoundNotes) {
  EXPECT_EQ(mute_note(true), "sound off");
  EXPECT_EQ(mute_note(false), "sound on");
  EXPECT_EQ(volume_note(60, false), "volume 60");
  EXPECT_EQ(volume_note(0, false), "volume 0");
  EXPECT_EQ(volume_note(100, true), "volume 100, sound off") << "a volume changed while muted is not heard";
}

}  // namespace
}  // namespace tp
