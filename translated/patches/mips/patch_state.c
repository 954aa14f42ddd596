/* The state of the camera and autosave patches, in guest memory after the
   patch code. The initialised part is in the patch image (the link script
   puts .data at the end of the code, and the pak probe's result map at its
   fixed place); the rest lies after the image and starts at zero. The
   objects keep the order written here. */
#include "patch.h"

float camera_framing_gain = 1.0f;
int32_t camera_cached_switches[SWITCH_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
float camera_zoom_scale = 1.0f;
float camera_pitch_limit = 1536.0f;

/* osPfsInitPak's result -> the game's status code. */
__attribute__((section(".pak_result_map"))) uint8_t pak_probe_result_map[12] = {0, 1, 2, 0, 3, 0, 0, 0, 0, 0, 5, 4};

uint8_t camera_engaged;
uint8_t camera_anchored;
uint8_t camera_capped;
uint8_t camera_goal_tracked;
int32_t camera_last_roll;
float camera_yaw; /* 13-bit units */
float camera_pitch;
float camera_current_radius;
float camera_target_radius;
uint32_t camera_last_update_us;
uint32_t camera_shrinking_since_us; /* 0 for none */
float camera_goal_distance;
float camera_player_goal_distance;
float camera_lookat_player_distance;
float camera_goal_eye_copy[3];
float camera_goal_lookat_copy[3];
uint32_t camera_goal_eye_changed_us;
uint32_t camera_goal_lookat_changed_us;
/* The game's frame counter + 1 of the frame whose framing-gain blend ran, 0 for none. */
uint32_t camera_gain_blended_frame;

uint8_t autosave_previous_trigger;
uint8_t autosave_hashes_started;
uint8_t autosave_timer_started;
uint8_t autosave_last_reason;
uint32_t autosave_interval_start_us;
uint8_t autosave_change_mask; /* 7 bits */
uint8_t autosave_saved_hashes_valid;
uint32_t autosave_last_change_us;
uint32_t autosave_current_hashes[AUTOSAVE_REGION_COUNT];
uint32_t autosave_saved_hashes[AUTOSAVE_REGION_COUNT];
