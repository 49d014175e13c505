/*
 * Runs the file operations on real files in temporary folders and checks both the contents and the
 * errors reported. Opening and creating give a variant of a file or an error code. Writing,
 * cutting, closing and renaming return an error code, which is false on success, hence
 * EXPECT_FALSE around calls that must work. Written contents are read back only after
 * sync_and_close.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "outputs/system_files.h"
#include "tests/support/temp_folder.h"

// What every system's answer to outputs/system_files.h must do: the outputs
// rely on these and on nothing else of the system.
namespace tp {
namespace {

// A failed creation is recorded with its path and the system's message. ADD_FAILURE does not
// return, so std::get then throws and the test ends without a file to work on.
SystemFile created(const std::string& path) {
  auto made = SystemFile::create_new(path);
  if (auto* error = std::get_if<std::error_code>(&made)) ADD_FAILURE() << path << ": " << error->message();
  return std::get<SystemFile>(std::move(made));
}

// Reads at most piece bytes at a time until a read gives 0, which alone means the end; a read
// shorter than the buffer does not.
std::string read_whole(const std::string& path, std::size_t piece) {
  auto opened = SystemFile::open_to_read(path);
  EXPECT_TRUE(std::holds_alternative<SystemFile>(opened));
  SystemFile& file = std::get<SystemFile>(opened);
  std::string text;
  std::string buffer(piece, '\0');
  for (;;) {
    const auto got = file.read_some(buffer);
    EXPECT_TRUE(std::holds_alternative<std::size_t>(got));
    const std::size_t count = std::get<std::size_t>(got);
    if (count == 0) return text;
    // Only the first count bytes belong to this read; behind them the buffer may still hold bytes
    // of an earlier one.
    text.append(buffer, 0, count);
  }
}

TEST(SystemFiles, AWrittenFileReadsBackInPiecesOfAnySizeAndEndsWithNothing) {
  const testing::TempFolder temp;
  const std::string path = temp.path("out.bin");
  std::string content;
  // The pattern repeats every 251 bytes, which divides none of the larger piece sizes, so a lost
  // or doubled piece shows. It also contains zero bytes and line ends, which must pass unchanged.
  for (int i = 0; i < 5000; ++i) content += static_cast<char>(i % 251);
  SystemFile file = created(path);
  EXPECT_FALSE(file.write_all(content));
  EXPECT_FALSE(file.sync_and_close());
  EXPECT_FALSE(file.is_open());
  // Pieces of 4096 need at least two reads for the 5000 bytes, while 100000 is more than the file
  // holds.
  for (const std::size_t piece : {1u, 7u, 4096u, 100000u}) EXPECT_EQ(read_whole(path, piece), content) << piece;
}

TEST(SystemFiles, ANewFileNeverTakesAnExistingName) {
  const testing::TempFolder temp;
  const std::string path = temp.path("taken.txt");
  std::ofstream(path) << "old";
  const auto made = SystemFile::create_new(path);
  ASSERT_TRUE(std::holds_alternative<std::error_code>(made));
  EXPECT_EQ(std::get<std::error_code>(made), std::errc::file_exists);
  EXPECT_EQ(testing::read_text(path), "old");
}

TEST(SystemFiles, AMissingFileIsRefusedInTheSystemsWords) {
  const testing::TempFolder temp;
  const auto opened = SystemFile::open_to_read(temp.path("missing.txt"));
  ASSERT_TRUE(std::holds_alternative<std::error_code>(opened));
  // Comparing with std::errc goes through the error's general condition, so the system's own
  // number need not be known here.
  EXPECT_EQ(std::get<std::error_code>(opened), std::errc::no_such_file_or_directory);
  EXPECT_EQ(std::get<std::error_code>(opened).message(), std::make_error_code(std::errc::no_such_file_or_directory).message());
  const auto in_missing_folder = SystemFile::create_new(temp.path("missing/new.txt"));
  EXPECT_TRUE(std::holds_alternative<std::error_code>(in_missing_folder));
}

TEST(SystemFiles, AFileIsCutBackToItsFirstBytes) {
  const testing::TempFolder temp;
  const std::string path = temp.path("lines.txt");
  SystemFile file = created(path);
  EXPECT_FALSE(file.write_all("one\ntwo\nthr"));
  // Eight bytes are the two whole lines of four each, so the unfinished "thr" goes.
  EXPECT_FALSE(file.cut_to(8));
  EXPECT_FALSE(file.sync_and_close());
  EXPECT_EQ(testing::read_text(path), "one\ntwo\n");
}

TEST(SystemFiles, ARenameTakesThePlaceOfTheTargetAndLeavesNoSource) {
  const testing::TempFolder temp;
  const std::string from = temp.path("new.txt");
  const std::string to = temp.path("target.txt");
  std::ofstream(to) << "old";
  std::ofstream(from) << "new";
  EXPECT_FALSE(rename_file(from, to));
  EXPECT_EQ(testing::read_text(to), "new");
  EXPECT_FALSE(std::filesystem::exists(from));
  // The first rename used up the source, so the same call now reports a missing file.
  EXPECT_EQ(rename_file(from, to), std::errc::no_such_file_or_directory);
  remove_file(to);
  EXPECT_EQ(temp.files(), 0u);
}

TEST(SystemFiles, FoldersAreToldFromFiles) {
  const testing::TempFolder temp;
  const std::string path = temp.path("file.txt");
  std::ofstream(path) << "x";
  EXPECT_TRUE(is_folder(temp.folder().string()));
  EXPECT_FALSE(is_folder(path));
  EXPECT_FALSE(is_folder(temp.path("missing")));
  for (const auto& [name, folder] : {std::pair{temp.folder().string(), true}, std::pair{path, false}}) {
    // Opening a folder to read succeeds too, so a successful open does not prove a regular file;
    // the open file has to be asked.
    auto opened = SystemFile::open_to_read(name);
    ASSERT_TRUE(std::holds_alternative<SystemFile>(opened)) << name;
    const auto answer = std::get<SystemFile>(opened).is_folder();
    ASSERT_TRUE(std::holds_alternative<bool>(answer));
    EXPECT_EQ(std::get<bool>(answer), folder) << name;
  }
}

TEST(SystemFiles, PermissionsTakenFromAFileThatIsNotThereChangeNothing) {
  const testing::TempFolder temp;
  SystemFile file = created(temp.path("new.txt"));
  // A missing model file counts as success, so a caller need not check for it first.
  EXPECT_FALSE(file.take_permissions_of(temp.path("missing.txt")));
  EXPECT_FALSE(file.sync_and_close());
}

}  // namespace
}  // namespace tp
