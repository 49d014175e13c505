#include "platform/ways/palettes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "services/colours.h"
#include "services/screen.h"

namespace tp {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// How the three kinds of colour blindness see a colour: Machado, Oliveira and
// Fernandes (2009), severity 1, on linear RGB.
struct Eye {
  std::string name;
  Matrix simulation;
};
const Eye kNormal{"normal vision", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
const Eye kProtanopia{"protanopia",
                      {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}};
const Eye kDeuteranopia{"deuteranopia",
                        {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}};
const Eye kTritanopia{"tritanopia",
                      {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}};

struct Lab {
  double l, a, b;
};

double linear(std::uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The colour as the eye sees it, in CIE L*a*b* (D65).
Lab seen(const Rgb& colour, const Eye& eye) {
  const std::array<double, 3> rgb = {linear(colour.r), linear(colour.g), linear(colour.b)};
  std::array<double, 3> s{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) s[i] += eye.simulation[i][j] * rgb[j];
    s[i] = std::clamp(s[i], 0.0, 1.0);
  }
  const double x = 0.4124564 * s[0] + 0.3575761 * s[1] + 0.1804375 * s[2];
  const double y = 0.2126729 * s[0] + 0.7151522 * s[1] + 0.0721750 * s[2];
  const double z = 0.0193339 * s[0] + 0.1191920 * s[1] + 0.9503041 * s[2];
  const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  const double fx = f(x / 0.95047), fy = f(y / 1.0), fz = f(z / 1.08883);
  return Lab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// CIEDE2000, as Sharma, Wu and Dalal (2005) give it.
double ciede2000(const Lab& one, const Lab& two) {
  const double c1 = std::hypot(one.a, one.b), c2 = std::hypot(two.a, two.b);
  const double c_mean7 = std::pow((c1 + c2) / 2.0, 7.0);
  const double g = 0.5 * (1.0 - std::sqrt(c_mean7 / (c_mean7 + std::pow(25.0, 7.0))));
  const double a1 = (1.0 + g) * one.a, a2 = (1.0 + g) * two.a;
  const double cp1 = std::hypot(a1, one.b), cp2 = std::hypot(a2, two.b);
  const auto hue = [](double b, double a) {
    if (a == 0.0 && b == 0.0) return 0.0;
    const double h = degrees(std::atan2(b, a));
    return h < 0.0 ? h + 360.0 : h;
  };
  const double h1 = hue(one.b, a1), h2 = hue(two.b, a2);
  const double dl = two.l - one.l, dc = cp2 - cp1;
  double dh = 0.0;
  if (cp1 * cp2 != 0.0) {
    dh = h2 - h1;
    if (dh > 180.0) dh -= 360.0;
    if (dh < -180.0) dh += 360.0;
  }
  const double d_big_h = 2.0 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2.0));
  const double l_mean = (one.l + two.l) / 2.0, cp_mean = (cp1 + cp2) / 2.0;
  double h_mean = h1 + h2;
  if (cp1 * cp2 != 0.0) {
    if (std::abs(h1 - h2) <= 180.0) h_mean = (h1 + h2) / 2.0;
    else if (h1 + h2 < 360.0) h_mean = (h1 + h2 + 360.0) / 2.0;
    else h_mean = (h1 + h2 - 360.0) / 2.0;
  }
  const double t = 1.0 - 0.17 * std::cos(radians(h_mean - 30.0)) + 0.24 * std::cos(radians(2.0 * h_mean)) +
                   0.32 * std::cos(radians(3.0 * h_mean + 6.0)) - 0.20 * std::cos(radians(4.0 * h_mean - 63.0));
  const double d_theta = 30.0 * std::exp(-std::pow((h_mean - 275.0) / 25.0, 2.0));
  const double cp_mean7 = std::pow(cp_mean, 7.0);
  const double rc = 2.0 * std::sqrt(cp_mean7 / (cp_mean7 + std::pow(25.0, 7.0)));
  const double sl = 1.0 + 0.015 * std::pow(l_mean - 50.0, 2.0) / std::sqrt(20.0 + std::pow(l_mean - 50.0, 2.0));
  const double sc = 1.0 + 0.045 * cp_mean, sh = 1.0 + 0.015 * cp_mean * t;
  const double rt = -std::sin(radians(2.0 * d_theta)) * rc;
  return std::sqrt(std::pow(dl / sl, 2.0) + std::pow(dc / sc, 2.0) + std::pow(d_big_h / sh, 2.0) +
                   rt * (dc / sc) * (d_big_h / sh));
}

// The smallest difference between two of the four colours as the eye sees them.
double smallest_difference(const std::array<Rgb, 4>& colours, const Eye& eye) {
  double smallest = 1e9;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    for (std::size_t j = i + 1; j < colours.size(); ++j) {
      smallest = std::min(smallest, ciede2000(seen(colours[i], eye), seen(colours[j], eye)));
    }
  }
  return smallest;
}

