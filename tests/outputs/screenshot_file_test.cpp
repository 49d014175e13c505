/*
 * Saves a machine's picture as PNG files in temporary folders and reads them back, checking
 * pixels, palette, file names and what is left on disk. One fixture draws a known picture and
 * fixes the time zone, so a save at kTaken has names known in advance. A save that works yields
 * two paths, the exact picture and a 4:3 enlargement; one that fails yields a line of text, and
 * the tests tell the two apart by the variant's alternative. The folder tests change the
 * environment and the current folder of the whole process, so both are put back case by case.
 */
#include "outputs/screenshot_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <ctime>
#include <fstream>

#include "tests/app/environment.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/machine.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// 2026-12-22 14:46:10 UTC.
const auto kTaken = std::chrono::system_clock::from_time_t(1797950770);

class ScreenshotFile : public ::testing::Test {
 protected:
  ScreenshotFile() {
    // The file names carry local time, so UTC0 makes kTaken come out as 20261222-144610 on any
    // computer. The C library keeps the zone it has read, hence the tzset after the change.
    environment_.set("TZ", "UTC0");
    ::tzset();
    // Graphics mode has to come first, since the line and the box are drawn in its 320 x 200
    // pixels. The line runs from corner to corner and the box lies near the top left, so a
    // shifted, flipped or cut picture does not compare equal.
    machine_.screen().enter_graphics_mode();
    machine_.screen().draw_line(0, 0, 319, 199, 3);
    machine_.screen().fill_box(10, 10, 40, 30, 2);
  }

  // Compares the file with the picture the machine shows now, so nothing may be drawn between the
  // save and this check. An ASSERT that fails here leaves only this helper; the calling test goes
  // on.
  void expect_the_picture_in(const fs::path& file) {
    const testing::ReadPng png = testing::read_png(file.string());
    ASSERT_TRUE(png.ok) << file;
    const PictureView picture = machine_.platform.picture();
    EXPECT_EQ(png.width, picture.width);
    EXPECT_EQ(png.height, picture.height);
    // A palette PNG stores colour numbers, which is why the pixels can be compared as numbers and
    // the palette apart from them.
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.pixels, std::vector<std::uint8_t>(picture.pixels.begin(), picture.pixels.end()));
    EXPECT_EQ(png.palette, std::vector<Rgb>(picture.palette.begin(), picture.palette.end()));
  }

  // The 320 x 200 picture at 1600 x 1200: each pixel 5 wide and 6 high.
  void expect_the_picture_at_four_by_three_in(const fs::path& file) {
    const testing::ReadPng png = testing::read_png(file.string());
    ASSERT_TRUE(png.ok) << file;
    const PictureView picture = machine_.platform.picture();
    // The size is asserted, not just expected: the loop below indexes with a row length of 1600,
    // and a smaller file would be read past its end.
    ASSERT_EQ(png.width, 1600);
    ASSERT_EQ(png.height, 1200);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.palette, std::vector<Rgb>(picture.palette.begin(), picture.palette.end()));
    // Counting the wrong pixels gives one failure with a total instead of up to 1,920,000 separate
    // ones.
    int wrong = 0;
    for (int y = 0; y < png.height; ++y) {
      for (int x = 0; x < png.width; ++x) {
        const std::uint8_t shown = png.pixels[static_cast<std::size_t>(y) * 1600 + static_cast<std::size_t>(x)];
        // Whole division takes a block of 5 x 6 target pixels back to one picture pixel: x 0 to 4
        // give column 0 and x 1599 gives 319, y 1199 gives row 199.
        wrong += shown != picture.pixels[static_cast<std::size_t>(y / 6) * 320 + static_cast<std::size_t>(x / 5)];
      }
    }
    EXPECT_EQ(wrong, 0) << file;
  }

  // Destroyed after the environment is put back, so the zone is read again.
  struct ReadTimeZoneAgain {
    // Members are destroyed in reverse order of declaration, so this one must stay above
    // environment_. Below it, tzset would still read UTC0 and later tests in the process would
    // keep that zone.
    ~ReadTimeZoneAgain() { ::tzset(); }
  } read_time_zone_again_;
  testing::Environment environment_;
  testing::TempFolder temp_;
  testing::Machine machine_;
};

