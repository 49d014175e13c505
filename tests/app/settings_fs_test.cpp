// The settings file under the tricks of the file system, each made for real:
// FIFOs, sockets, symbolic and hard links, other users' files, modes and
// groups, a second game writing at the same time, games killed in the middle
// of a write, a full disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>

#include "app/settings.h"
#include "app/settings_disk.h"
#include "services/quoted_text.h"
#include "services/machine_stop.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Someone else's file: lines that are no settings at all.
constexpr char kAccounts[] =
    "root:x:0:0:root:/root:/bin/bash\n"
    "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
    "bin:x:2:2:bin:/bin:/usr/sbin/nologin\n"
    "pat:x:1000:1000:Pat,,,:/home/pat:/bin/bash\n";
// chown takes plain numbers, so no account or group with these ids has to exist. Giving a file to
// them takes root, and the cases that do so are marked with needs_root.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 100;

// A temporary folder laid out like a player's home: the settings under "config", and under
// "dotfiles" the files that links point to. The path methods create nothing; put and link_to make
// the folders they need on the way.
class Scratch {
 public:
  const fs::path& folder() const { return temp_.folder(); }
  fs::path file() const { return folder() / "config" / "trundlepaths" / "trundlepaths.conf"; }
  fs::path elsewhere(const char* name) const { return folder() / "dotfiles" / name; }
  // Replaces whatever the file held. The stream is a temporary, so the text is flushed and the
  // file closed by the end of that statement, before the next step can read it.
  void put(const fs::path& path, const std::string& text) const {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // The target is stored as given and need not exist. A relative one is resolved from the link's
  // own folder, not from the working directory.
  void link_to(const fs::path& target) const {
    fs::create_directories(file().parent_path());
    fs::create_symlink(target, file());
  }

 private:
  testing::TempFolder temp_;
};

// Uses lstat, so for a symbolic link it describes the link and not what it points to. If the call
// fails, the test is marked as failed and the caller gets a zeroed status.
struct stat status_of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

std::vector<std::string> names_in(const fs::path& folder) { return testing::file_names(folder); }

// The umask of the process for one test, put back after it.
class Umask {
 public:
  // umask sets the new mask and returns the old one in a single call. The mask belongs to the
  // whole process, so without the destructor it would leak into later tests.
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

// One situation on disk and what the game must make of it. The test calls make before the settings
// are read and check after the write was tried, so check sees the combined effect of both.
struct FileSystemCase {
  const char* name;
  bool needs_root;
  std::function<void(const Scratch&)> make;
  // Part of the one warning the start gives; empty for none.
  std::string warning;
  // Part of the reason the write gives; empty when it writes.
  std::string refusal;
  // What the file system holds afterwards.
  std::function<void(const Scratch&)> check;
};

class SettingsOnTheFileSystem : public ::testing::TestWithParam<FileSystemCase> {};

// Each case: the game starts, reads, and the player turns the volume to 77.
TEST_P(SettingsOnTheFileSystem, IsReadAndWrittenSoundly) {
  const FileSystemCase& c = GetParam();
  if (c.needs_root && ::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  // Set before make runs, so the modes do not depend on the shell that started the tests: a file
  // created with 0666 gets 0644.
  const Umask umask(022);
  Scratch scratch;
  c.make(scratch);
  std::vector<std::string> warnings;
  SettingsFile settings = SettingsFile::read(scratch.file(), warnings);
  if (c.warning.empty()) {
    EXPECT_EQ(warnings, std::vector<std::string>{});
  } else {
    // Must end the test on a mismatch, since warnings[0] is read below.
    ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings[0]);
    EXPECT_EQ(warnings[0].rfind("trundlepaths: cannot read the settings ", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
  }
  WindowSettings changed = settings.settings();
  changed.volume = 77;
  // The second argument names only the volume, the one setting that changed, so the write has no
  // leave to touch the others.
  const auto reason = settings.write(changed, names_that_differ(settings.settings(), changed));
  if (c.refusal.empty()) {
    // The message is evaluated only when the check fails, and then reason holds a value, so
    // reading through it is valid.
    EXPECT_EQ(reason, std::nullopt) << *reason;
  } else {
    ASSERT_TRUE(reason.has_value());
    EXPECT_NE(reason->find(c.refusal), std::string::npos) << *reason;
    EXPECT_EQ(reason->find('\n'), std::string::npos) << *reason;
  }
  c.check(scratch);
  // Looks only into the settings' own folder. Where a link leads elsewhere, the case itself has to
  // look beside the target.
  for (const std::string& name : names_in(scratch.file().parent_path())) {
    EXPECT_FALSE(name.starts_with(".trundlepaths.conf.")) << name << ": no temporary file is left";
  }
}

// Reads the file afresh, so the value comes from the disk and not from the object that wrote it.
// It also demands that the written file gives no warning.
void volume_is(const fs::path& file, int volume) {
  std::vector<std::string> warnings;
  EXPECT_EQ(SettingsFile::read(file, warnings).settings().volume, volume) << file;
  EXPECT_EQ(warnings, std::vector<std::string>{}) << file;
}

// A case with an empty refusal is one where the write must go through. The checks then look at
// what a careless write would destroy: the link, the second name, the mode, the group or the
// owner.
const FileSystemCase kFileSystemCases[] = {
    {"Fifo", false,
     [](const Scratch& s) {
       fs::create_directories(s.file().parent_path());
       // Opening a FIFO for reading normally waits for a writer, so a plain open would hang the
       // test. A failed ASSERT inside these functions leaves only the function, not the test.
       ASSERT_EQ(::mkfifo(s.file().c_str(), 0600), 0);
     },
     "it is a FIFO, not a regular file; playing with the defaults, the file left as it is",
     "it could not be read (it is a FIFO, not a regular file)",
     [](const Scratch& s) { EXPECT_TRUE(S_ISFIFO(status_of(s.file()).st_mode)); }},
    {"Socket", false,
     [](const Scratch& s) {
       fs::create_directories(s.file().parent_path());
       const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
       sockaddr_un address{};
       address.sun_family = AF_UNIX;
       // A socket's path must be short: bound from inside its folder.
       const fs::path here = fs::current_path();
       // The working directory is shared by the whole process, so it is put back right after the
       // bind.
       fs::current_path(s.file().parent_path());
       std::snprintf(address.sun_path, sizeof address.sun_path, "%s", "trundlepaths.conf");
       // bind creates the socket's file, and that file stays when the descriptor is closed, so the
       // settings reader still finds it.
       EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
       fs::current_path(here);
       ::close(fd);
     },
     "it is a socket, not a regular file", "it could not be read (it is a socket, not a regular file)",
     [](const Scratch& s) { EXPECT_TRUE(S_ISSOCK(status_of(s.file()).st_mode)); }},
    {"LinkToADevice", false, [](const Scratch& s) { s.link_to("/dev/null"); }, "it is a device, not a regular file",
     "it could not be read", [](const Scratch& s) { EXPECT_EQ(fs::read_symlink(s.file()), "/dev/null"); }},
    {"LinkToAFileOfOtherLines", false,
     [](const Scratch& s) {
       s.put(s.elsewhere("passwd"), kAccounts);
       s.link_to(s.elsewhere("passwd"));
     },
     "is not a settings file: 4 of its 4 lines are not 'name = value'; playing with the defaults, the file left as it "
     "is",
     "it could not be read (it is not a settings file",
     [](const Scratch& s) {
       EXPECT_TRUE(fs::is_symlink(s.file()));
       EXPECT_EQ(testing::read_text(s.elsewhere("passwd")), kAccounts);
       // The test's own search for temporary files does not cover this folder, so the case checks
       // that nothing was left beside the link's target.
       EXPECT_EQ(names_in(s.elsewhere("passwd").parent_path()), std::vector<std::string>{"passwd"});
     }},
    {"AFileOfOtherLinesWithASettingAmongThem", false,
     [](const Scratch& s) { s.put(s.file(), std::string(kAccounts) + "volume = 20\n"); },
     "is not a settings file: 4 of its 5 lines", "it is not a settings file",
     [](const Scratch& s) { EXPECT_EQ(testing::read_text(s.file()), std::string(kAccounts) + "volume = 20\n"); }},
    {"DanglingLink", false,
     [](const Scratch& s) {
       // Makes only the folder; "x" itself is never created. The link's target is missing but its
       // folder exists, so the write can create the file there.
       fs::create_directories(s.elsewhere("x").parent_path());
       s.link_to(s.elsewhere("trundlepaths.conf"));
     },
     "", "",
     [](const Scratch& s) {
       EXPECT_TRUE(fs::is_symlink(s.file())) << "a link stays a link";
       volume_is(s.elsewhere("trundlepaths.conf"), 77);
     }},
    {"DanglingLinkIntoAMissingFolder", false, [](const Scratch& s) { s.link_to(s.folder() / "gone" / "x.conf"); }, "",
     "No such file or directory",
     [](const Scratch& s) {
       EXPECT_TRUE(fs::is_symlink(s.file()));
       EXPECT_FALSE(fs::exists(s.folder() / "gone")) << "no folder is made at the end of a link";
     }},
    {"ChainOfRelativeLinks", false,
     [](const Scratch& s) {
       s.put(s.elsewhere("real.conf"), "volume = 20\n");
       fs::create_symlink("real.conf", s.elsewhere("middle.conf"));
       // From config/trundlepaths the two ".." lead to the scratch folder, then down to
       // dotfiles/middle.conf, which points to real.conf beside it. Both steps must be resolved
       // from the folder of the link in hand.
       s.link_to(fs::path("..") / ".." / "dotfiles" / "middle.conf");
     },
     "", "",
     [](const Scratch& s) {
       EXPECT_TRUE(fs::is_symlink(s.file()));
       EXPECT_TRUE(fs::is_symlink(s.elsewhere("middle.conf")));
       EXPECT_EQ(testing::read_text(s.elsewhere("real.conf")), "volume = 77\n");
     }},
    {"LinkLoop", false,
     [](const Scratch& s) {
       fs::create_directories(s.file().parent_path());
       // trundlepaths.conf points to other.conf and that one back again, so following them never
       // reaches a file.
       fs::create_symlink("other.conf", s.file());
       fs::create_symlink("trundlepaths.conf", s.file().parent_path() / "other.conf");
     },
     "symbolic links", "symbolic links", [](const Scratch& s) { EXPECT_TRUE(fs::is_symlink(s.file())); }},
    {"HardLink", false,
     [](const Scratch& s) {
       s.put(s.elsewhere("real.conf"), "# mine\nvolume = 20\n");
       fs::create_directories(s.file().parent_path());
       fs::create_hard_link(s.elsewhere("real.conf"), s.file());
     },
     "", "",
     [](const Scratch& s) {
       const struct stat file = status_of(s.file());
       // An equal inode number shows that the file was written in place. Renaming a new file over
       // the name would leave real.conf with the old text and a link count of 1.
       EXPECT_EQ(file.st_ino, status_of(s.elsewhere("real.conf")).st_ino) << "both names still name one file";
       EXPECT_EQ(file.st_nlink, 2u);
       EXPECT_EQ(testing::read_text(s.elsewhere("real.conf")), "# mine\nvolume = 77\n");
     }},
    {"PrivateFileStaysPrivate", false,
     [](const Scratch& s) {
       s.put(s.file(), "volume = 20\n");
       ::chmod(s.file().c_str(), 0600);
     },
     "", "",
     [](const Scratch& s) {
       // The mask drops the bits for the file type. A new file made under the umask of 022 could
       // come out as 0644, so the old mode has to be carried over.
       EXPECT_EQ(status_of(s.file()).st_mode & 07777, 0600u);
       volume_is(s.file(), 77);
     }},
    {"ModeWiderThanTheUmaskIsKept", false,
     [](const Scratch& s) {
       // Under the umask of 022 a file created with 0666 comes out as 0644. Keeping 0666 therefore
       // takes a mode set explicitly after the file is made.
       s.put(s.file(), "volume = 20\n");
       ::chmod(s.file().c_str(), 0666);
     },
     "", "", [](const Scratch& s) { EXPECT_EQ(status_of(s.file()).st_mode & 07777, 0666u); }},
    {"NewFileTakesTheUmask", false, [](const Scratch&) {}, "", "",
     [](const Scratch& s) {
       // Nothing was prepared, not even the folder, so the write has to make that too. The mode is
       // 0666 without the bits of 022, which is 0644.
       EXPECT_EQ(status_of(s.file()).st_mode & 07777, 0644u);
       volume_is(s.file(), 77);
     }},
    {"GroupIsKept", true,
     [](const Scratch& s) {
       s.put(s.file(), "volume = 20\n");
       // A user id of -1 tells chown to leave the owner as it is, so only the group changes.
       ASSERT_EQ(::chown(s.file().c_str(), static_cast<uid_t>(-1), kOtherGroup), 0);
       ::chmod(s.file().c_str(), 0640);
     },
     "", "",
     [](const Scratch& s) {
       const struct stat file = status_of(s.file());
       EXPECT_EQ(file.st_gid, kOtherGroup);
       EXPECT_EQ(file.st_uid, ::geteuid());
       EXPECT_EQ(file.st_mode & 07777, 0640u);
       volume_is(s.file(), 77);
     }},
    {"AnotherUsersFileThroughALink", true,
     [](const Scratch& s) {
       s.put(s.elsewhere("theirs.conf"), "volume = 20\n");
       // Root can read the file in spite of its mode, so no warning is expected. The write has to
       // be refused for the owner's sake, not because the system denies access.
       ASSERT_EQ(::chown(s.elsewhere("theirs.conf").c_str(), kOtherUser, kOtherGroup), 0);
       ::chmod(s.elsewhere("theirs.conf").c_str(), 0600);
       s.link_to(s.elsewhere("theirs.conf"));
     },
     "", "it belongs to another user",
     [](const Scratch& s) {
       const struct stat theirs = status_of(s.elsewhere("theirs.conf"));
       EXPECT_EQ(theirs.st_uid, kOtherUser) << "its owner is not locked out";
       EXPECT_EQ(theirs.st_mode & 07777, 0600u);
       EXPECT_EQ(testing::read_text(s.elsewhere("theirs.conf")), "volume = 20\n");
       EXPECT_TRUE(fs::is_symlink(s.file()));
     }},
    {"AnotherUsersFileInPlace", true,
     [](const Scratch& s) {
       s.put(s.file(), "volume = 20\n");
       ASSERT_EQ(::chown(s.file().c_str(), kOtherUser, kOtherGroup), 0);
     },
     "", "it belongs to another user",
     [](const Scratch& s) {
       // The same refusal without a link. Replacing the file by a rename would have changed its
       // owner, which this would show.
       EXPECT_EQ(status_of(s.file()).st_uid, kOtherUser);
       EXPECT_EQ(testing::read_text(s.file()), "volume = 20\n");
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsOnTheFileSystem, ::testing::ValuesIn(kFileSystemCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings a game changes, one setting for each of several games.
WindowSettings with_one_changed(int game) {
  // Starts from the defaults, so the result differs from them in what one game changed and in
  // nothing else.
  WindowSettings s;
  switch (game) {
    case 0: s.volume = 13; break;
    case 1: s.mute = true; break;
    case 2: s.fullscreen = true; break;
    case 3: s.integer_scale = true; break;
    case 4: s.focus_pause = false; break;
    // The last game changes width and height together, as a resize does.
    default: s.window_width = 1000, s.window_height = 700; break;
  }
  return s;
}
// Must agree with the switch above: games 0 to 4 have a case of their own and game 5 takes the
// default. A higher number would only repeat the resize.
constexpr int kGames = 6;

WindowSettings every_game_changed() {
  // Merges the single changes into the settings expected once all games have written. A number is
  // taken over where it differs from its default; "|=" keeps a flag that a game turned on, and
  // "&=" keeps focus_pause off once a game turned it off.
  WindowSettings all;
  for (int game = 0; game < kGames; ++game) {
    const WindowSettings one = with_one_changed(game);
    if (one.volume != WindowSettings{}.volume) all.volume = one.volume;
    all.mute |= one.mute;
    all.fullscreen |= one.fullscreen;
    all.integer_scale |= one.integer_scale;
    all.focus_pause &= one.focus_pause;
    if (one.window_width != WindowSettings{}.window_width)
      all.window_width = one.window_width, all.window_height = one.window_height;
  }
  return all;
}

TEST(SettingsOfTwoGames, EachWritesOnlyWhatItsPlayerChangedSoBothChangesSurvive) {
  Scratch scratch;
  scratch.put(scratch.file(), "# ours\nvolume = 40\n");
  std::vector<std::string> warnings;
  SettingsFile a = SettingsFile::read(scratch.file(), warnings);
  // Both games read before either writes, so A does not know of B's mute when it saves its volume.
  SettingsFile b = SettingsFile::read(scratch.file(), warnings);
  WindowSettings b_view = b.settings();
  b_view.mute = true;  // game B: Alt+M
  ASSERT_EQ(b.write(b_view, names_that_differ(b.settings(), b_view)), std::nullopt);
  WindowSettings a_view = a.settings();
  a_view.volume = 35;  // then game A: Alt+Minus
  // a_view still holds the mute setting from before B's write. Only the volume is named, so that
  // stale value must not reach the file.
  ASSERT_EQ(a.write(a_view, names_that_differ(a.settings(), a_view)), std::nullopt);
  const SettingsFile after = SettingsFile::read(scratch.file(), warnings);
  EXPECT_EQ(after.settings().volume, 35);
  EXPECT_TRUE(after.settings().mute) << "game B's mute is not undone";
  // The write has to refresh A's settings from the file; otherwise they would differ from the
  // fresh read in the mute setting.
  EXPECT_EQ(a.settings(), after.settings()) << "game A now knows what B wrote";
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

// Six real processes write at once, each its own setting again and again.
TEST(SettingsOfTwoGames, GamesWritingAtTheSameMomentLoseNothing) {
  Scratch scratch;
  scratch.put(scratch.file(), "volume = 50\n");
  constexpr int kWrites = 30;
  std::vector<pid_t> games;
  for (int game = 0; game < kGames; ++game) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A child cannot report through GoogleTest, because its results stay in its own process. It
      // counts failures and hands them over as its exit status. Leaving by _exit also runs no
      // destructors, so the child does not clean up the scratch folder it shares with the others.
      int failed = 0;
      for (int i = 0; i < kWrites; ++i) {
        std::vector<std::string> warnings;
        SettingsFile file = SettingsFile::read(scratch.file(), warnings);
        const WindowSettings before = file.settings();
        WindowSettings mine = before;
        // Back and forth, so that every write changes the file.
        const WindowSettings changed = with_one_changed(game);
        // Measured against the defaults, so the same setting is named in every round, also when
        // the value goes back to its default.
        const SettingNames name = names_that_differ(WindowSettings{}, changed);
        // Even rounds write the changed value and odd rounds the default.
        mine = i % 2 == 0 ? changed : WindowSettings{};
        if (file.write(mine, name) || !warnings.empty()) ++failed;
        // The last round is number 29, an odd one, which has just written the default. This extra
        // write leaves the changed value for the parent to find.
        if (i == kWrites - 1 && file.write(changed, name)) ++failed;
      }
      ::_exit(failed == 0 ? 0 : 1);
    }
    games.push_back(pid);
  }
  for (const pid_t pid : games) {
    int status = 0;
    // All children must have ended before the file is judged, as each makes its final write last.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write of every game succeeded";
  }
  std::vector<std::string> warnings;
  EXPECT_EQ(SettingsFile::read(scratch.file(), warnings).settings(), every_game_changed())
      << testing::read_text(scratch.file().string());
  EXPECT_EQ(warnings, std::vector<std::string>{});
  // Whatever the writers use to keep out of each other's way, no extra file may stay in the
  // folder.
  EXPECT_EQ(names_in(scratch.file().parent_path()), std::vector<std::string>{"trundlepaths.conf"});
}

TEST(SettingsOfTwoGames, AGameStoppedInTheMiddleOfAWriteCostsTheOtherOneLineNotTheRun) {
  Scratch scratch;
  scratch.put(scratch.file(), "volume = 50\n");
  // The pipe tells the parent when the lock is held. Without it the parent could write before the
  // child has taken the lock.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // The lock lives in this variable, so the child keeps it while it pauses and is killed with it
    // still in hand.
    auto lock = FolderLock::take(scratch.file().parent_path());
    if (!std::holds_alternative<FolderLock>(lock)) ::_exit(1);
    if (::write(ready[1], "x", 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  // Waits here until the child has sent its byte, which it does only after taking the lock.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  std::vector<std::string> warnings;
  SettingsFile file = SettingsFile::read(scratch.file(), warnings);
  // Reading must work while another process holds the lock, or a stopped game would keep others
  // from starting.
  EXPECT_EQ(file.settings().volume, 50) << "the start reads the file all the same";
  WindowSettings changed = file.settings();
  changed.mute = true;
  const auto reason = file.write(changed, names_that_differ(file.settings(), changed));
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // Checked only after the child is killed and reaped, so a failure here leaves no paused process
  // behind.
  ASSERT_TRUE(reason.has_value());
  EXPECT_NE(reason->find("another game is writing it"), std::string::npos) << *reason;
  EXPECT_EQ(testing::read_text(scratch.file().string()), "volume = 50\n");
  // The names come from the defaults, so mute is among them whatever the refused write left in
  // file. The write can succeed because the lock went away with its process, with no step to
  // release it.
  EXPECT_EQ(file.write(changed, names_that_differ(WindowSettings{}, changed)), std::nullopt)
      << "once the other game is gone the write goes through";
  EXPECT_NE(testing::read_text(scratch.file().string()).find("mute = true"), std::string::npos);
}

// A game killed at any moment of a write leaves the old file or the new one
// under the name, and at most a temporary file that the next start clears.
TEST(SettingsKilled, AtRandomMomentsOfAWriteLeaveAWholeFileAndNothingTheNextStartKeeps) {
  Scratch scratch;
  scratch.put(scratch.file(), "# mine\nvolume = 50\n");
  // A fixed seed draws the same delays in each run of the same build; where in a write they land
  // still varies.
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> moment_us(0, 3000);
  int left_behind = 0;
  constexpr int kKills = 60;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
      std::vector<std::string> warnings;
      SettingsFile file = SettingsFile::read(scratch.file(), warnings);
      // The child never leaves this loop; only the kill ends it. The volume goes from 0 to 100 and
      // then back to 0, so each write changes the file.
      for (int volume = 0;; volume = (volume + 1) % 101) {
        WindowSettings changed = file.settings();
        changed.volume = volume;
        file.write(changed, names_that_differ(file.settings(), changed));
      }
    }
    ::usleep(static_cast<useconds_t>(moment_us(random)));
    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
    // Counted before the read below, because that read clears the leftovers.
    for (const std::string& name : names_in(scratch.file().parent_path())) {
      if (name != "trundlepaths.conf") ++left_behind;
    }
    std::vector<std::string> warnings;
    // Stands for the next start: it must find a whole file and remove what the killed game left.
    const SettingsFile after = SettingsFile::read(scratch.file(), warnings);
    EXPECT_EQ(warnings, std::vector<std::string>{}) << "never a file cut short";
    // The comment line must survive each kill. The number after it is left open, as any of the
    // written volumes may be the last one.
    EXPECT_EQ(testing::read_text(scratch.file().string()).rfind("# mine\nvolume = ", 0), 0u);
    EXPECT_EQ(names_in(scratch.file().parent_path()), std::vector<std::string>{"trundlepaths.conf"})
        << "the start cleared what the killed game left";
  }
  // Not asserted: how often a kill lands inside a write depends on the machine.
  std::cout << left_behind << " of " << kKills << " kills left a temporary file, each cleared at the next start\n";
}

TEST(SettingsKilled, OnlyTheSettingsOwnTemporaryFilesAreCleared) {
  Scratch scratch;
  const fs::path folder = scratch.file().parent_path();
  scratch.put(scratch.file(), "volume = 50\n");
  // Both have the exact form of a leftover: a dot, the settings file's name, another dot and six
  // letters or digits.
  const std::vector<std::string> stale = {".trundlepaths.conf.AbC123", ".trundlepaths.conf.zzzzzz"};
  // Each of these misses the form in one way: five characters, seven characters, a hyphen, no
  // leading dot, another file's name.
  const std::vector<std::string> kept = {".trundlepaths.conf.AbC12", ".trundlepaths.conf.AbC1234",
                                         ".trundlepaths.conf.AbC-23", "trundlepaths.conf.AbC123", ".other.conf.AbC123"};
  for (const std::string& name : stale) scratch.put(folder / name, "half");
  for (const std::string& name : kept) scratch.put(folder / name, "someone's");
  // The name fits the form, but it is a folder and has to stay.
  fs::create_directories(folder / ".trundlepaths.conf.Dir123");
  std::vector<std::string> warnings;
  // The result is dropped, since only the clearing that comes with a read matters here.
  SettingsFile::read(scratch.file(), warnings);
  std::vector<std::string> expected = kept;
  expected.push_back(".trundlepaths.conf.Dir123");
  expected.push_back("trundlepaths.conf");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(folder), expected);
}

TEST(SettingsLines, AValueTheGameCannotReadIsKeptUnlessThePlayerChangesThatSetting) {
  // Each case gives the text before, the player's change and the exact text after. When only mute
  // changes, "volume = 1e99" stays as it is; when the volume changes, "volume = 1e99 # mine"
  // becomes "volume = 45 # mine", with its comment kept. A setting found twice is changed on both
  // lines, and one not found, such as fullscreen, is added at the end.
  const struct {
    const char* name;
    std::string before;
    void (*change)(WindowSettings&);
    std::string after;
  } cases[] = {
      {"another setting changed", "volume = 1e99\nmute = false\n", [](WindowSettings& s) { s.mute = true; },
       "volume = 1e99\nmute = true\n"},
      {"that setting changed", "# quiet\nvolume = 1e99 # mine\nmute = false\n",
       [](WindowSettings& s) { s.volume = 45; }, "# quiet\nvolume = 45 # mine\nmute = false\n"},
      {"a later readable line counts", "volume = loud\nvolume = 30\n", [](WindowSettings& s) { s.volume = 45; },
       "volume = 45\nvolume = 45\n"},
      {"a size the game refuses", "window_width = 99999\nwindow_height = 480\n",
       [](WindowSettings& s) { s.fullscreen = true; },
       "window_width = 99999\nwindow_height = 480\nfullscreen = true\n"},
      {"a resize", "window_width = 99999\nwindow_height = 480\n",
       [](WindowSettings& s) { s.window_width = 800, s.window_height = 600; },
       "window_width = 800\nwindow_height = 600\n"},
  };
  for (const auto& c : cases) {
    Scratch scratch;
    scratch.put(scratch.file(), c.before);
    std::vector<std::string> warnings;
    SettingsFile file = SettingsFile::read(scratch.file(), warnings);
    // Every case begins with at least one line the game cannot read, and the start must say so.
    EXPECT_FALSE(warnings.empty()) << c.name;
    WindowSettings changed = file.settings();
    c.change(changed);
    ASSERT_EQ(file.write(changed, names_that_differ(file.settings(), changed)), std::nullopt) << c.name;
    EXPECT_EQ(testing::read_text(scratch.file().string()), c.after) << c.name;
  }
}

TEST(SettingsLines, ANewValueGoesOnTheLineTheWarningNamedAndNoLineIsAddedForIt) {
  Scratch scratch;
  scratch.put(scratch.file(), "# mine\nmute = false\n\nvolume = very loud\n");
  std::vector<std::string> warnings;
  SettingsFile file = SettingsFile::read(scratch.file(), warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("line 4: 'volume' takes a whole number"), std::string::npos) << warnings[0];
  // Two changes in a row: the second must find the line that the first one rewrote, instead of
  // adding another.
  for (const int volume : {45, 40}) {
    WindowSettings changed = file.settings();
    changed.volume = volume;
    ASSERT_EQ(file.write(changed, names_that_differ(file.settings(), changed)), std::nullopt);
  }
  EXPECT_EQ(testing::read_text(scratch.file().string()), "# mine\nmute = false\n\nvolume = 40\n");
  warnings.clear();
  EXPECT_EQ(SettingsFile::read(scratch.file(), warnings).settings().volume, 40);
  EXPECT_EQ(warnings, std::vector<std::string>{}) << "the next start has nothing to say";
}

TEST(SettingsLines, ThousandsOfBadLinesAreToldInAFewLinesAndACount) {
  Scratch scratch;
  std::string text;
  // Two lines in each of 5000 rounds make 10,000 bad lines. Ten are told one by one and the other
  // 9990 as a count, which makes the 11 warnings below.
  for (int i = 0; i < 5000; ++i) text += "volume = loud\nmute = sometimes\n";
  scratch.put(scratch.file(), text);
  std::vector<std::string> warnings;
  SettingsFile::read(scratch.file(), warnings);
  ASSERT_EQ(warnings.size(), 11u);
  EXPECT_NE(warnings[0].find("line 1: 'volume' takes a whole number"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[9].find("line 10: 'mute' takes true or false"), std::string::npos) << warnings[9];
  EXPECT_EQ(warnings[10], "trundlepaths: " + quoted_path(scratch.file().string()) +
                              ": 9990 more lines that cannot be read, not shown");
}

// The whole program at its start: a FIFO for a settings file costs a line,
// never the start (here without a display, which ends the run at once).
TEST(SettingsAtTheStart, AFifoIsToldAndTheGameGoesOn) {
  Scratch scratch;
  fs::create_directories(scratch.file().parent_path());
  ASSERT_EQ(::mkfifo(scratch.file().c_str(), 0600), 0);
  // XDG_CONFIG_HOME points at the scratch folder's "config", so the program looks for its settings
  // exactly where the FIFO lies. The display variables get no value, so that no window can open.
  testing::ProgramRun game({{},
                            scratch.folder(),
                            std::nullopt,
                            std::nullopt,
                            {{"XDG_CONFIG_HOME", (scratch.folder() / "config").string()},
                             {"DISPLAY", std::nullopt},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"SDL_VIDEODRIVER", std::nullopt}}});
  ASSERT_TRUE(game.started());
  // Waits for the warning before waiting for the end, so a start that hangs on the FIFO shows up
  // here.
  ASSERT_TRUE(game.wait_for_err("it is a FIFO, not a regular file")) << "the start is not held by the FIFO";
  const auto ended = game.wait();
  EXPECT_TRUE(ended.exited);
  EXPECT_EQ(ended.status, exit_status::kNoDisplay) << ended.err;
  EXPECT_EQ(ended.err.rfind("trundlepaths: cannot read the settings ", 0), 0u) << ended.err;
  EXPECT_TRUE(S_ISFIFO(status_of(scratch.file()).st_mode));
}

// A small tmpfs of its own, mounted where the test may (root), so that the
// disk fills for real.
class SmallDisk {
 public:
  // The new disk hides whatever the folder held, so files for a test must be put there after this.
  // If the mount is refused, mounted() tells it and the test can skip.
  SmallDisk(const fs::path& folder, std::size_t bytes) : folder_(folder) {
    fs::create_directories(folder_);
    const std::string size = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0;
  }
  // MNT_DETACH takes the disk out of the tree at once, even while something still uses it. This
  // must happen before the folder under it is removed.
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  // A copy would unmount the same folder a second time.
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

  // Takes every free byte, so the next write finds no room.
  void fill() const {
    // Writes blocks of 4096 bytes until the stream fails. The file stays and keeps the room taken
    // until a test removes it.
    std::ofstream filler(folder_ / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

TEST(SettingsOnAFullDisk, AWriteThatFindsNoRoomChangesNothingAndLeavesNothing) {
  Scratch scratch;
  const fs::path folder = scratch.file().parent_path();
  // Declared after scratch and therefore destroyed first, so the disk is unmounted before the
  // scratch folder goes away.
  const SmallDisk disk(folder, 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "a small tmpfs cannot be mounted here (it needs root)";
  scratch.put(scratch.file(), "# mine\nvolume = 50\n");
  std::vector<std::string> warnings;
  SettingsFile file = SettingsFile::read(scratch.file(), warnings);
  // The file is written and read while there is still room, so only the coming write meets the
  // full disk.
  disk.fill();
  WindowSettings changed = file.settings();
  changed.volume = 10;
  const auto reason = file.write(changed, names_that_differ(file.settings(), changed));
  ASSERT_TRUE(reason.has_value());
  EXPECT_NE(reason->find("No space left on device"), std::string::npos) << *reason;
  EXPECT_EQ(testing::read_text(scratch.file().string()), "# mine\nvolume = 50\n");
  // The settings file and the filler are all that may be there: a temporary file begun on the full
  // disk has to be removed again.
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"filler", "trundlepaths.conf"}));
  fs::remove(folder / "filler");
  // Uses the same object that was refused before, so a failed write must not leave it unable to
  // write.
  EXPECT_EQ(file.write(changed, names_that_differ(WindowSettings{}, changed)), std::nullopt)
      << "with room again the next change is written";
  volume_is(scratch.file(), 10);
}

}  // namespace
}  // namespace tp
