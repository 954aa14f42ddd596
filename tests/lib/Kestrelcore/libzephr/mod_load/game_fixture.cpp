/*
 * Supplies host functions that stand for translated game code, together with the same code as MIPS
 * words in a ROM image. A test can call the host function directly, while the mod loader can
 * translate the MIPS words again when a function is hooked. The section table ties the two
 * together by offset, so the host function, its table entry and its words in the image must change
 * together. Registration resets the registry, adds the game and patch tables, initializes it and
 * then sets the ROM.
 */
#include "game_fixture.h"

#include "testbench/mips_encoder.h"
#include "zephr/rom_image.h"
#include "zephr/sections.h"

ZEPHR_FUNC void game_patched(uint8_t*, zephr_context* ctx) {
    // Cuts the sum to 32 bits and sign-extends it, as the MIPS addiu does: 0x7FFFFFFF + 50 becomes
    // 0xFFFFFFFF80000031.
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(ctx->r4 + 50)));
}
ZEPHR_FUNC void game_add(uint8_t*, zephr_context* ctx) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(ctx->r4 + ctx->r5)));
}
ZEPHR_FUNC void game_native(uint8_t*, zephr_context* ctx) { ctx->r2 = 0; }
ZEPHR_FUNC void game_double(uint8_t*, zephr_context* ctx) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(ctx->r4 + ctx->r4)));
}
ZEPHR_FUNC void game_add_doubled(uint8_t* rdram, zephr_context* ctx) {
    game_add(rdram, ctx);
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(ctx->r2 + ctx->r2)));
}
ZEPHR_FUNC void calls_game_add(uint8_t* rdram, zephr_context* ctx) {
    game_add(rdram, ctx);
    // Set after the call returns, so a test can tell that control came back here even when
    // game_add was replaced.
    ctx->r3 = 1;
}

namespace mod_load_test {
namespace {

namespace m = testbench::mips;

SectionFunction g_functions[] = {
    {game_patched, 0x00, 0x10}, {game_add, 0x20, 0x10},        {game_native, 0x40, 0},
    {game_double, 0x60, 0x10},  {game_add_doubled, 0x80, 0x10}};
// The registry's place of the section (its only one) is 0.
SectionReloc g_relocs[] = {{0x80, 0x20, 0, 4}};
SectionFunction g_patch_functions[] = {{game_patched, 0x00, 0x10}};
CodeSection g_sections[1];
CodeSection g_patch_sections[1];

// Writes each word most significant byte first, the order of a ROM: jr ra, 0x03E00008, becomes 03
// E0 00 08. The image is not grown, so it must already reach past the last word.
void put_words(std::vector<uint8_t>& image, uint32_t at, const std::vector<uint32_t>& words) {
    for (uint32_t w : words) {
        for (int shift = 24; shift >= 0; shift -= 8) image[at++] = static_cast<uint8_t>(w >> shift);
    }
}

std::vector<uint8_t> patch_image() {
    std::vector<uint8_t> image(0x10);
    put_words(image, 0, {m::jr(m::ra), m::addiu(m::v0, m::a0, 50), m::nop(), m::nop()});
    return image;
}

}  // namespace

std::vector<uint8_t> game_rom_image() {
    // The bytes at 0x10A0, where game_native would lie, stay zero because that function has no
    // MIPS code.
    std::vector<uint8_t> image(0x2000, 0);
    put_words(image, 0x1060, {m::jr(m::ra), m::addiu(m::v0, m::a0, 50), m::nop(), m::nop()});
    put_words(image, 0x1080, {m::jr(m::ra), m::addu(m::v0, m::a0, m::a1), m::nop(), m::nop()});
    put_words(image, 0x10C0, {m::jr(m::ra), m::addu(m::v0, m::a0, m::a0), m::nop(), m::nop()});
    // The jal target is left 0, and the entry in g_relocs supplies game_add. The final delay slot
    // doubles v0 after that call has returned.
    put_words(image, 0x10E0, {m::jal(0), m::nop(), m::jr(m::ra), m::addu(m::v0, m::v0, m::v0)});
    return image;
}

void register_game_fixture() {
    zephr::reset_section_registry_for_tests();
    g_sections[0] = CodeSection{game_section_rom, game_section_vram, 0xA0, g_functions, 5, g_relocs, 1,
                                game_section_number};
    zephr::register_section_tables(g_sections, 1, 8);
    // Static, because the registry is handed a bare pointer and size, and the bytes must outlive
    // this function.
    static const std::vector<uint8_t> patch = patch_image();
    g_patch_sections[0] = CodeSection{0, patch_section_vram, 0x10, g_patch_functions, 1, nullptr, 0, 0};
    zephr::register_patch_sections(patch.data(), patch.size(), g_patch_sections, 1);
    zephr::init_section_registry();
    zephr::set_rom_contents(game_rom_image());
}

void replace_patch_image(const std::vector<uint8_t>& image) {
    zephr::register_patch_sections(image.data(), image.size(), g_patch_sections, 1);
}

}  // namespace mod_load_test
