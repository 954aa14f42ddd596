// What the sound thread does with the game's requests once per sound frame.
#pragma once

#include <cstdint>

namespace velquora::sound {

// Applies the queued parameter changes to the channels that play their ids
// and empties every request queue. The sequence player is not part of this
// port yet, so the sound and music requests are taken and nothing starts.
void drain_sound_requests(uint8_t* rdram);

}  // namespace velquora::sound
