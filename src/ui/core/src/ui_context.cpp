// The context table, the per-thread open context, resources, the per-frame
// queues and the main style sheet.
#include "zephrui/ui_context.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unordered_map>

#include "context_internal.h"
#include "rml/Factory.h"
#include "zephr/error_report.h"
#include "zephrui/mod_menu_services.h"
#include "zephrui/ui_services.h"

namespace zephrui {
namespace {

// Two locks split the shared state: mutex guards records and documents, sheet_mutex guards
// main_sheet alone. The documents map holds real documents only; the placeholder is never entered,
// because many contexts can share it.
struct ContextTable {
    std::recursive_mutex mutex;
    SlotMap<ContextRecord> records;
    std::unordered_map<Rml::ElementDocument*, ContextId> documents;
    std::mutex sheet_mutex;
    std::shared_ptr<Rml::StyleSheetContainer> main_sheet;
};

ContextTable& table() {
    static ContextTable instance;
    return instance;
}

// Stands in for the document of a context made without one.
Rml::ElementDocument* placeholder_document() {
    // One object serves each context made without a document, so it identifies no particular
    // context.
    static Rml::ElementDocument document("");
    return &document;
}

// record and id change together through set_opened, and a null record means this thread has
// nothing open. A thread holds at most one context at a time, and while it does it also holds that
// record's mutex.
struct OpenContext {
    ContextRecord* record = nullptr;
    ContextId id = no_context;
};
thread_local OpenContext t_open;
// Counts open contexts over all threads, unlike t_open, which tells only about the calling one.
std::atomic<int> g_open_count{0};

void default_exit(uint32_t) { zephr::exit_with_error("ui_context", 167, "context_error", 1); }
std::atomic<ContextErrorExit> g_error_exit{default_exit};

// The low 30 bits of a ResourceId are the slot key, and add_resource sets bit 30 for elements.
// With key 5 a bare style gets 0x00000005 and an element 0x40000005; masking either with key_bits
// gives 5 again.
constexpr uint32_t key_bits = 0x3FFFFFFF;

// The record of `id` under the table lock; error `error` when it is gone.
ContextRecord& record_or_error(ContextId id, uint32_t error) {
    // The caller must already hold the table lock. context_error does not return, so the
    // dereference is reached only with a live record.
    ContextRecord* record = table().records.find(id.id);
    if (!record) context_error(error);
    return *record;
}

// The current record when it is `id`'s: errors `none` / `other` otherwise.
ContextRecord& require_current(ContextId id, uint32_t none, uint32_t other) {
    // Needs no table lock: the thread that has the context open owns its record. Each caller
    // passes its own pair of error numbers so that the message names the operation that failed.
    if (!t_open.record) context_error(none);
    if (t_open.id != id) context_error(other);
    return *t_open.record;
}

// Changes only this thread's view. Locking the record and keeping g_open_count right stay with the
// caller.
void set_opened(ContextRecord* record, ContextId id) {
    t_open.record = record;
    t_open.id = id;
}

// Destroys what clear_resources left (bare styles, elements outside the
// root's tree) while the context is still open, so no destructor runs later
// without it.
void release_remaining_resources(ContextRecord& record) {
    for (uint32_t key : record.resources.keys()) record.resources.erase(key);
}

}  // namespace

// Document and root start out on the same document, and create_context_from_file later replaces
// both together.
ContextRecord::ContextRecord(Rml::ElementDocument* doc) : document(doc), root(doc) {}

ContextRecord* current_record() { return t_open.record; }

int open_context_count() { return g_open_count.load(); }

// Errors -------------------------------------------------------------------

const char* context_error_text(uint32_t error) {
    // The index is the error number passed to context_error, so entries must keep their position:
    // open passes 1 for a missing record and gets the second text. A new message belongs at the
    // end.
    static constexpr const char* texts[] = {
        "Attempted to open a UI context without closing another UI context",
        "Attempted to open an invalid UI context",
        "Attempted to close a UI context without one being open",
        "Attempted to close a different UI context than the one that's open",
        "Attempted to destroy an invalid UI element",
        "Attempted to get the current UI context with no UI context open",
        "Attempted to create a UI resource with no open UI context",
        "Attempted to create a UI resource in a different UI context than the one that's open",
        "Attempted to update a UI element with no open UI context",
        "Attempted to update a UI element in a different UI context than the one that's open",
        "Attempted to set the text of a UI element with no open UI context",
        "Attempted to set the text of a UI element in a different UI context than the one that's open",
        "Attempted to get a UI resource with no open UI context",
        "Failed to get a UI resource from the current open UI context",
        "Attempted to destroy a UI resource with no open UI context",
        "Attempted to destroy a UI resource in a different UI context than the one that's open",
        "Attempted to destroy a UI resource that doesn't exist in the current context",
        "Attempted to get the document of an invalid UI context",
        "Attempted to get the autofocus element of an invalid UI context",
        "Attempted to set the autofocus element of an invalid UI context",
        "Internal error in UI context",
    };
    return error < std::size(texts) ? texts[error] : "Unknown UI context error";
}

// Ends the program, and the code after each call relies on that, often dereferencing a pointer
// just found to be null. The message is shown first because the exit handler may not come back.
void context_error(uint32_t error) {
    const std::string text = std::string("Fatal error in mod - ") + context_error_text(error) + ".";
    message_box(text.c_str());
    g_error_exit.load()(error);
    std::abort();  // a replaced exit must not return
}

// Passing null restores the default exit.
void set_context_error_exit_for_tests(ContextErrorExit exit) { g_error_exit.store(exit ? exit : default_exit); }

// Lifetime and the calling thread -----------------------------------------

ContextId create_context_slot(Rml::ElementDocument* document) {
    // Registers the record and, for a real document, the reverse entry under one lock, so another
    // thread never sees one without the other.
    ContextTable& t = table();
    std::lock_guard lock(t.mutex);
    const ContextId id{t.records.insert(document ? document : placeholder_document())};
    if (document) t.documents.emplace(document, id);
    return id;
}

// The calling thread must have no context open, since this opens the new one for a while and open
// fails on a second.
ContextId create_context() {
    Rml::ElementDocument* document = create_empty_document();
    // The document takes the main sheet as it is now; a later load_style_sheet swaps the shared
    // pointer and leaves this document with the old sheet.
    if (document) document->SetStyleSheetContainer(main_style_sheet());
    const ContextId id = create_context_slot(document);
    Element* root = id.get_root_element();
    // A code-built root owns its tree: destroying it destroys its children
    // and takes the document out of the engine context.
    ContextAccess::set_shim(*root, false);
    ContextId(id).open();
    root->set_width(100.0f, Unit::Percent);
    root->set_height(100.0f, Unit::Percent);
    root->set_display(Display::Flex);
    ContextId(id).close();
    // The document stays hidden until show_context shows it.
    if (document) document->Hide();
    return id;
}

ContextId create_context_from_file(const std::string& path) {
    // The slot is made first, on the placeholder, so that the context is already current for any
    // code that runs while the document loads.
    ContextId id = create_context_slot(nullptr);
    id.open();
    Rml::ElementDocument* document = load_document(path);
    {
        // Other threads read the document under the table lock without opening the context, so
        // having it open is not enough to swap the pointer.
        std::lock_guard lock(table().mutex);
        ContextRecord& record = *t_open.record;
        record.document = document;
        ContextAccess::set_base(record.root, document);
    }
    id.close();
    // After a failed load the context still exists and its id is returned, but its document is
    // null and no reverse entry is made.
    if (document) {
        std::lock_guard lock(table().mutex);
        table().documents.emplace(document, id);
    }
    return id;
}

// Blocks while another thread has this context open. A thread that already has a context open,
// even this same one, ends in error 0; open_if_needed is the call for code that may run either
// way.
void ContextId::open() const {
    if (t_open.record) context_error(0);
    ContextRecord* record;
    {
        std::lock_guard lock(table().mutex);
        record = table().records.find(id);
        if (!record) context_error(1);
    }
    // Taken only after the table lock is released. A thread with the context open may ask for the
    // table lock, for instance in get_document, so waiting here with that lock held could deadlock
    // both. The record pointer is used past the lock, so the context must not be destroyed
    // meanwhile.
    record->mutex.lock();
    ++g_open_count;
    set_opened(record, *this);
}

void ContextId::close() const {
    if (!t_open.record) context_error(2);
    if (t_open.id != *this) context_error(3);
    ContextRecord* record = t_open.record;
    // The thread's state and the count are cleared before the unlock, so the next thread to get
    // the record finds the bookkeeping finished.
    set_opened(nullptr, no_context);
    --g_open_count;
    record->mutex.unlock();
}

// True means this call opened the context and the caller must close it; false means it was open
// already and must be left so. If a different context is open, open ends in its error.
bool ContextId::open_if_needed() const {
    if (t_open.record && t_open.id == *this) return false;
    open();
    return true;
}

// The returned id lets the caller open the same context again later; no_context means there was
// nothing to close.
ContextId try_close_current_context() {
    if (!t_open.record) return no_context;
    ContextId id = t_open.id;
    id.close();
    return id;
}

ContextId get_current_context() {
    if (!t_open.record) context_error(5);
    return t_open.id;
}

void destroy_context(ContextId id) {
    {
        // Checked ahead of open so that a missing context is reported as error 4 rather than
        // open's error 1. The calling thread must not have a context open at this point.
        std::lock_guard lock(table().mutex);
        if (!table().records.contains(id.id)) context_error(4);
    }
    id.open();
    ContextRecord& record = *t_open.record;
    id.clear_resources();
    release_remaining_resources(record);
    // Erasing the record destroys its mutex, which must not be locked then, so the context is
    // closed first.
    id.close();
    std::lock_guard lock(table().mutex);
    // Reads record.document, so it has to come before the record is erased. For the placeholder it
    // finds nothing to remove.
    table().documents.erase(record.document);
    table().records.erase(id.id);
}

void destroy_all_contexts() {
    hide_all_contexts();
    ContextTable& t = table();
    // Runs at UI shut-down, after the present thread stopped, while no other
    // thread has a context open. Each context's lock is taken with the table
    // lock released, in the usual order, and the records stay where they are
    // until the end.
    assert(g_open_count.load() == 0);
    std::vector<uint32_t> keys;
    {
        std::lock_guard lock(t.mutex);
        keys = t.records.keys();
    }
    for (uint32_t key : keys) {
        // Looked up afresh for each key, so a context that has ended since the keys were taken is
        // skipped.
        ContextRecord* record = nullptr;
        {
            std::lock_guard lock(t.mutex);
            record = t.records.find(key);
        }
        if (!record) continue;
        record->mutex.lock();
        // Marks the context open by hand, which clear_resources requires, without going through
        // open; g_open_count therefore stays at zero during the shut-down.
        set_opened(record, ContextId{key});
        ContextId{key}.clear_resources();
        release_remaining_resources(*record);
        set_opened(nullptr, no_context);
        record->mutex.unlock();
    }
    std::lock_guard lock(t.mutex);
    t.records.clear();
    t.documents.clear();
}

// Gives no_context for an unknown document, for the placeholder, and for a file's document until
// create_context_from_file has finished.
ContextId get_context_from_document(Rml::ElementDocument* document) {
    std::lock_guard lock(table().mutex);
    auto it = table().documents.find(document);
    return it == table().documents.end() ? no_context : it->second;
}

// Fields ---------------------------------------------------------------------

Rml::ElementDocument* ContextId::get_document() const {
    // The lock covers the lookup only. The result is the placeholder for a context made without a
    // document and null after a failed file load, so callers check for null.
    std::lock_guard lock(table().mutex);
    return record_or_error(*this, 17).document;
}

Element* ContextId::get_root_element() const {
    std::lock_guard lock(table().mutex);
    // Points into the record itself, so it is valid only as long as the context exists.
    return &record_or_error(*this, 17).root;
}

Element* ContextId::get_autofocus_element() const {
    std::lock_guard lock(table().mutex);
    return record_or_error(*this, 18).autofocus;
}

void ContextId::set_autofocus_element(Element* element) const {
    std::lock_guard lock(table().mutex);
    record_or_error(*this, 19).autofocus = element;
}

// A context that is gone counts as not capturing, where the document and autofocus getters end in
// an error. The setters below likewise ignore a missing context.
bool ContextId::captures_input() const {
    std::lock_guard lock(table().mutex);
    ContextRecord* record = table().records.find(id);
    return record && record->captures_input;
}

bool ContextId::captures_mouse() const {
    std::lock_guard lock(table().mutex);
    ContextRecord* record = table().records.find(id);
    return record && record->captures_mouse;
}

void ContextId::set_captures_input(bool captures) const {
    std::lock_guard lock(table().mutex);
    if (ContextRecord* record = table().records.find(id)) record->captures_input = captures;
}

void ContextId::set_captures_mouse(bool captures) const {
    std::lock_guard lock(table().mutex);
    if (ContextRecord* record = table().records.find(id)) record->captures_mouse = captures;
}

// Resources ------------------------------------------------------------------

Style* ContextId::add_resource(std::unique_ptr<Style> resource) const {
    // Only the thread that has this context open may add to it. From the insert on, the record
    // owns the resource and the caller keeps a plain pointer.
    ContextRecord& record = require_current(*this, 6, 7);
    Style* raw = resource.get();
    const bool element = raw->is_element();
    const uint32_t key = record.resources.insert(std::move(resource));
    if (element) {
        auto* as_element = static_cast<Element*>(raw);
        // The key exists only after the insert, so the name and handle are set here. A type name
        // of "label" with key 5 gives the id "label-5" and the handle 0x40000005.
        as_element->set_id(std::string(as_element->get_type_name()) + "-" + std::to_string(key));
        const ResourceId rid{(key & key_bits) | 0x40000000};
        raw->set_resource_id(rid);
        // Each new element gets an Update event at the next process_updates without having to ask
        // for it.
        record.queued_updates.insert(rid);
    } else {
        raw->set_resource_id(ResourceId{key & key_bits});
    }
    return raw;
}

Style* ContextId::create_style() const {
    // Checked here too, so that no Style is built when the context isn't the open one.
    require_current(*this, 6, 7);
    return add_resource(std::make_unique<Style>());
}

// The list lets clear_resources find elements that clearing the root's children may not reach.
void ContextId::add_loose_element(Element* element) const {
    require_current(*this, 6, 7).loose_elements.push_back(element);
    ContextAccess::mark_loose(*element);
}

// The queue is a set, so an element queued several times before process_updates gets one event. A
// resource missing from this context ends in error 9 as well.
void ContextId::queue_element_update(ResourceId resource) const {
    ContextRecord& record = require_current(*this, 8, 9);
    if (!record.resources.contains(resource.id & key_bits)) context_error(9);
    record.queued_updates.insert(resource);
}

void ContextId::queue_set_text(Element* element, std::string text) const {
    ContextRecord& record = require_current(*this, 10, 11);
    // Keeps both handle and pointer: an element still in its constructor has no handle yet, and
    // process_updates then matches it by pointer.
    record.queued_texts.push_back({std::move(text), element->resource_id(), element});
}

void ContextId::destroy_resource(ResourceId resource) const {
    ContextRecord& record = require_current(*this, 14, 15);
    // Erasing drops the owning pointer, so the object is destroyed here and pointers to it become
    // invalid.
    if (!record.resources.erase(resource.id & key_bits)) context_error(16);
}

void ContextId::destroy_resource_of(Style* resource) const { destroy_resource(resource->resource_id()); }

// For callers that can't know whether the resource still exists: no open context or an unknown key
// is simply ignored. It acts on whichever context this thread has open.
void destroy_resource_quietly(ResourceId resource) {
    if (t_open.record) t_open.record->resources.erase(resource.id & key_bits);
}

void ContextId::clear_resources() const {
    ContextRecord& record = require_current(*this, 14, 15);
    // The tree goes first, then the listed loose elements that survived it. Bare styles are not
    // touched; release_remaining_resources takes those when the context itself ends.
    record.root.clear_children();
    // Destroyed elements take themselves out of this list; the handles are
    // taken first because one destruction may end another listed element.
    std::vector<ResourceId> loose;
    for (Element* element : record.loose_elements) loose.push_back(element->resource_id());
    for (ResourceId resource : loose) destroy_resource_quietly(resource);
    record.loose_elements.clear();
}

void ContextId::process_updates() const {
    if (!t_open.record || t_open.id != *this) context_error(20);
    ContextRecord& record = *t_open.record;

    // Moved out before the loop because handlers may queue again: inserting into the set being
    // walked could invalidate the iteration. Such updates wait for the next call.
    std::unordered_set<ResourceId> updates = std::move(record.queued_updates);
    record.queued_updates.clear();
    for (ResourceId resource : updates) {
        if (!resource.is_element()) continue;
        std::unique_ptr<Style>* entry = record.resources.find(resource.id & key_bits);
        // An earlier handler in this same pass may have destroyed the resource.
        if (!entry) continue;
        static_cast<Element*>(entry->get())->handle_event(Event{EventType::Update, std::monostate{}});
    }

    // Taken after the update loop, so text that an Update handler queues is still applied in this
    // call. Entries run in queue order, and the last text for an element wins.
    std::vector<QueuedText> texts = std::move(record.queued_texts);
    record.queued_texts.clear();
    for (QueuedText& queued : texts) {
        Element* target = nullptr;
        if (queued.resource != no_resource) {
            if (std::unique_ptr<Style>* entry = record.resources.find(queued.resource.id & key_bits))
                target = static_cast<Element*>(entry->get());
        } else {
            // Queued before the element was added (inside its constructor):
            // find it among the live resources, lowest slot first.
            record.resources.for_each([&](uint32_t, std::unique_ptr<Style>& style) {
                // The queued pointer may be dangling, so it is only compared until a live resource
                // matches it.
                if (!target && style.get() == queued.element) target = queued.element;
            });
        }
        // The text is parsed as RML, so markup in it becomes elements and a literal < must be
        // escaped by whoever queues it.
        if (target) target->get_base()->SetInnerRML(queued.text);
    }
}

// Looks only in the context this thread has open, and a missing resource is a fatal error, not a
// null result.
Style* get_resource(ResourceId resource) {
    if (!t_open.record) context_error(12);
    std::unique_ptr<Style>* entry = t_open.record->resources.find(resource.id & key_bits);
    if (!entry) context_error(13);
    return entry->get();
}

Style* get_resource_from_id(ResourceId resource) { return get_resource(resource); }

// Null means the resource exists but is a bare style; a missing one still ends in get_resource's
// error.
Element* get_element_from_id(ResourceId resource) {
    Style* style = get_resource(resource);
    return style->is_element() ? static_cast<Element*>(style) : nullptr;
}

// Main style sheet -----------------------------------------------------------

void load_style_sheet(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Stays at -1 when the file can't be opened. That path returns before main_sheet is touched,
    // so a sheet loaded earlier remains in use.
    std::streamoff size = -1;
    if (file) {
        file.seekg(0, std::ios::end);
        size = file.tellg();
        file.seekg(0, std::ios::beg);
    }
    if (!file || size < 0) {
        std::fprintf(stderr, "[ui] cannot read stylesheet %s -- the interface will be unstyled\n", path.c_str());
        return;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    file.read(bytes.data(), size);
    Rml::StreamMemory stream(std::move(bytes));
    const size_t slash = path.find_last_of("/\\");
    // Only the file name is kept, cut after the last slash of either kind: "ui/main.rcss" becomes
    // "main.rcss".
    stream.SetSourceURL(slash == std::string::npos ? path : path.substr(slash + 1));
    std::shared_ptr<Rml::StyleSheetContainer> sheet = Rml::Factory::InstanceStyleSheetStream(&stream);
    // Locked only for the swap, so main_style_sheet isn't held up while the sheet is parsed.
    std::lock_guard lock(table().sheet_mutex);
    table().main_sheet = std::move(sheet);
}

// Returns a shared reference, so the sheet outlives a later replacement for as long as the caller
// keeps it. It is null before the first load.
std::shared_ptr<Rml::StyleSheetContainer> main_style_sheet() {
    std::lock_guard lock(table().sheet_mutex);
    return table().main_sheet;
}

}  // namespace zephrui
