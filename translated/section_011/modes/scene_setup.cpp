// States 5 and 6: the area's resource script until every file is resident,
// the fixed task set of the scene kind with its role tasks recorded, the
// spawn-list tasks and the first scene change; then, once that change has
// settled and the player's task has its object, the play mode, the saved
// placements and the enter transition.
#include <initializer_list>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/mode_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace ms = velquora::section11::mode_state;
namespace gs = velquora::section11::game_state;
namespace task_rec = velquora::kernel::game_task;
namespace spawned = velquora::section11::spawned_task;
namespace globals = velquora::globals;

constexpr uint32_t state = gs::address;
// Bit of the player status that state 6 sets while the first scene change is still pending.
constexpr uint16_t waiting_for_entry = 0x10;

// Creates tasks under one root and records them in the mode state, so that the sets below read as
// lists of descriptors, each with the state words its task fills.
class TaskSet {
public:
    TaskSet(uint8_t* rdram, zephr_context* ctx, uint32_t root) : rdram_(rdram), ctx_(ctx), root_(root) {}
    // One task can fill several words: kind 15 passes three, making the same task `character_50`,
    // the main character and the player's task. With no words given, the task is created without
    // being recorded. The result is stored as returned, so code that uses these words tests them
    // with `missing` first.
    uint32_t make(uint32_t descriptor, std::initializer_list<uint32_t> words = {}) {
        const uint32_t t = static_cast<uint32_t>(call_guest(rdram_, ctx_, s6::create_task, root_, descriptor));
        for (uint32_t w : words) store_u32(rdram_, state + w, t);
        return t;
    }
    void camera_modes(uint8_t a, uint8_t b) {
        store_u8(rdram_, state + ms::camera_mode_2ad, a);
        store_u8(rdram_, state + ms::camera_mode_2ae, b);
    }
    void clear_actor_slots() { call_guest(rdram_, ctx_, s11::clear_actor_slots); }
    // These three are part of every set. The task of `boot_descriptor_44090` is left out because
    // only kinds 4 and 200 add it.
    void boot_tasks() {
        make(globals::boot_descriptor_44434);
        make(globals::boot_descriptor_447F0);
        make(globals::boot_descriptor_44220);
    }

private:
    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t root_;
};

bool is_kind(uint16_t kind, std::initializer_list<uint16_t> kinds) {
    for (uint16_t k : kinds)
        if (k == kind) return true;
    return false;
}

// Kind 10's characters take their type from the scene character record.
void set_character_type(uint8_t* rdram, uint32_t t, uint32_t field, uint16_t fallback) {
    if (missing(t)) return;
    // A zero in the record selects the fallback, so an empty field at 0x10 gives type 41 and one
    // at 0x12 gives type 284. The type is a u16 because 284 does not fit in a byte.
    const uint16_t type = load_u16(rdram, globals::roster_record + field);
    store_u16(rdram, t + spawned::type, type != 0 ? type : fallback);
}

