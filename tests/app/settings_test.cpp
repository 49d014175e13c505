#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/run.h"
#include "services/quoted_text.h"
#include "services/machine_stop.h"
#include "tests/app/environment.h"
#include "tests/support/temp_folder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// One row of the reading table. expected_change is applied to a default WindowSettings and the
// whole struct is compared, so a row also fails when a bad line disturbs a setting it does not
// mention.
struct ReadCase {
  const char* text;
  std::function<void(WindowSettings&)> expected_change;
  std::vector<std::string> warnings;  // after "trundlepaths: 'FILE' "
};

// For rows whose settings stay at their starting point: the defaults in the reading table, the
// file's values in the SettingsForRun table.
void no_change(WindowSettings&) {}

TEST(SettingsText, ReadsGoodLinesAndWarnsOncePerBadLineWhileTheRestApplies) {
  const std::vector<ReadCase> cases = {
      {"", no_change, {}},
      {"volume = 30\n", [](WindowSettings& s) { s.volume = 30; }, {}},
      {"  volume=30\t \n", [](WindowSettings& s) { s.volume = 30; }, {}},
      {"volume = 30 # quiet at night\n", [](WindowSettings& s) { s.volume = 30; }, {}},
      {"volume = 30#quiet\n", [](WindowSettings& s) { s.volume = 30; }, {}},
      {"volume = 0\r\nmute = true\r\n", [](WindowSettings& s) { s.volume = 0, s.mute = true; }, {}},
      {"\xEF\xBB\xBFvolume = 100\n", [](WindowSettings& s) { s.volume = 100; }, {}},
      {"# volume = 10\n\n   \n#\n", no_change, {}},
      {"mute = YES\nfullscreen = on\ninteger_scale = True\nfocus_pause = off\n",
       [](WindowSettings& s) { s.mute = s.fullscreen = s.integer_scale = true, s.focus_pause = false; }, {}},
      {"fullscreen = no\nfocus_pause = false\n", [](WindowSettings& s) { s.focus_pause = false; }, {}},
      {"window_width = 320\nwindow_height = 16384",
       [](WindowSettings& s) { s.window_width = 320, s.window_height = 16384; }, {}},
      {"volume = 20\nbogus\nmute = true\n", [](WindowSettings& s) { s.volume = 20, s.mute = true; },
       {"line 2: expected 'name = value', not 'bogus'"}},
      {"volume = 101\n", no_change, {"line 1: 'volume' takes a whole number from 0 to 100, not '101'"}},
      {"volume = -1\n", no_change, {"line 1: 'volume' takes a whole number from 0 to 100, not '-1'"}},
      {"volume = +5\n", no_change, {"line 1: 'volume' takes a whole number from 0 to 100, not '+5'"}},
      {"volume = 2.5\n", no_change, {"line 1: 'volume' takes a whole number from 0 to 100, not '2.5'"}},
      {"volume = 3 0\n", no_change, {"line 1: 'volume' takes a whole number from 0 to 100, not '3 0'"}},
      {"volume =\n", no_change, {"line 1: 'volume' takes a whole number from 0 to 100, not ''"}},
      {"volume = 99999999999999999999\n", no_change,
       {"line 1: 'volume' takes a whole number from 0 to 100, not '99999999999999999999'"}},
      {"window_width = 100\n", no_change,
       {"line 1: 'window_width' takes a whole number from 320 to 16384, not '100'"}},
      {"window_height = 239\n", no_change,
       {"line 1: 'window_height' takes a whole number from 240 to 16384, not '239'"}},
      {"mute = maybe\n", no_change, {"line 1: 'mute' takes true or false, not 'maybe'"}},
      {"mute = 1\n", no_change, {"line 1: 'mute' takes true or false, not '1'"}},
      {"Volume = 30\n", no_change, {"line 1: unknown setting 'Volume'"}},
      {"volumme = 30\n", no_change, {"line 1: unknown setting 'volumme'"}},
      {"= 30\n", no_change, {"line 1: expected 'name = value', not '= 30'"}},
      {"volume # = 30\n", no_change, {"line 1: expected 'name = value', not 'volume # = 30'"}},
      {"volume = 30\nvolume = 40\n", [](WindowSettings& s) { s.volume = 30; },
       {"line 2: 'volume' is set already on line 1"}},
      {"volume = loud\nvolume = 40\n", [](WindowSettings& s) { s.volume = 40; },
       {"line 1: 'volume' takes a whole number from 0 to 100, not 'loud'"}},
      {"x\ny\n\nz = 1\n", no_change,
       {"line 1: expected 'name = value', not 'x'", "line 2: expected 'name = value', not 'y'",
        "line 4: unknown setting 'z'"}},
      // What a terminal would act on is shown escaped.
      {"volume = \x1b[31m\n", no_change, {"line 1: 'volume' takes a whole number from 0 to 100, not '\\x1b[31m'"}},
      {"\x1b]0;title\x07 = 1\n", no_change, {"line 1: unknown setting '\\x1b]0;title\\x07'"}},
      {"\x01\x02\n", no_change, {"line 1: expected 'name = value', not '\\x01\\x02'"}},
      {"mute = ma\rybe\n", no_change, {"line 1: 'mute' takes true or false, not 'ma\\rybe'"}},
      {"mute = tr\xc2\x9b" "ue\n", no_change, {"line 1: 'mute' takes true or false, not 'tr\\u009bue'"}},
      {"\xe2\x80\xae" "volume = 10\n", no_change, {"line 1: unknown setting '\\u202evolume'"}},
      {"volume = 1\x7f\n", no_change, {"line 1: 'volume' takes a whole number from 0 to 100, not '1\\x7f'"}},
      {"mute = \xff\xfe\nfullscreen = caf\xc3\n", no_change,
       {"line 1: 'mute' takes true or false, not '\\xff\\xfe'",
        "line 2: 'fullscreen' takes true or false, not 'caf\\xc3'"}},
      {"mute = \xc3\xa9t\xc3\xa9\n", no_change, {"line 1: 'mute' takes true or false, not '\xc3\xa9t\xc3\xa9'"}},
      {"palette = redgreen\n", [](WindowSettings& s) { s.palette = Palette::redgreen; }, {}},
      {"pace = 25\n", [](WindowSettings& s) { s.pace = 25; }, {}},
      {"pace = 24\n", no_change, {"line 1: 'pace' takes a whole number from 25 to 100, not '24'"}},
      {"palette = Contrast\n", no_change,
       {"line 1: 'palette' takes game, contrast, redgreen or blueyellow, not 'Contrast'"}},
      // The player's own keys, named as a replay names keys.
      {"key_up = w\n", [](WindowSettings& s) { s.keys.give(0, "w"); }, {}},
      {"key_up = w  k\nkey_quit = esc\nkey_yes = j\nkey_no = space f1\n",
       [](WindowSettings& s) { s.keys.give(0, "w k"), s.keys.give(4, "esc"), s.keys.give(5, "j"), s.keys.give(6, "space f1"); },
       {}},
      {"key_up = wibble\nkey_down = s\n", [](WindowSettings& s) { s.keys.give(1, "s"); },
       {"line 1: 'key_up': no key is named 'wibble'"}},
      {"key_up = w\nkey_down = W\n", [](WindowSettings& s) { s.keys.give(0, "w"); },
       {"line 2: 'key_down': 'W' is key_up's already"}},
      {"key_left = q\n", no_change, {"line 1: 'key_left': 'q' is key_quit's already"}},
      {"key_right = a up\n", no_change, {"line 1: 'key_right': 'up' is key_up's already"}},
      {"key_yes = N\n", no_change, {"line 1: 'key_yes': 'N' is key_no's already"}},
  };
  for (const ReadCase& c : cases) {
    std::vector<std::string> warnings;
    const SettingsText text = SettingsText::parse(c.text, "FILE", warnings);
    WindowSettings expected;
    c.expected_change(expected);
    EXPECT_EQ(text.settings(), expected) << c.text;
    std::vector<std::string> expected_warnings;
    for (const std::string& w : c.warnings) expected_warnings.push_back("trundlepaths: 'FILE' " + w);
    EXPECT_EQ(warnings, expected_warnings) << c.text;
  }
}

