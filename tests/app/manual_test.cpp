#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "app/options.h"
#include "app/settings_text.h"
#include "tests/support/temp_folder.h"

namespace tp {
namespace {

const std::string kSource = std::string(TP_TEST_DATA) + "/..";

// The text from the first line starting with `start` up to the first line
// starting with `end` after it.
std::string section(const std::string& text, const std::string& start, const std::string& end) {
  // The leading newline ties the match to the head of a line, so a heading on the very first line
  // is missed. That is why the help text is passed in with a newline put before it.
  const std::size_t begin = text.find("\n" + start);
  if (begin == std::string::npos) return {};
  // The search starts past the newline just matched. An end of "\n" makes this look for an empty
  // line.
  const std::size_t stop = text.find("\n" + end, begin + 1);
  return text.substr(begin, stop == std::string::npos ? std::string::npos : stop - begin);
}

std::set<int> numbers_in(const std::string& text, const std::regex& pattern) {
  std::set<int> numbers;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
    // The pattern's first group must hold digits alone, since stoi throws on anything it cannot
    // read.
    numbers.insert(std::stoi((*it)[1]));
  }
  return numbers;
}

TEST(Manual, ListsEveryExitStatusTheOptionsPageAndTheHelpList) {
  const std::string readme = testing::read_text(kSource + "/docs/options.md");
  const std::string manual = testing::read_text(kSource + "/packaging/trundlepaths.6");
  const std::regex number(R"((?:^|[^\w.-])(\d+)(?![\w-]))");
  const std::set<int> in_readme = numbers_in(section(readme, "Exit status:", "\n"), number);
  const std::set<int> in_help = numbers_in(section("\n" + usage_text(), "Exit status:", "\n"), number);
  const std::set<int> in_manual = numbers_in(section(manual, ".SH \"EXIT STATUS\"", ".SH"), std::regex(R"(\n\.B (\d+))"));
  EXPECT_EQ(in_readme, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 70, 129, 130, 143}));
  EXPECT_EQ(in_manual, in_readme);
  EXPECT_EQ(in_help, in_readme);
}

TEST(Manual, DescribesEveryOptionAndHotkeyTheHelpLists) {
  const std::string manual = testing::read_text(kSource + "/packaging/trundlepaths.6");
  const std::string help = usage_text();
  const std::regex mention(R"(--[a-z][a-z-]*|Alt\+\w+)");
  std::set<std::string> mentioned;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), mention); it != std::sregex_iterator(); ++it) {
    mentioned.insert(it->str());
  }
  EXPECT_TRUE(mentioned.contains("--no-settings") && mentioned.contains("Alt+S"));
  for (const std::string& name : mentioned) {
    // In bold at the head of a paragraph; the manual writes a hyphen as \-.
    std::string in_roff;
    // These are regex pieces: "--mute" becomes a pattern that finds \-\-mute in the page, and the
    // plus is escaped because it is an operator.
    for (const char c : name) in_roff += c == '-' ? R"(\\-)" : c == '+' ? R"(\+)" : std::string(1, c);
    // The final lookahead keeps a short name from being satisfied by a longer one that begins with
    // it, whether a letter or an escaped hyphen follows.
    const std::regex heading(R"(\n\.(TP|PP)\n\.B[RI]? [^\n]*)" + in_roff + R"((?![\w\\]))");
    EXPECT_TRUE(std::regex_search(manual, heading)) << name;
  }
}

// The Windows program's README.txt, which a Windows player reads in place of
// the manual page, lists every option the help names, at the head of a line.
TEST(Manual, TheWindowsReadmeListsEveryOptionTheHelpNames) {
  const std::string readme = "\n" + testing::read_text(kSource + "/packaging/windows/README.txt");
  const std::string help = usage_text();
  const std::regex option(R"(\n +(?:-\w, )?(--[a-z][a-z-]*))");
  std::set<std::string> listed;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it) {
    listed.insert((*it)[1]);
  }
  EXPECT_TRUE(listed.contains("--maze") && listed.contains("--check-maze") && listed.contains("--headless"));
  for (const std::string& name : listed) {
    EXPECT_TRUE(std::regex_search(readme, std::regex("\n +(-\\w, )?" + name + "(?![\\w-])"))) << name;
  }
}

TEST(Manual, ThePlayingPagesSettingsFileReadsCleanlyAsTheDefaults) {
  const std::string readme = testing::read_text(kSource + "/docs/playing.md");
  const std::size_t begin = readme.find("```ini\n");
  ASSERT_NE(begin, std::string::npos);
  const std::size_t start = begin + 7;
  const std::string example = readme.substr(start, readme.find("```", start) - start);
  std::vector<std::string> warnings;
  const SettingsText text = SettingsText::parse(example, "docs/playing.md", warnings);
  EXPECT_EQ(text.settings(), WindowSettings{});
  EXPECT_EQ(warnings, std::vector<std::string>{});
  EXPECT_EQ(text.with(WindowSettings{}), example)
      << "it names every setting";
}

}  // namespace
}  // namespace tp
