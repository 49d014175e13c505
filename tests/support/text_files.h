#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tp::testing {

// A new folder of the test's own inside `parent`, named `name` and a few
// letters of its own; empty if none could be made.
std::filesystem::path make_scratch_folder(const std::string& name,
                                          const std::filesystem::path& parent = std::filesystem::current_path());

// A file's whole content; empty when it cannot be read.
std::string read_text(const std::filesystem::path& path);
// Writes the whole file anew.
void write_text(const std::filesystem::path& path, const std::string& text);
std::vector<std::string> lines_of(const std::string& text);

// Every file under `folder`, hidden ones too, as paths relative to it, and
// the same as one line to print.
std::set<std::string> files_under(const std::filesystem::path& folder);
std::string listed(const std::set<std::string>& files);
// The names in a folder, sorted, for comparing what a run left there.
std::vector<std::string> file_names(const std::filesystem::path& folder);

}  // namespace tp::testing