// The limit of 80 characters counts the escaped form, and the end is kept, so the file's own name
// stays in view. In the last case the escaped "/con\x1b[2Jfig" takes 14 characters,
// "/trundlepaths" 13 and "/trundlepaths.conf" 18, together 45, which leaves room for 35 of the 100
// p's. The dots stand before the opening quote, on the side that was cut.
TEST(SettingsText, AWarningShowsTheFilesNameEscapedAndCutToItsEnd) {
  const std::string folder = "/home/" + std::string(100, 'p') + "/con\x1b[2Jfig";
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"trundlepaths.conf", "'trundlepaths.conf'"},
      {"con\x1b[2Jfig/trundle\npaths.conf", "'con\\x1b[2Jfig/trundle\\npaths.conf'"},
      {folder + "/trundlepaths/trundlepaths.conf",
       "...'" + std::string(35, 'p') + "/con\\x1b[2Jfig/trundlepaths/trundlepaths.conf'"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> warnings;
    SettingsText::parse("mute = sometimes\n", c.name, warnings);
    EXPECT_EQ(warnings, std::vector<std::string>{"trundlepaths: " + c.shown +
                                                 " line 1: 'mute' takes true or false, not 'sometimes'"});
  }
}

// The cut is the reverse of the one for file names: the start is kept and the dots follow the
// closing quote. A very long line therefore cannot flood the output.
TEST(SettingsText, AWarningQuotesAtMostTheFirst80CharactersOfALine) {
  std::vector<std::string> warnings;
  SettingsText::parse(std::string(5000, 'x') + "\n", "FILE", warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "trundlepaths: 'FILE' line 1: expected 'name = value', not '" + std::string(80, 'x') + "'...");
}

