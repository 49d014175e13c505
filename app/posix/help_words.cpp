#include "app/help_words.h"

namespace tp {

const HelpWords& help_words() {
  static const HelpWords words{
      "in $XDG_PICTURES_DIR, else the\n"
      "                            current folder\n",
      "$XDG_CONFIG_HOME/trundlepaths/trundlepaths.conf, else\n"
      "~/.config/trundlepaths/trundlepaths.conf",
      "129, 130 or 143 hung up\n"
      "(SIGHUP) or interrupted (Ctrl-C, SIGTERM); after 6, 129, 130 and 143 the\n"
      "recording is kept whole and no output is left half-written; 70 an internal\n"
      "error.\n"};
  return words;
}

}  // namespace tp
