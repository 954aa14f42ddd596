// The AI modules' stick service of the fight layer that has no guest address
// of its own. ai_stick_relative_to_camera(a0 AI task, a1 virtual pad, a2 mask
// byte, a3 the bits of an f32) writes a stick like that of
// ai_stick_circle_opponent, with a half turn that the camera yaw and
// game_state float +0xB94 (the fighters' horizontal distance) decide. How
// they decide it is not known (that the f32 is a distance compared with
// +0xB94 is this port's reading, nothing more), so it is one of the named
// stops (manifests/named_stops.tsv): it ends the program naming itself and
// that reason. No result.
#pragma once

#include "velquora/named_stops.h"