TEST(SettingsText, WritingChangesValuesInPlaceKeepsEveryOtherLineAndAppendsTheMissing) {
  const std::string before =
      "# my settings\n"
      "  volume=30   # quiet at night\n"
      "colour = green\n"
      "mute = no\r\n"
      "\n"
      "fullscreen =\n"
      "broken line\n"
      "integer_scale = maybe#ask later\n"
      "volume = 12\n";
  std::vector<std::string> warnings;
  const SettingsText text = SettingsText::parse(before, "FILE", warnings);
  WindowSettings changed;
  changed.volume = 70;
  changed.mute = true;
  changed.integer_scale = true;
  changed.window_width = 1280;
  EXPECT_EQ(text.with(changed),
            "# my settings\n"
            "  volume=70   # quiet at night\n"
            "colour = green\n"
            "mute = true\r\n"
            "\n"
            "fullscreen = false\n"
            "broken line\n"
            "integer_scale = true #ask later\n"
            "volume = 70\n"
            "focus_pause = true\n"
            "window_width = 1280\n"
            "window_height = 720\n"
            "pace = 100\n"
            "palette = game\n");
}

TEST(SettingsText, AFileWithEverySettingWritesBackUnchangedAndANewOneReadsBackCleanly) {
  const std::string complete =
      "volume = 30\nmute = true\n# a comment\nfullscreen = false\ninteger_scale = true\n"
      "focus_pause = false\nwindow_width = 800\nwindow_height = 600\npace = 40\npalette = blueyellow\n";
  std::vector<std::string> warnings;
  const SettingsText text = SettingsText::parse(complete, "FILE", warnings);
  EXPECT_EQ(text.with(text.settings()), complete);

  WindowSettings settings;
  settings.volume = 0;
  settings.fullscreen = true;
  settings.window_height = 1000;
  settings.keys.give(2, "a hex:4b");
  const std::string fresh = SettingsText{}.with(settings);
  EXPECT_NE(fresh.find("\nkey_left = a K\n"), std::string::npos) << fresh;
  EXPECT_EQ(fresh.find("key_up"), std::string::npos) << "no line for keys the player did not give";
  EXPECT_EQ(fresh.front(), '#') << "a new file says what it is";
  EXPECT_EQ(SettingsText::parse(fresh, "FILE", warnings).settings(), settings);
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

TEST(SettingsText, AKeyLineWithNoKeysOfThePlayersOwnWritesBackTheSameEveryTime) {
  // A refused or empty key line keeps no keys; writing its empty value again
  // and again must not grow the line, or every game would add a space.
  for (const std::string before : {"key_no = wibble   # later\n", "key_no =    # later\n", "key_no =\n"}) {
    std::vector<std::string> warnings;
    const std::string once = SettingsText::parse(before, "FILE", warnings).with(WindowSettings{});
    const std::string twice = SettingsText::parse(once, "FILE", warnings).with(WindowSettings{});
    EXPECT_EQ(twice, once) << before;
    EXPECT_EQ(once.substr(0, once.find('\n') + 1), before == "key_no = wibble   # later\n" ? "key_no =    # later\n" : before)
        << before;
  }
}

// Each test gets a fresh fixture, and with it its own folder and an empty warning list. The
// folders "config" and "trundlepaths" do not exist until a test or write() makes them, which the
// missing-file test relies on.
class SettingsFileTest : public ::testing::Test {
 protected:
  fs::path file() const { return temp_.folder() / "config" / "trundlepaths" / "trundlepaths.conf"; }
  // The parent folders come first because an ofstream does not create them. Binary mode keeps the
  // bytes exactly as given, and the temporary stream closes at the end of its statement, so the
  // text can be read back once put() returns.
  void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // Warnings are added to those of earlier reads in the same test, so a test that reads repeatedly
  // must clear the list or expect the sum.
  SettingsFile read(const fs::path& path) { return SettingsFile::read(path, warnings_); }

  testing::TempFolder temp_;
  std::vector<std::string> warnings_;
};

// A missing file is not a failed read: it gives no warning and leaves write() allowed. Here
// write() also has to create both folders above the file.
TEST_F(SettingsFileTest, AMissingFileGivesTheDefaultsAndIsWrittenWithItsFolder) {
  SettingsFile settings = read(file());
  EXPECT_EQ(settings.settings(), WindowSettings{});
  EXPECT_TRUE(warnings_.empty());

  WindowSettings changed;
  changed.mute = true;
  changed.window_width = 1024;
  EXPECT_EQ(settings.write(changed), std::nullopt);
  // Reads from disk through a new object, since the old one could merely repeat what it remembers.
  EXPECT_EQ(read(file()).settings(), changed);
  EXPECT_TRUE(warnings_.empty());
  EXPECT_EQ(fs::directory_iterator(file().parent_path())->path(), file()) << "no temporary file is left";
}

TEST_F(SettingsFileTest, AWriteKeepsTheUsersLinesAndLaterWritesBuildOnIt) {
  put(file(), "# mine\nvolume = 20 # low\nshader = crt\n");
  SettingsFile settings = read(file());
  EXPECT_EQ(warnings_, std::vector<std::string>{"trundlepaths: " + quoted_path(file().string()) +
                                                " line 3: unknown setting 'shader'"});
  WindowSettings changed = settings.settings();
  changed.volume = 40;
  ASSERT_EQ(settings.write(changed), std::nullopt);
  changed.mute = true;
  ASSERT_EQ(settings.write(changed), std::nullopt);
  EXPECT_EQ(testing::read_text(file().string()),
            "# mine\nvolume = 40 # low\nshader = crt\nmute = true\nfullscreen = false\n"
            "integer_scale = false\nfocus_pause = true\nwindow_width = 960\nwindow_height = 720\npace = 100\npalette = game\n");
}

TEST_F(SettingsFileTest, ABrokenFileWarnsNamingFileAndLineAndTheRestApplies) {
  using namespace std::string_literals;
  // The s suffix makes a std::string of the full length. As a plain literal the text would end at
  // the embedded null byte, and the lines after it would not reach the file.
  put(file(), "volume = 10\n\x01\x02\xff garbage\0\nwindow_height = 480\nmute = sometimes\n"s);
  const SettingsFile settings = read(file());
  WindowSettings expected;
  expected.volume = 10;
  expected.window_height = 480;
  EXPECT_EQ(settings.settings(), expected);
  ASSERT_EQ(warnings_.size(), 2u);
  // rfind with position 0 can match only at the start, so this is a prefix test. It leaves open
  // how the raw bytes are quoted after it.
  EXPECT_EQ(warnings_[0].rfind("trundlepaths: " + quoted_path(file().string()) + " line 2: expected 'name = value'", 0), 0u)
      << warnings_[0];
  EXPECT_EQ(warnings_[1],
            "trundlepaths: " + quoted_path(file().string()) + " line 4: 'mute' takes true or false, not 'sometimes'");
}

// A folder stands where the file should be. Unlike a missing file, this is a failed read, so
// write() must return a reason even though settings() offers usable defaults. The entry "keep"
// would be gone if the folder had been replaced.
TEST_F(SettingsFileTest, AFileThatCannotBeReadGivesOneWarningTheDefaultsAndIsNeverWrittenOver) {
  fs::create_directories(file() / "keep");
  SettingsFile settings = read(file());
  EXPECT_EQ(settings.settings(), WindowSettings{});
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("cannot read the settings " + quoted_path(file().string()) + ": it is a folder"),
            std::string::npos)
      << warnings_[0];
  WindowSettings changed;
  changed.volume = 1;
  const auto reason = settings.write(changed);
  ASSERT_TRUE(reason.has_value());
  EXPECT_NE(reason->find(quoted_path(file().string())), std::string::npos) << *reason;
  EXPECT_TRUE(fs::is_directory(file() / "keep"));
}