TEST_F(ScreenshotFile, ShotsInTheSameSecondGetNamesOfTheirOwnAndNothingIsOverwritten) {
  // Neither of these two levels exists yet, so the first save also has to make the folders.
  const fs::path folder = temp_.folder() / "Pictures" / "new";
  std::vector<fs::path> written;
  for (int shot = 0; shot < 3; ++shot) {
    auto saved = save_screenshot(machine_.platform.picture(), folder, kTaken);
    // The message after << is evaluated only when the assertion fails. On success the variant
    // holds no string, and std::get would throw.
    ASSERT_TRUE(std::holds_alternative<SavedScreenshot>(saved)) << std::get<std::string>(saved);
    const SavedScreenshot& files = std::get<SavedScreenshot>(saved);
    written.push_back(files.exact);
    written.push_back(files.four_by_three);
    expect_the_picture_in(files.exact);
    expect_the_picture_at_four_by_three_in(files.four_by_three);
  }
  // The first shot has no number and the later ones count from 2. The number stands before -4x3,
  // so both files of a shot share the same stem.
  EXPECT_EQ(written, (std::vector<fs::path>{folder / "trundlepaths-20261222-144610.png",
                                            folder / "trundlepaths-20261222-144610-4x3.png",
                                            folder / "trundlepaths-20261222-144610-2.png",
                                            folder / "trundlepaths-20261222-144610-2-4x3.png",
                                            folder / "trundlepaths-20261222-144610-3.png",
                                            folder / "trundlepaths-20261222-144610-3-4x3.png"}));

  // A file of the user's under either of the next names is kept as it is,
  // and the shot takes the number after, whole.
  struct Case {
    int second;
    const char* taken_name;
  };
  // The first case takes the name of the exact picture, the second that of the enlargement. In the
  // second the plain name 144612.png is still free, yet both files must move on to 144612-2 so
  // that the pair stays together.
  const Case cases[] = {{1, "trundlepaths-20261222-144611.png"}, {2, "trundlepaths-20261222-144612-4x3.png"}};
  for (const Case& c : cases) {
    std::ofstream(folder / c.taken_name) << "mine";
    // kTaken ends in second 10, so adding 1 or 2 changes just the last digit: 14461 and 1 make
    // 144611. This holds for seconds below 10.
    const std::string stamp = "trundlepaths-20261222-14461" + std::to_string(c.second);
    auto saved = save_screenshot(machine_.platform.picture(), folder, kTaken + std::chrono::seconds(c.second));
    ASSERT_TRUE(std::holds_alternative<SavedScreenshot>(saved)) << c.taken_name;
    EXPECT_EQ(std::get<SavedScreenshot>(saved).exact, folder / (stamp + "-2.png")) << c.taken_name;
    EXPECT_EQ(std::get<SavedScreenshot>(saved).four_by_three, folder / (stamp + "-2-4x3.png")) << c.taken_name;
    EXPECT_EQ(testing::read_text((folder / c.taken_name).string()), "mine");
  }
  EXPECT_FALSE(fs::exists(folder / "trundlepaths-20261222-144611-4x3.png")) << "no half of a shot is left";
  EXPECT_FALSE(fs::exists(folder / "trundlepaths-20261222-144612.png")) << "no half of a shot is left";
}

TEST_F(ScreenshotFile, AShotThatCannotBeSavedGivesOneLineAndLeavesNoFile) {
  // A folder under a regular file cannot be made, not even by root.
  std::ofstream(temp_.folder() / "file") << "x";
  // The parent of shots is the regular file, so the save fails while making the folder, before
  // there is a place for any PNG.
  auto saved = save_screenshot(machine_.platform.picture(), temp_.folder() / "file" / "shots", kTaken);
  ASSERT_TRUE(std::holds_alternative<std::string>(saved));
  const std::string reason = std::get<std::string>(saved);
  EXPECT_NE(reason.find("/file/shots': "), std::string::npos) << "the quote keeps the path's end: " << reason;
  EXPECT_EQ(reason.find('\n'), std::string::npos);

  // The second failure lies in the picture itself: the palette has four colours, numbers 0 to 3,
  // and one of the four pixels says 9.
  const std::vector<std::uint8_t> pixels = {0, 1, 9, 2};
  const std::vector<Rgb> palette(4, Rgb{0, 0, 0});
  EXPECT_TRUE(std::holds_alternative<std::string>(
      save_screenshot(PictureView{2, 2, pixels, palette, 0}, temp_.folder(), kTaken)));
  // Counted after both failures, so neither may leave a finished PNG or a temporary file.
  EXPECT_EQ(temp_.files(), 1u) << "only the regular file";
}

