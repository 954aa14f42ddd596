// The native through which the port's per-frame patch code delivers the
// queued mod UI callbacks on the game's main thread.
#include "velquora/natives.h"
#include "zephrui/ui_api.h"

ZEPHR_NATIVE(run_mod_ui_callbacks) { zephrui::run_queued_ui_callbacks(rdram, ctx); }
