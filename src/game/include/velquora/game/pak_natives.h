// The controller-pak natives of the port's patch code: the legacy-probe
// switch and the probe trace (natives pak_legacy_probe_enabled and
// trace_pak_probe, declared in velquora/natives.h).
#pragma once

namespace velquora::game {

// The probe trace prints a channel's status only when it changed; this
// forgets what was printed.
void reset_pak_probe_trace_for_tests();

}  // namespace velquora::game
