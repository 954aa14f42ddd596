/* The port's patch functions as code for the console's processor (VR4300, o32,
   no PIC), built into the patch image that boot copies to 0x80801000.

   Guest memory is plain memory here: a guest address is a pointer. The game's
   data addresses come from the game's globals manifest (GAME_<name>, in the
   generated game_globals.h); its resident functions (s3_, s6_ and s11_ and
   the function's name in its section's manifest) and the runtime's natives
   (native_ and the native patch symbol's name) get their guest addresses from
   the link script that the image build writes, so every call is a jal to a
   fixed address that the image's relocation table names.

   Each patch function is one function at its listed address: its helpers are
   inlined, and the state it keeps lies in guest memory after the code
   (patch_state.c). */
#ifndef VQ_PATCH_MIPS_PATCH_H
#define VQ_PATCH_MIPS_PATCH_H

#include <stdint.h>

#include "game_globals.h"

#define HELPER static inline __attribute__((always_inline))
#define PATCH_FUNCTION __attribute__((noinline, used))

#define U8(a) (*(uint8_t*)(uintptr_t)(a))
#define U16(a) (*(uint16_t*)(uintptr_t)(a))
#define S16(a) (*(int16_t*)(uintptr_t)(a))
#define U32(a) (*(uint32_t*)(uintptr_t)(a))
#define S32(a) (*(int32_t*)(uintptr_t)(a))
#define F32(a) (*(float*)(uintptr_t)(a))

/* ---- the runtime's natives ------------------------------------------------ */
void native_announce_overlay_load(uint32_t rom, uint32_t ram, uint32_t size);
void native_evict_overlay_range(uint32_t ram, uint32_t size);
uint32_t native_get_time_us(void);
int32_t native_analog_camera_enabled(void);
void native_get_camera_invert(uint32_t* x, uint32_t* y);
void native_get_camera_sensitivity(int32_t* x, int32_t* y);
void native_read_right_stick(float* x, float* y);
int32_t native_right_stick_clicked(void);
void native_hold_right_stick_bindings(int32_t hold);
void native_trace_analog_camera(int32_t event, int32_t yaw, int32_t pitch, uint32_t roll);
void native_trace_camera_rebuild(int32_t error_thousandths, int32_t radius_thousandths);
int32_t native_camera_roll_fix_enabled(void);
void native_trace_camera_basis(int32_t basis, int32_t yaw, uint32_t latch, int32_t written);
void native_hold_c_down(int32_t hold);
int32_t native_camera_zoom_pressed(void);
void native_trace_camera_distance(int32_t current, int32_t target, int32_t desired, int32_t zoom);
void native_trace_camera_room(int32_t gate_id, uint32_t mode, int32_t anchored, uint32_t capped);
int32_t native_camera_no_anchor(void);
void native_trace_camera_goal(int32_t goal, int32_t player_goal, int32_t lookat_player, uint32_t ms_since_change);
int32_t native_camera_legacy_normal(void);
int32_t native_camera_forced_distance(void);
int32_t native_camera_no_basis_fix(void);
int32_t native_camera_legacy_trust(void);
int32_t native_pak_legacy_probe_enabled(void);
void native_trace_pak_probe(uint32_t channel, int32_t result, uint32_t status);
void native_trace_camera_mode(uint32_t camera, uint32_t packed);
int32_t native_camera_no_mode_gate(void);
int32_t native_camera_no_aim_release(void);
int32_t native_camera_legacy_radius_ease(void);
int32_t native_camera_no_framing_gain(void);
int32_t native_autosave_enabled(void);
void native_set_autosave_in_progress(int32_t on);
void native_signal_autosave(void);
int32_t native_config_menu_open(void);
void native_report_autosave(int32_t event, uint32_t a, uint32_t b, uint32_t c);
void native_run_mod_ui_callbacks(void);
int32_t native_pfs_init(uint32_t queue, uint32_t pfs, uint32_t channel);