// Nothing this game writes comes near 1 MiB: a larger file is taken for
// someone else's and read no further than the limit.
TEST_F(SettingsFileTest, AFileLargerThan1MiBIsRefusedAsUnreadableAndNeverWrittenOver) {
  constexpr std::size_t kLimit = std::size_t{1} << 20;
  // "volume = 30\n" has 12 characters and the last newline is one more, hence the 13. The padding
  // is one long comment line, so the text is valid and exactly 1048576 bytes; the case with one
  // more newline is refused.
  const std::string at_limit = "volume = 30\n" + std::string(kLimit - 13, '#') + "\n";
  ASSERT_EQ(at_limit.size(), kLimit);
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool refused;
    // Applies to a row that names no reason of its own; the row that is not refused never compares
    // it.
    const char* reason = "it is larger than 1 MiB";
  } cases[] = {
      // Only a regular file is read: a device is not even opened for long.
      {"endless", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, true,
       "it is a device, not a regular file"},
      {"a byte too long", [&](const fs::path& at) { put(at, at_limit + "\n"); }, true},
      {"at the limit", [&](const fs::path& at) { put(at, at_limit); }, false},
  };
  for (const auto& c : cases) {
    // Starts each case from an empty folder, since create_symlink fails on a name that exists.
    // remove_all deletes a link itself and does not follow it to the device.
    fs::remove_all(file().parent_path());
    fs::create_directories(file().parent_path());
    c.make(file());
    // The list belongs to the fixture and outlives a pass of this loop, so an earlier refusal
    // would otherwise show up in the next case.
    warnings_.clear();
    // The link to the endless device is never followed here.
    const auto left = [&] {
      return fs::is_symlink(file()) ? fs::read_symlink(file()).string() : testing::read_text(file().string());
    };
    const std::string before = left();
    SettingsFile settings = read(file());
    // Copied before write(), so the checks below judge what read() gave and not a value that the
    // write brought in.
    const WindowSettings read_settings = settings.settings();
    WindowSettings changed;
    changed.volume = 70;
    const auto reason = settings.write(changed);
    if (!c.refused) {
      EXPECT_EQ(read_settings.volume, 30) << c.name;
      EXPECT_TRUE(warnings_.empty()) << c.name;
      EXPECT_EQ(reason, std::nullopt) << c.name;
      continue;
    }
    EXPECT_EQ(read_settings, WindowSettings{}) << c.name;
    EXPECT_EQ(warnings_, std::vector<std::string>{"trundlepaths: cannot read the settings " + quoted_path(file().string()) +
                                                  ": " + c.reason + "; playing with the defaults, the file "
                                                  "left as it is"})
        << c.name;
    ASSERT_TRUE(reason.has_value()) << c.name;
    EXPECT_NE(reason->find("it could not be read (" + std::string(c.reason) + ")"), std::string::npos) << *reason;
    // EXPECT_EQ would print both texts on a failure, over 1 MiB each for the file that is a byte
    // too long.
    EXPECT_TRUE(left() == before) << c.name << ": the file is left as it was";
  }
}

