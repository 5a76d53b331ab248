#include "game/looks/cs_customize.h"

namespace game {

void cs_customize::f_reset_emotion(int counter) {
    emotion_counter = counter > 0 ? counter : 0;
    if (emotion_counter == 0) emotion_state = "std";
}

void cs_customize::on_fixed_update() {
    if (emotion_counter > 0 && --emotion_counter == 0) emotion_state = "std";
    if (talk_counter > 0) --talk_counter;
}

}  // namespace game