// The task set of the scene kind; false for the kinds that have none.
bool create_task_set(uint8_t* rdram, zephr_context* ctx, uint32_t root, uint16_t kind) {
    // Kinds are checked before anything is written, so an unsupported kind such as 128 returns
    // false with the spawn parent unchanged and no task made, while 127 still belongs to the
    // common set.
    const bool common = is_kind(kind, {1, 2, 3, 6, 7, 8, 9, 16, 17, 200}) || (kind >= 100 && kind <= 127);
    if (!common && !is_kind(kind, {4, 5, 10, 11, 15})) return false;
    // Has to be stored before the spawn lists run, because each task made from a list record takes
    // its parent from this word.
    store_u32(rdram, state + ms::spawn_parent, root);
    TaskSet s(rdram, ctx, root);
    if (is_kind(kind, {1, 2, 3, 6, 7, 8, 9, 16, 17, 200}) || (kind >= 100 && kind <= 127)) {
        s.make(globals::camera_master_descriptor, {ms::camera_task});
        s.make(globals::scene_descriptor_4EA0, {ms::task_44});
        // A single task serves as both characters, the main character and the player's task.
        s.make(globals::scene_descriptor_4EB4, {ms::character_4c, ms::character_50, ms::main_character, ms::player_task});
        s.boot_tasks();
        if (kind == 200) s.make(globals::boot_descriptor_44090);
        s.make(globals::scene_descriptor_83320);
        return true;
    }
    if (kind == 4) {
        s.clear_actor_slots();
        // Zero means that operation 11 of the resource script did not run, so the default camera
        // bytes are stored. When it did run, its values stay.
        if (load_u8(rdram, state + ms::camera_by_script) == 0) {
            s.camera_modes(1, 2);
            store_u8(rdram, state + ms::camera_mode_2b5, 1);
        }
        s.make(globals::camera_zone_descriptor, {ms::camera_zone_task});
        s.make(globals::camera_master_descriptor, {ms::camera_task});
        s.make(globals::scene_descriptor_4EA0, {ms::task_44});
        s.make(globals::scene_descriptor_4EC8, {ms::task_58});
        s.make(globals::overlay_descriptor_170F8);
        s.make(globals::overlay_descriptor_17138);
        s.make(globals::overlay_descriptor_E0B80, {ms::main_character, ms::player_task});
        // The descriptor 4EC8 is used twice in this set, here for `character_4c` and above for
        // `task_58`; these are two separate tasks.
        s.make(globals::scene_descriptor_4EB4, {ms::character_50});
        s.make(globals::scene_descriptor_4EC8, {ms::character_4c});
        s.boot_tasks();
        s.make(globals::boot_descriptor_44090);
        s.make(globals::scene_descriptor_83320);
        return true;
    }
    if (kind == 5 || kind == 11) {
        s.clear_actor_slots();
        s.make(globals::camera_master_descriptor, {ms::camera_task});
        s.make(globals::scene_descriptor_4EA0, {ms::task_44});
        // Kind 5 gets 3 and kind 11 gets 8. Unlike kind 4, this does not test `camera_by_script`,
        // so it replaces the first two camera bytes a script may have set.
        s.camera_modes(1, kind == 5 ? 3 : 8);
        s.make(globals::overlay_descriptor_3C250);
        s.make(globals::overlay_descriptor_170F8);
        s.make(globals::overlay_descriptor_E0B80, {ms::main_character, ms::player_task});
        s.make(globals::scene_descriptor_4EB4, {ms::character_50});
        s.make(globals::scene_descriptor_4EC8, {ms::character_4c});
        s.boot_tasks();
        s.make(globals::scene_descriptor_83320);
        return true;
    }
    if (kind == 10) {
        s.clear_actor_slots();
        s.make(globals::camera_master_descriptor, {ms::camera_task});
        s.make(globals::scene_descriptor_4EA0, {ms::task_44});
        s.camera_modes(1, 8);
        s.make(globals::overlay_descriptor_3C250);
        s.make(globals::overlay_descriptor_170F8);
        const uint32_t main = s.make(globals::scene_descriptor_BDE0, {ms::main_character});
        set_character_type(rdram, main, 0x10, 41);
        // Copies the handle so that the player's task is the main character's, as the other sets
        // do by naming both words in one `make`.
        store_u32(rdram, state + ms::player_task, load_u32(rdram, state + ms::main_character));
        const uint32_t second = s.make(globals::scene_descriptor_BDB8, {ms::character_4c});
        set_character_type(rdram, second, 0x12, 284);
        s.make(globals::scene_descriptor_4EB4, {ms::character_50});
        s.boot_tasks();
        s.make(globals::scene_descriptor_83320);
        return true;
    }
    // Unlike the other sets, this one does not create the task of `scene_descriptor_83320`.
    if (kind == 15) {
        s.clear_actor_slots();
        s.make(globals::camera_master_descriptor, {ms::camera_task});
        s.make(globals::scene_descriptor_4EA0, {ms::task_44});
        s.make(globals::overlay_descriptor_170F8);
        s.camera_modes(1, 3);
        s.make(globals::overlay_descriptor_3C250);
        s.make(globals::scene_descriptor_4EC8, {ms::character_4c});
        s.make(globals::scene_descriptor_4EB4, {ms::character_50, ms::main_character, ms::player_task});
        s.boot_tasks();
        return true;
    }
    return false;
}

}  // namespace