std::array<Rgb, 4> game_colours(int background) {
  const std::array<int, 4> numbers = graphics_colour_numbers(background, 1);
  std::array<Rgb, 4> colours{};
  for (std::size_t i = 0; i < 4; ++i) colours[i] = kAdapterColours.at(static_cast<std::size_t>(numbers[i]));
  return colours;
}

// Pairs from Sharma, Wu and Dalal's test data, so the measure itself is right.
TEST(ColourDifference, GivesTheCiede2000OfKnownPairs) {
  struct Pair {
    Lab one, two;
    double difference;
  };
  const Pair pairs[] = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{50.0, 2.5, 0.0}, {50.0, 3.2592, 0.335}, 1.0},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
      {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  for (const Pair& pair : pairs) EXPECT_NEAR(ciede2000(pair.one, pair.two), pair.difference, 1e-4);
}

// Every pair of a palette's four colours at least 20 apart for the eyes it
// is made for; the floor, the ball and goal, the walls and the texts as far
// apart in the game's own colours, on either background.
TEST(Palettes, TellTheirFourColoursApartForTheEyesTheyAreMadeFor) {
  struct MadeFor {
    Palette palette;
    std::vector<Eye> eyes;
  };
  const MadeFor made_for[] = {
      {Palette::contrast, {kNormal, kProtanopia, kDeuteranopia, kTritanopia}},
      {Palette::redgreen, {kNormal, kProtanopia, kDeuteranopia}},
      {Palette::blueyellow, {kNormal, kTritanopia}},
  };
  for (const MadeFor& m : made_for) {
    const auto colours = colours_of(m.palette);
    ASSERT_TRUE(colours);
    for (const Eye& eye : m.eyes) {
      const double smallest = smallest_difference(*colours, eye);
      std::cout << name_of(m.palette) << " for " << eye.name << ": smallest difference " << smallest << '\n';
      EXPECT_GE(smallest, 20.0) << name_of(m.palette) << " for " << eye.name;
    }
  }
  for (const int background : {0, 1}) {
    const double smallest = smallest_difference(game_colours(background), kNormal);
    std::cout << "game on background " << background << ": smallest difference " << smallest << '\n';
    EXPECT_GE(smallest, 20.0) << "the game's own colours on background " << background;
  }
}

TEST(Palettes, AreNamedAndSteppedThroughInTurn) {
  for (const Palette palette : kPalettes) EXPECT_EQ(palette_named(name_of(palette)), palette);
  EXPECT_EQ(name_of(Palette::game), "game");
  EXPECT_EQ(palette_named("redgreen"), Palette::redgreen);
  EXPECT_EQ(palette_named("blueyellow"), Palette::blueyellow);
  EXPECT_FALSE(palette_named("Contrast"));
  EXPECT_FALSE(palette_named(""));
  EXPECT_EQ(next_palette(Palette::game), Palette::contrast);
  EXPECT_EQ(next_palette(Palette::contrast), Palette::redgreen);
  EXPECT_EQ(next_palette(Palette::redgreen), Palette::blueyellow);
  EXPECT_EQ(next_palette(Palette::blueyellow), Palette::game);
}

// Only the graphics screen's four colours change; the text screen keeps its
// sixteen, and the game's own palette changes nothing.
TEST(Palettes, ChangeOnlyTheGraphicsScreensFourColours) {
  std::array<Rgb, 16> colours = kAdapterColours;
  show_in(Palette::game, colours, Screen::kGraphicsWidth);
  EXPECT_EQ(colours, kAdapterColours);
  show_in(Palette::redgreen, colours, 2 * Screen::kGraphicsWidth);
  EXPECT_EQ(colours, kAdapterColours) << "the text screen";
  show_in(Palette::redgreen, colours, Screen::kGraphicsWidth);
  EXPECT_TRUE(std::equal(colours.begin(), colours.begin() + 4, colours_of(Palette::redgreen)->begin()));
  EXPECT_TRUE(std::equal(colours.begin() + 4, colours.end(), kAdapterColours.begin() + 4)) << "the rest as they were";
}

}  // namespace
}  // namespace tp
