// The UI's state as the host's per-frame pump reads it.
#pragma once

#include "zephrui/rml_render_interface.h"  // take_render_stats
#include "zephrui/ui_services.h"           // is_any_context_shown