// scene_tasks_setup_handler(root task): state 5
ZEPHR_FUNC void func_801243DC_503AEC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t root = arg_u32(ctx, 0);
    // A mask left for the next scene becomes the first mask and is cleared at once. This handler
    // runs again while the script waits for files; without the clearing, each call would overwrite
    // a mask that operation 14 has stored in the meantime.
    const uint16_t next_mask = load_u16(rdram, state + ms::next_scene_mask);
    if (next_mask != 0) {
        store_u16(rdram, state + ms::first_scene_mask, next_mask);
        store_u16(rdram, state + ms::next_scene_mask, 0);
    }
    store_u8(rdram, state + ms::state_number, 5);
    GuestFrame frame(ctx, 0x18);
    const uint32_t area = load_u16(rdram, state + gs::request_area_id);
    const uint32_t variants = load_u16(rdram, state + gs::variant_bits);
    // While a file is outstanding nothing is created and the handler is not changed, so the next
    // call resumes the script. The tasks below are made only after it has ended.
    if (call_guest(rdram, ctx, s11::run_scene_resource_script, area, variants) == 0) return;
    call_guest(rdram, ctx, s11::prepare_demo_script);  // the play files of the next play mode
    // Scene kinds without a task set stay in this state.
    if (!create_task_set(rdram, ctx, root, load_u16(rdram, state + ms::scene_kind))) return;
    // The setup lists create the records whose subscene mask is 0, and the scene change after them
    // creates those that match the first mask. Both need the spawn parent that `create_task_set`
    // stored.
    call_guest(rdram, ctx, s11::run_scene_setup_lists, uint32_t{load_u16(rdram, state + gs::request_area_id)},
               uint32_t{load_u16(rdram, state + gs::variant_bits)});
    // A mask of 0 matches no record, yet an accepted request still raises the pending byte that
    // state 6 waits on.
    call_guest(rdram, ctx, s11::request_scene_change, uint32_t{load_u16(rdram, state + ms::first_scene_mask)});
    call_guest(rdram, ctx, s6::set_task_handler, root, s11::scene_entry_handler_address);
}

// scene_entry_handler(root task): state 6
ZEPHR_FUNC void func_80124AF0_504200(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t root = arg_u32(ctx, 0);
    // Both stores below work from this one reading: flags of 0x0003 become 0x0013 while waiting
    // and 0x0003 again once the change has settled.
    const uint16_t flags = load_u16(rdram, state + ms::player_status);
    store_u8(rdram, state + ms::state_number, 6);
    store_u16(rdram, state + ms::player_status, flags | waiting_for_entry);
    if (load_u8(rdram, state + ms::scene_change_pending) != 0) return;
    store_u16(rdram, state + ms::player_status, flags & ~waiting_for_entry);
    const uint32_t player = load_u32(rdram, state + ms::player_task);
    // A missing task or one without an object gives 0, which is stored and ends the call. The
    // handler stays in place, so the lookup is repeated on the next call, and nothing below runs
    // without a player object.
    const uint32_t object = missing(player) ? 0 : load_u32(rdram, player + task_rec::first_object);
    store_u32(rdram, state + ms::player_object, object);
    if (object == 0) return;
    GuestFrame frame(ctx, 0x18);
    const uint32_t play = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_play_mode_a));
    call_guest(rdram, ctx, s11::set_play_mode, play);
    // In play modes 2 and 4 the random seed and both frame counters start from zero, so each such
    // play begins with the same values. Operation 19 of the resource script selects 2 through
    // `set_play_mode_a`.
    if (play == 2 || play == 4) {
        store_u16(rdram, state + gs::rng_seed, 0);
        store_u16(rdram, state + gs::frame_counter, 0);
        store_u16(rdram, globals::frame_counter, 0);
        // The byte is read before it is cleared below. The sum is stored as a u16, so 5 gives 6
        // and 255 gives 256 without wrapping.
        store_u16(rdram, state + ms::play_frames, static_cast<uint16_t>(load_u8(rdram, state + ms::play_count_byte) + 1));
        store_u8(rdram, state + ms::play_count_byte, 0);
    }
    call_guest(rdram, ctx, s11::restore_placements_for_area);
    const uint32_t camera = load_u32(rdram, state + ms::camera_task);
    store_u32(rdram, state + ms::camera_task_copy, camera);
    // A missing camera task only leaves the object at 0; unlike a missing player object, it does
    // not hold up the entry.
    store_u32(rdram, state + ms::camera_object, missing(camera) ? 0 : load_u32(rdram, camera + task_rec::first_object));
    // Enter types 1 to 5 report an effect, and the wait handler takes over with the two request
    // fields below still untouched. For other types there is nothing to wait for, so the fields
    // are cleared and the scene runs directly.
    if (call_guest(rdram, ctx, s11::start_scene_enter_transition, root) != 0) {
        call_guest(rdram, ctx, s6::set_task_handler, root, s11::scene_enter_wait_handler_address);
        return;
    }
    store_u8(rdram, state + ms::request_pending, 0);
    store_u16(rdram, state + ms::cleared_on_run, 0);
    call_guest(rdram, ctx, s6::set_task_handler, root, s11::scene_run_handler_address);
}
