#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tp::e2e {

// A new folder of the check's own in the current folder; empty if none could be made.
std::filesystem::path make_scratch_folder(const std::string& name);

// A file's whole content; empty when it cannot be read.
std::string read_text(const std::filesystem::path& path);
std::vector<std::string> lines_of(const std::string& text);

// Every file under `folder`, hidden ones too, as paths relative to it, and
// the same as one line to print.
std::set<std::string> files_under(const std::filesystem::path& folder);
std::string listed(const std::set<std::string>& files);

}  // namespace tp::e2e
