#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "tests/support/text_files.h"

namespace tp::testing {

// A fresh folder for one test, removed after it, named after the test so
// that a folder left behind tells whose it was.
class TempFolder {
 public:
  TempFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // A table's cases are named "Table/Case"; one folder each, side by side.
    std::string name = std::string("tp_") + test->test_suite_name() + "_" + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    folder_ = make_scratch_folder(name, std::filesystem::temp_directory_path());
    if (folder_.empty()) ADD_FAILURE() << "no folder could be made for " << name;
  }
  ~TempFolder() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  std::string path(const char* name) const { return (folder_ / name).string(); }
  std::size_t files() const {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator{}));
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace tp::testing
