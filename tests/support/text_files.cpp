/*
 * Gives tests their scratch folders and plain views of files and folders, as strings, vectors and
 * sets that can be compared directly. Reading and writing are binary, so line ends stay as they
 * are on every system. The functions share no state; a folder made here is left for the caller to
 * remove.
 */
#include "tests/support/text_files.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

namespace tp::testing {

namespace fs = std::filesystem;

// As mkdtemp makes it, on every system: a name nothing has yet, six letters
// after the dot.
fs::path make_scratch_folder(const std::string& name, const fs::path& parent) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  // Both ends are included: the array's 63 bytes count the closing zero, so the last letter is at
  // index 61.
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int tries = 0; tries < 100; ++tries) {
    std::string suffix = ".";
    for (int i = 0; i < 6; ++i) suffix += kLetters[letter(random)];
    const fs::path folder = parent / (name + suffix);
    std::error_code error;
    if (fs::create_directory(folder, error)) return folder;
    // A name already taken by a folder gives false without an error, and another suffix is tried;
    // a real error, such as a missing parent, ends the search at once.
    if (error) return {};
  }
  return {};
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A closing newline adds no empty line, but an empty line between others is kept: "a\n\nb\n"
  // gives "a", "" and "b".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::set<std::string> files_under(const fs::path& folder) {
  std::set<std::string> files;
  std::error_code error;
  // A folder that cannot be opened sets the error instead of throwing, and the set stays empty.
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).string());
  }
  return files;
}

std::string listed(const std::set<std::string>& files) {
  std::string text;
  for (const std::string& file : files) text += (text.empty() ? "" : ", ") + file;
  return text.empty() ? "nothing" : text;
}

std::vector<std::string> file_names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory iteration has no set order, so sorting makes two listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tp::testing
