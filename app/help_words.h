#pragma once

#include <string_view>

namespace tp {

// The help's words for what each system names its own way: where the
// screenshots and the settings file go, and how the program is ended from
// outside. Each system answers in its folder (app/posix/help_words.cpp);
// the lines around them are the help's own.
struct HelpWords {
  std::string_view screenshots;    // after "save a screenshot ", to the end of its line(s)
  std::string_view settings_file;  // after "Settings file: ", before "; lines"
  std::string_view ending;         // the exit status from 129 on, to the help's end
};
const HelpWords& help_words();

}  // namespace tp
