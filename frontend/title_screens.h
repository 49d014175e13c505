#pragma once

#include <span>

#include "play/game_state.h"
#include "play/text_lines.h"
#include "services/services.h"

namespace tp {

// The title and credits, the instruction question and, on a yes, the two
// instruction pages. Uses `background_colour` and `palette_number` to set the
// screen up again after the title. Shown once per run.
void show_title_and_instructions(GameState& game, Services& services);

// The screens' texts, for whoever needs to know what the player reads.
namespace title_texts {
std::span<const TextLine> title_screen();
std::span<const TextLine> instruction_question();
std::span<const TextLine> instruction_page_1();
std::span<const TextLine> instruction_page_2();
}  // namespace title_texts

}  // namespace tp