TEST_F(SettingsFileTest, AFileThatCannotBeWrittenGivesAReasonAndChangesNothing) {
  // A folder that is a regular file stops root as well as anyone.
  put(temp_.folder() / "config", "not a folder\n");
  // With a regular file in place of the "config" folder, nothing can exist at this path, so
  // reading counts it as missing and gives no warning. The trouble appears at write(), which
  // cannot create the folder it needs.
  SettingsFile settings = read(file());
  EXPECT_TRUE(warnings_.empty());
  WindowSettings changed;
  changed.volume = 5;
  const auto reason = settings.write(changed);
  ASSERT_TRUE(reason.has_value());
  EXPECT_NE(reason->find("cannot write the settings " + quoted_path(file().string())), std::string::npos) << *reason;
  EXPECT_EQ(reason->find('\n'), std::string::npos);
  EXPECT_EQ(testing::read_text(temp_.path("config")), "not a folder\n");
}

// A file cannot be renamed onto a folder, so write() gets as far as its last step and fails there.
TEST_F(SettingsFileTest, AFailedRenameLeavesTheTargetAndTheSettingsAsTheyWere) {
  put(file(), "# mine\nvolume = 20\n");
  SettingsFile settings = read(file());
  // The file is replaced by a folder with something in it before the write.
  fs::remove(file());
  fs::create_directories(file() / "inside");
  WindowSettings changed = settings.settings();
  changed.volume = 90;
  EXPECT_TRUE(settings.write(changed).has_value());
  EXPECT_TRUE(fs::is_directory(file() / "inside"));
  // The one entry is the folder standing at file(). The temporary file has to be removed on the
  // failure path too.
  EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), {}), 1) << "no temporary file is left";

  fs::remove_all(file());
  // The same object tries again. Nothing is left on disk, so "# mine" can only come from the text
  // it kept, and the failed attempt must not have made it count 90 as stored already.
  ASSERT_EQ(settings.write(changed), std::nullopt);
  EXPECT_EQ(testing::read_text(file().string()).rfind("# mine\nvolume = 90\n", 0), 0u) << "the lines read are kept";
}

