// UI contexts: each keeps one engine document together with every style and
// element that code (the program's menus or a mod) made for it, behind the
// 32-bit handles of ids.h. A thread opens at most one context at a time and
// holds that context's lock while it is open; operations on a context's
// resources need it open. Every misuse is fatal (`context_error`).
//
// Lock order: the UI mutex (ui_services.h) first, then a context's own
// lock, and the table lock innermost; opening releases the table lock
// before it waits for the context's lock.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "rml/StyleSheet.h"
#include "zephrui/element.h"
#include "zephrui/ids.h"
#include "zephrui/slot_map.h"

namespace zephrui {

// A text change applied at the next process_updates: the escaped markup,
// the element's ResourceId when it was queued and the element.
struct QueuedText {
    std::string text;
    ResourceId resource;
    Element* element;
};

struct ContextRecord {
    explicit ContextRecord(Rml::ElementDocument* doc);

    std::mutex mutex;
    SlotMap<std::unique_ptr<Style>> resources;
    Rml::ElementDocument* document;
    Element root;
    Element* autofocus = nullptr;
    std::vector<Element*> loose_elements;
    std::unordered_set<ResourceId> queued_updates;
    std::vector<QueuedText> queued_texts;
    bool captures_input = true;
    bool captures_mouse = true;
};

ContextId create_context_slot(Rml::ElementDocument* document);
// A context built in code: an empty document with the main style sheet,
// its root 100 % by 100 % with display flex; hidden.
ContextId create_context();
// A context for a document loaded from an RML file.
ContextId create_context_from_file(const std::string& path);
ContextId try_close_current_context();
ContextId get_current_context();
// Builds a T as a resource of the context open on the calling thread, which owns it.
template <typename T, typename... A>
T* make_resource(A&&... args) {
    return static_cast<T*>(get_current_context().add_resource(std::make_unique<T>(std::forward<A>(args)...)));
}
void destroy_context(ContextId id);
// UI shut-down: hides every shown context and destroys every context. No
// other thread may have a context open or be opening one.
void destroy_all_contexts();
ContextId get_context_from_document(Rml::ElementDocument* document);

// The style or element of a handle in the current context (tag bits
// ignored); errors 12 and 13.
Style* get_resource(ResourceId resource);
Style* get_resource_from_id(ResourceId resource);
// The element of a handle; null when the resource is a bare style.
Element* get_element_from_id(ResourceId resource);

// Replaces the main style sheet that code-built contexts are given; a file
// that cannot be read keeps the previous one.
void load_style_sheet(const std::string& path);
std::shared_ptr<Rml::StyleSheetContainer> main_style_sheet();

// Shows "Fatal error in mod - <text n>." and ends the program with status 1.
[[noreturn]] void context_error(uint32_t error);
const char* context_error_text(uint32_t error);

// Tests replace the exit of context_error; the replacement must not return
// (a test's throws), or the process aborts.
using ContextErrorExit = void (*)(uint32_t error);
void set_context_error_exit_for_tests(ContextErrorExit exit);

// Closes the calling thread's open context for a scope and reopens it at
// the end, so the UI mutex is never waited for while a context lock is held.
class ContextSetAside {
public:
    ContextSetAside() : previous_(try_close_current_context()) {}
    ~ContextSetAside() {
        if (previous_ != no_context) previous_.open();
    }
    ContextSetAside(const ContextSetAside&) = delete;
    ContextSetAside& operator=(const ContextSetAside&) = delete;

private:
    ContextId previous_;
};

// Number of contexts currently open on any thread.
int open_context_count();

}  // namespace zephrui
