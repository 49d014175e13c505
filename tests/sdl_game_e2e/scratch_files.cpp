/*
 * Small file helpers for end-to-end checks: they make a scratch folder, read files and list a
 * folder's contents.
 */
#include "scratch_files.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace tp::e2e {

namespace fs = std::filesystem;

fs::path make_scratch_folder(const std::string& name) {
  std::string pattern = (fs::current_path() / (name + ".XXXXXX")).string();
  // mkdtemp overwrites the six X's in place, so `pattern` must be writable and then holds the new
  // folder's real name.
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::set<std::string> files_under(const fs::path& folder) {
  std::set<std::string> files;
  std::error_code error;
  // With `error` passed, a folder that cannot be opened gives an empty set instead of an
  // exception.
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

}  // namespace tp::e2e