TEST_F(SettingsFileTest, AFileThatHoldsTheValuesAlreadyIsLeftUntouched) {
  // The file must hold every setting in the form with() writes. If one were missing, write() would
  // append it and the text would differ.
  put(file(), SettingsText{}.with(WindowSettings{}));
  SettingsFile settings = read(file());
  struct stat before {};
  ASSERT_EQ(::stat(file().c_str(), &before), 0);
  ASSERT_EQ(settings.write(WindowSettings{}), std::nullopt);
  struct stat after {};
  ASSERT_EQ(::stat(file().c_str(), &after), 0);
  // A file renamed into place brings its own inode number, so an equal number shows that the
  // original is still there.
  EXPECT_EQ(after.st_ino, before.st_ino) << "no new file took its place";
}

// Renaming a new file onto the link's path would replace the link, and the new file would have
// permissions of its own. write() therefore has to put the new text at the link's target and carry
// the mode 0600 over.
TEST_F(SettingsFileTest, ALinkedFileStaysALinkAndAPrivateFileStaysPrivate) {
  const fs::path real = temp_.folder() / "dotfiles" / "trundlepaths.conf";
  put(real, "volume = 20\n");
  ::chmod(real.c_str(), 0600);
  fs::create_directories(file().parent_path());
  fs::create_symlink(real, file());
  SettingsFile settings = read(file());
  WindowSettings changed = settings.settings();
  changed.volume = 60;
  ASSERT_EQ(settings.write(changed), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(file()));
  // Reads the target by its own path, so the new volume must have arrived there and not in a
  // separate file at the link's place.
  EXPECT_EQ(read(real).settings().volume, 60);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// The bad value is bait: reading the file would put a warning in err, and writing it would replace
// "loud" or leave a second entry in the folder.
TEST_F(SettingsFileTest, AHeadlessRunNeitherReadsNorWritesTheSettings) {
  put(file(), "volume = loud\n");
  testing::Environment environment;
  environment.set("XDG_CONFIG_HOME", (temp_.folder() / "config").c_str());
  // Without this the test could pass because the run looked somewhere else.
  ASSERT_EQ(settings_path(), file());
  std::ostringstream out, err;
  const std::vector<std::string_view> args = {"--headless"};
  EXPECT_EQ(run_command_line(args, out, err), exit_status::kOk);
  EXPECT_EQ(err.str(), "") << "no warning about the file's line";
  EXPECT_EQ(testing::read_text(file().string()), "volume = loud\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), {}), 1);
}

// An empty or relative XDG_CONFIG_HOME counts as unset and the home folder is used instead. With
// neither variable usable there is no path at all, which is nullopt rather than an error.
TEST(SettingsPath, FollowsTheConfigFolderThenTheHomeFolder) {
  struct Case {
    const char* config_home;
    const char* home;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {"/cfg", "/home/pat", fs::path("/cfg/trundlepaths/trundlepaths.conf")},
      {nullptr, "/home/pat", fs::path("/home/pat/.config/trundlepaths/trundlepaths.conf")},
      {"", "/home/pat", fs::path("/home/pat/.config/trundlepaths/trundlepaths.conf")},
      {"relative/cfg", "/home/pat", fs::path("/home/pat/.config/trundlepaths/trundlepaths.conf")},
      {"/cfg", nullptr, fs::path("/cfg/trundlepaths/trundlepaths.conf")},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
  };
  for (const Case& c : cases) {
    testing::Environment environment;
    environment.set("XDG_CONFIG_HOME", c.config_home);
    environment.set("HOME", c.home);
    // A null pointer means the variable is unset. It is shown as "-" because streaming a null char
    // pointer is undefined.
    EXPECT_EQ(settings_path(), c.expected) << (c.config_home ? c.config_home : "-") << " " << (c.home ? c.home : "-");
  }
}

// An option changes its own setting and leaves the file's other values alone, except that --volume
// also lifts a mute: volume 30 and muted becomes 80 and audible. --no-settings changes nothing at
// this step.
TEST(SettingsForRun, TheCommandLineWinsForTheRun) {
  WindowSettings from_file;
  from_file.volume = 30;
  from_file.mute = true;
  from_file.fullscreen = true;
  struct Case {
    std::vector<std::string_view> args;
    std::function<void(WindowSettings&)> expected_change;
  };
  const Case cases[] = {
      {{}, no_change},
      {{"--integer-scale"}, [](WindowSettings& s) { s.integer_scale = true; }},
      {{"--fullscreen"}, no_change},
      {{"--volume", "80"}, [](WindowSettings& s) { s.volume = 80, s.mute = false; }},
      {{"--no-focus-pause"}, [](WindowSettings& s) { s.focus_pause = false; }},
      {{"--no-settings"}, no_change},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_options(c.args);
    // The message is evaluated only when the assertion fails; on success std::get<OptionError>
    // would throw, as the variant holds Options.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<OptionError>(parsed).message;
    WindowSettings expected = from_file;
    c.expected_change(expected);
    EXPECT_EQ(settings_for_run(from_file, std::get<Options>(parsed)), expected) << c.args.size();
  }
  // Mute is tried on default settings because from_file is muted already and would pass whether or
  // not the option worked.
  Options mute;
  mute.mute = true;
  EXPECT_TRUE(settings_for_run(WindowSettings{}, mute).mute);
}

}  // namespace
}  // namespace tp