/* ---- the game's resident functions ---------------------------------------- */
uint32_t s6_dma_read_rom(uint32_t rom, uint32_t destination, uint32_t size);
uint32_t s6_decompress_rom_file(uint32_t rom, uint32_t destination, uint32_t stored_size);
float s6_sqrtf(float value);
float s6_sin_13bit(int32_t angle);
float s6_cos_13bit(int32_t angle);
int32_t s6_atan2_13bit(float y, float x);
int32_t s6_osPfsInitPak_zephr(uint32_t queue, uint32_t pfs, uint32_t channel);
uint32_t s11_compute_area_number_code(void);
void s11_camera_roll_from_up_vector(uint32_t yaw, int32_t pitch, uint32_t up_x, uint32_t up_y, uint32_t up_z_bits,
                                    int16_t* roll);
int32_t s11_save_slot_of_pak(uint32_t device, uint32_t slot);
int32_t s11_write_header_of_pak(uint32_t device, uint32_t directory);

/* ---- the patch functions -------------------------------------------------- */
void autosave_gate(void);
int32_t autosave_write(void);
void camera_update(uint16_t* yaw, int16_t* pitch);
int32_t camera_get_roll(int16_t* roll);
int32_t probe_controller_pak(uint32_t channel);
uint32_t load_file(uint32_t id, uint32_t destination);

/* ---- the patch state (patch_state.c) -------------------------------------- */
/* The camera's cached switches, by slot. */
enum {
    SWITCH_NO_ANCHOR,
    SWITCH_LEGACY_NORMAL,
    SWITCH_FORCED_DISTANCE,
    SWITCH_NO_BASIS_FIX,
    SWITCH_LEGACY_TRUST,
    SWITCH_NO_MODE_GATE,
    SWITCH_NO_AIM_RELEASE,
    SWITCH_LEGACY_RADIUS_EASE,
    SWITCH_NO_FRAMING_GAIN,
    SWITCH_COUNT
};
#define AUTOSAVE_REGION_COUNT 7

extern float camera_framing_gain;
extern int32_t camera_cached_switches[SWITCH_COUNT];
extern float camera_zoom_scale;
extern float camera_pitch_limit;
extern uint8_t pak_probe_result_map[12];

extern uint8_t camera_engaged;
extern uint8_t camera_anchored;
extern uint8_t camera_capped;
extern uint8_t camera_goal_tracked;
extern int32_t camera_last_roll;
extern float camera_yaw;
extern float camera_pitch;
extern float camera_current_radius;
extern float camera_target_radius;
extern uint32_t camera_last_update_us;
extern uint32_t camera_shrinking_since_us;
extern float camera_goal_distance;
extern float camera_player_goal_distance;
extern float camera_lookat_player_distance;
extern float camera_goal_eye_copy[3];
extern float camera_goal_lookat_copy[3];
extern uint32_t camera_goal_eye_changed_us;
extern uint32_t camera_goal_lookat_changed_us;
extern uint32_t camera_gain_blended_frame;

extern uint8_t autosave_previous_trigger;
extern uint8_t autosave_hashes_started;
extern uint8_t autosave_timer_started;
extern uint8_t autosave_last_reason;
extern uint32_t autosave_interval_start_us;
extern uint8_t autosave_change_mask;
extern uint8_t autosave_saved_hashes_valid;
extern uint32_t autosave_last_change_us;
extern uint32_t autosave_current_hashes[AUTOSAVE_REGION_COUNT];
extern uint32_t autosave_saved_hashes[AUTOSAVE_REGION_COUNT];

/* ---- float helpers, as the port's C++ patch code computes them ------------ */
HELPER float fabs_f(float v) { return __builtin_fabsf(v); }
HELPER float max_f(float a, float b) { return a < b ? b : a; }
HELPER float min_f(float a, float b) { return b < a ? b : a; }
HELPER float clamp_f(float v, float lo, float hi) { return min_f(max_f(v, lo), hi); }

#endif
