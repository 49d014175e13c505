#pragma once

#include <string>
#include <vector>

#include "play/game_state.h"
#include "services/services.h"

namespace tp {

// The end of a game: the pointer at the band the score reached, the band's
// tune and the play-again question. Returns on a yes; on a no it leaves
// through the 80-column text screen and ends the program.
void show_rating(GameState& game, Services& services);

// One tone of a tune, as the speaker is asked for it.
struct TuneTone {
  int frequency_hz;
  double ticks;
  friend bool operator==(const TuneTone&, const TuneTone&) = default;
};

// Band 1 (below 25) to band 5 (100 and up); a score equal to a band's upper
// limit belongs to the band above.
int rating_band(int score);
// The panel row the band's pointer stands on: band 5 on row 10, band 1 on 14.
int rating_pointer_row(int band);
// The band's word in the panel's rating table: "PERFECT", "GREAT", "GOOD",
// "POOR" or "BAD!".
std::string rating_name(int band);
// The band's tune, tone by tone, from its rule.
std::vector<TuneTone> rating_tune(int band);

}  // namespace tp