TEST_F(ScreenshotFile, TheFolderIsThePicturesFolderElseTheCurrentOne) {
  const fs::path config = temp_.folder() / "config";
  fs::create_directories(config);
  struct Case {
    const char* pictures_dir;
    const char* user_dirs;  // the content of user-dirs.dirs; null for none
    fs::path expected;
  };
  // The variable wins over the file, and the file over the current folder. An entry may start with
  // $HOME, which becomes /home/pat, or be absolute. A relative entry, one without its closing
  // quote and an empty variable all count as no answer.
  const Case cases[] = {
      {"/shots", "XDG_PICTURES_DIR=\"/elsewhere\"\n", "/shots"},
      {nullptr, "# made by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "/home/pat/Bilder"},
      {nullptr, "XDG_PICTURES_DIR=\"/srv/pictures\"\n", "/srv/pictures"},
      {nullptr, "XDG_PICTURES_DIR=\"relative\"\n", fs::current_path()},
      {nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\n", fs::current_path()},
      {"", nullptr, fs::current_path()},
      {nullptr, nullptr, fs::current_path()},
  };
  for (const Case& c : cases) {
    testing::Environment environment;
    environment.set("XDG_PICTURES_DIR", c.pictures_dir);
    environment.set("XDG_CONFIG_HOME", config.c_str());
    environment.set("HOME", "/home/pat");
    // Removed first, so that a case without a file does not read the one written for the case
    // before.
    fs::remove(config / "user-dirs.dirs");
    if (c.user_dirs) std::ofstream(config / "user-dirs.dirs") << c.user_dirs;
    EXPECT_EQ(screenshot_folder(), c.expected) << (c.user_dirs ? c.user_dirs : "no user-dirs.dirs");
  }
}

// A game started from a desktop menu runs in the root folder: its shots go
// home, never into the root of the file system. A relative path in the
// environment is ignored, as for the settings' folder.
TEST_F(ScreenshotFile, TheFolderIsNeverTheRootOfTheFileSystem) {
  // This folder is never created here, so no user-dirs.dirs can supply an answer and only the
  // variables and the current folder decide.
  const fs::path config = temp_.folder() / "config";
  struct Case {
    const char* pictures_dir;
    const char* home;
    const char* current;
    fs::path expected;
  };
  // The current folder serves unless it is the root; then HOME does, if it is absolute and not the
  // root itself. With neither left the answer is an empty path. A null current stands for the
  // temporary folder.
  const Case cases[] = {
      {nullptr, "/home/pat", "/", "/home/pat"},
      {"relative/shots", "/home/pat", "/", "/home/pat"},
      {"relative/shots", "/home/pat", nullptr, temp_.folder()},
      {nullptr, nullptr, "/", fs::path()},
      {nullptr, "/", "/", fs::path()},
      {nullptr, "relative/home", "/", fs::path()},
      {"/", "/home/pat", "/", "/"},  // asked for in so many words
  };
  const fs::path here = fs::current_path();
  for (const Case& c : cases) {
    testing::Environment environment;
    environment.set("XDG_PICTURES_DIR", c.pictures_dir);
    environment.set("XDG_CONFIG_HOME", config.c_str());
    environment.set("HOME", c.home);
    fs::current_path(c.current ? fs::path(c.current) : temp_.folder());
    const fs::path folder = screenshot_folder();
    // The current folder belongs to the whole process, so it is put back before the check and
    // before the temporary folder is removed.
    fs::current_path(here);
    EXPECT_EQ(folder, c.expected) << (c.pictures_dir ? c.pictures_dir : "-") << " " << (c.home ? c.home : "-");
  }
  // An empty path is what the search gives when it finds no place. Joined with a file name it
  // would be a relative path into the current folder, so the save has to refuse it.
  const auto saved = save_screenshot(machine_.platform.picture(), fs::path(), kTaken);
  ASSERT_TRUE(std::holds_alternative<std::string>(saved));
  EXPECT_EQ(std::get<std::string>(saved),
            "cannot save a screenshot: there is no pictures folder, and no home folder to put it in");
}

TEST_F(ScreenshotFile, IsWrittenUnderATemporaryNameAndClaimsItsOwnWithoutReplacingAnything) {
  const fs::path folder = temp_.folder() / "shots";
  fs::create_directories(folder);
  // What killed games left: one long ago, one of a game writing right now.
  const fs::path old_one = folder / ".trundlepaths-20261222-144609.png.AbC123";
  const fs::path fresh = folder / ".trundlepaths-20261222-144610.png.XyZ789";
  const fs::path someone_elses = folder / ".holiday.png.AbC123";
  for (const fs::path& p : {old_one, fresh, someone_elses}) std::ofstream(p) << "half";
  // Writing sets a file's time to now, so the times are moved back afterwards. Only old_one is
  // both of this program's name pattern and old: fresh may belong to a game still writing, and
  // someone_elses has another name.
  fs::last_write_time(old_one, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  fs::last_write_time(someone_elses, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  auto saved = save_screenshot(machine_.platform.picture(), folder, kTaken);
  ASSERT_TRUE(std::holds_alternative<SavedScreenshot>(saved)) << std::get<std::string>(saved);
  expect_the_picture_in(std::get<SavedScreenshot>(saved).exact);
  // The whole list is compared, so it shows that old_one is gone, that the other two stayed, and
  // that the save left no temporary file of its own.
  EXPECT_EQ(testing::file_names(folder),
            (std::vector<std::string>{".holiday.png.AbC123", ".trundlepaths-20261222-144610.png.XyZ789",
                                      "trundlepaths-20261222-144610-4x3.png", "trundlepaths-20261222-144610.png"}));
}

}  // namespace
}  // namespace tp
