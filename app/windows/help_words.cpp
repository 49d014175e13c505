#include "app/help_words.h"

namespace tp {

const HelpWords& help_words() {
  static const HelpWords words{
      "in your Pictures folder, or\n"
      "                            beside the program in portable mode\n",
      "%APPDATA%\\trundlepaths\\trundlepaths.conf, or in\n"
      "the folder trundlepaths beside the program when a file named portable is\n"
      "there",
      "129 the console\n"
      "was closed; 130 Ctrl-C or Ctrl-Break; 143 the session ended; after 6, 129,\n"
      "130 and 143 the recording is kept whole and no output is left half-written;\n"
      "70 an internal error.\n"};
  return words;
}

}  // namespace tp
