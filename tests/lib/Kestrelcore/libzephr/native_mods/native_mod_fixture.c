/* A native mod library in the form the mod loader expects, built in several
 * variants from this one file (-D switches): the interface version, the
 * functions of the mod's symbol file, the variables the loader writes, and
 * exports that a manifest lists. */
#include <stddef.h>
#include <stdint.h>

typedef struct zephr_context zephr_context;
typedef void zephr_func_t(uint8_t* rdram, zephr_context* ctx);

#define EXPORT __attribute__((visibility("default")))

#if defined(API_VERSION)
EXPORT uint32_t zephr_api_version = API_VERSION;
#endif

#if defined(MOD_CODE)
/* Register v0 of the context (its first 8 bytes are r0). */
static uint64_t* v0_of(zephr_context* ctx) { return (uint64_t*)ctx + 2; }

EXPORT zephr_func_t* imported_funcs[4];
EXPORT zephr_func_t* reference_symbol_funcs[4];
EXPORT uint32_t base_event_index;
EXPORT void* zephr_trigger_event;
EXPORT void* get_function;
EXPORT void* cop0_status_write;
EXPORT void* cop0_status_read;
EXPORT void* switch_error;
EXPORT void* do_break;
EXPORT const uint32_t* reference_section_addresses;
#if !defined(NO_SECTION_ADDRESSES)
EXPORT uint32_t section_addresses[4];
#endif

/* Function 0 is named; the rest are unnamed and go by their index. */
EXPORT void mod_named_entry(uint8_t* rdram, zephr_context* ctx) {
    *v0_of(ctx) = 0x100;
    if (imported_funcs[0] != NULL) imported_funcs[0](rdram, ctx);
}
#define UNNAMED(n) \
    EXPORT void mod_func_##n(uint8_t* rdram, zephr_context* ctx) { (void)rdram; *v0_of(ctx) = n; }
UNNAMED(1)
UNNAMED(2)
UNNAMED(3)
UNNAMED(4)
UNNAMED(5)
UNNAMED(6)
#if !defined(NO_FUNC_7)
UNNAMED(7)
#endif
#endif

#if defined(EXPORTS_AB)
EXPORT void export_a(uint8_t* rdram, zephr_context* ctx) { (void)rdram; *((uint64_t*)ctx + 2) = 0xA; }
EXPORT void export_b(uint8_t* rdram, zephr_context* ctx) { (void)rdram; *((uint64_t*)ctx + 2) = 0xB; }
#endif
#if defined(EXPORTS_BC)
EXPORT void export_b(uint8_t* rdram, zephr_context* ctx) { (void)rdram; *((uint64_t*)ctx + 2) = 0xB2; }
EXPORT void export_c(uint8_t* rdram, zephr_context* ctx) { (void)rdram; *((uint64_t*)ctx + 2) = 0xC; }
#endif

#if defined(USES_HELPER)
uint32_t native_mod_helper_value(void);
EXPORT void export_helped(uint8_t* rdram, zephr_context* ctx) {
    (void)rdram;
    *((uint64_t*)ctx + 2) = native_mod_helper_value();
}
#endif
