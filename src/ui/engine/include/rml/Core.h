// The engine's entry points: start and stop, the system interface, and the
// contexts by name. The engine has no locks: one thread at a time uses it
// (the UI layer's mutex sees to that).
#pragma once

#include "rml/Context.h"
#include "rml/Factory.h"
#include "rml/StyleSheetSpecification.h"
#include "rml/SystemInterface.h"

namespace Rml {

// Sets the interface the engine asks for time, logging and the clipboard;
// null restores the default.
void SetSystemInterface(SystemInterface* system_interface);
SystemInterface* GetSystemInterface();

bool Initialise();
// Destroys every context and forgets every registration.
void Shutdown();

// A new context; null when the engine is not started or the name is taken.
Context* CreateContext(const String& name, Vector2i dimensions);
Context* GetContext(const String& name);
bool RemoveContext(const String& name);
// Releases the texture of every img whose source is `source`, in every
// context; the next layout asks the render interface for it again.
void ReleaseTexture(const String& source);

}  // namespace Rml
