#include "testbench/boot_cartridge.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "testbench/compressed_file_encoder.h"
#include "testbench/pic_stream_writer.h"

namespace testbench::boot_cartridge {
namespace {

constexpr std::size_t image_size = 0x1000000;
constexpr uint32_t boot_address = 0x80000400, boot_rom = 0x1000, boot_size = 0x100000;
constexpr uint32_t rom_table = 0x39BEC;  // the file ROM table, guest 0x80038FEC
constexpr uint32_t ram_table = 0x80037C54;
constexpr uint32_t segment_ranges = 0x80037A30;
constexpr uint32_t group_words = 0x800429B8;
constexpr uint32_t first_file_rom = 0x101000;
constexpr uint32_t file_count = 624;

// Where the expansion must put the two code files, and where they run.
constexpr uint32_t second_segment_rom = 0x4E6F40, second_segment = 0x80107830, second_segment_size = 0x89CF0;
constexpr uint32_t second_segment_end = 0x801BF1A0;  // its data and zeroed data end here
constexpr uint32_t opening_rom = 0x7DD760, opening = 0x803837E0, opening_size = 0xA5E0;
constexpr uint32_t opening_end = 0x8038DE00;

// The boot resource list loads file 9 at a fixed address beyond the heap; its
// group's one item, file 10, is a picture that the picture decoder turns into
// the background image's texels there.
constexpr uint32_t boot_file = 9, picture_file = 10, boot_file_address = 0x807C0000, boot_file_ram = 0x1000;
constexpr uint32_t picture_offset = 0x100;  // inside file 9's RAM image
constexpr uint32_t group_segment = 5;

// The opening screen's images: 64 x 32 texels of 8-bit colour indexes each.
constexpr uint32_t texel_width = 64, texel_height = 32;

// Guest memory of one region laid out as the cartridge holds it (big-endian).
class Region {
public:
    Region(uint32_t base, uint32_t size) : base_(base), bytes_(size, 0) {}
    void u8(uint32_t address, uint8_t v) { bytes_.at(at(address, 1)) = v; }
    void u16(uint32_t address, uint16_t v) {
        const std::size_t i = at(address, 2);
        bytes_[i] = static_cast<uint8_t>(v >> 8);
        bytes_[i + 1] = static_cast<uint8_t>(v);
    }
    void u32(uint32_t address, uint32_t v) {
        const std::size_t i = at(address, 4);
        for (int k = 0; k < 4; ++k) bytes_[i + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
    }
    void words(uint32_t address, std::initializer_list<uint32_t> values) {
        for (uint32_t v : values) u32((address += 4) - 4, v);
    }
    void f64(uint32_t address, double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(address, static_cast<uint32_t>(bits >> 32));
        u32(address + 4, static_cast<uint32_t>(bits));
    }
    void bytes(uint32_t address, const std::vector<uint8_t>& v) {
        std::copy(v.begin(), v.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at(address, v.size())));
    }
    const std::vector<uint8_t>& data() const { return bytes_; }

private:
    std::size_t at(uint32_t address, std::size_t length) const {
        if (address < base_ || address - base_ + length > bytes_.size()) throw std::out_of_range("outside the region");
        return address - base_;
    }
    uint32_t base_;
    std::vector<uint8_t> bytes_;
};

void put_be32(std::vector<uint8_t>& image, std::size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) image[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}

// A task descriptor: id, priority, pre-, state and post-handler.
void task_descriptor(Region& r, uint32_t at, uint32_t id, uint32_t state_handler) {
    r.words(at, {id, 1, 0, state_handler, 0});
}

// An object descriptor: id, sort key, pass mask, kind, set-up data.
void object_descriptor(Region& r, uint32_t at, uint32_t id, uint32_t key, uint16_t passes, uint16_t kind,
                       uint32_t data) {
    r.words(at, {id, key});
    r.u16(at + 8, passes);
    r.u16(at + 10, kind);
    r.u32(at + 12, data);
}

uint32_t rgba16(uint32_t r, uint32_t g, uint32_t b) { return (r << 11) | (g << 6) | (b << 1) | 1; }
std::array<uint8_t, 3> shown(uint32_t r, uint32_t g, uint32_t b) {
    auto wide = [](uint32_t c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
    return {wide(r), wide(g), wide(b)};
}

struct Colour {
    uint32_t r, g, b;  // 5 bits each
};

// One image: its texture header, palette and rectangle list at their fixed
// addresses, its texels wherever they lie, drawn at (x, y) of the 320 x 240
// layout. `bands` are the colours of its rows from the top, in equal bands;
// palette entry k + 1 holds band k.
ImageProbe image(Region& module, const char* name, uint32_t header, uint32_t palette, uint32_t rectangles,
                 uint32_t texels, uint32_t x, uint32_t y, const std::vector<Colour>& bands) {
    module.u16(header, texel_width);
    module.u16(header + 2, texel_height);
    module.u32(header + 8, texels);
    for (std::size_t k = 0; k < bands.size(); ++k)
        module.u16(palette + 2 * static_cast<uint32_t>(k + 1), static_cast<uint16_t>(rgba16(bands[k].r, bands[k].g, bands[k].b)));
    module.u8(rectangles, 0x90);  // load the header's texels first; the last record
    module.u8(rectangles + 1, texel_width);
    module.u8(rectangles + 2, texel_height);
    module.u16(rectangles + 4, static_cast<uint16_t>(x));
    module.u16(rectangles + 6, static_cast<uint16_t>(y));
    ImageProbe probe{name, 2 * x, 2 * y, 2 * texel_width, 2 * texel_height, {}};
    const uint32_t band_rows = 2 * texel_height / static_cast<uint32_t>(bands.size());
    for (std::size_t k = 0; k < bands.size(); ++k) {
        const uint32_t top = probe.top + static_cast<uint32_t>(k) * band_rows;
        for (uint32_t column : {probe.width / 4, 3 * probe.width / 4})
            probe.points.push_back({probe.left + column, top + band_rows / 2, shown(bands[k].r, bands[k].g, bands[k].b)});
    }
    return probe;
}

// The background's texels as a type-4 picture (8-bit indexes, no palette):
// one index named at the start of each band; the decoder fills every texel
// after a named one with its value.
std::vector<uint8_t> band_picture(uint32_t bands) {
    PicStreamWriter s;
    s.header("", 4, 8, texel_width, texel_height);
    const uint32_t band_texels = texel_width * texel_height / bands;
    for (uint32_t k = 0; k < bands; ++k) s.run(k == 0 ? 1 : band_texels).index(k + 1, 8).no_chain();
    s.run(band_texels + 1);  // past the last texel: the picture ends
    return s.bytes();
}

std::vector<uint8_t> pattern(std::size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 131 + seed * 17 + (i >> 7)) | 1);
    return bytes;
}

struct File {
    std::vector<uint8_t> stored;
    bool compressed = false;
};

File zeros_compressed(std::size_t size, uint32_t rom) {
    CompressedFileEncoder encoder(rom);
    encoder.plain_block(std::vector<uint8_t>(size, 0));
    return {encoder.file(), true};
}

File compressed(const std::vector<uint8_t>& data, uint32_t rom) {
    CompressedFileEncoder encoder(rom);
    encoder.plain_block(data);
    return {encoder.file(), true};
}

uint32_t align16(uint32_t v) { return (v + 15) & ~15u; }

}  // namespace

BootCartridge build() {
    BootCartridge cart;

    // ---- the boot segment's data ------------------------------------------
    Region boot(boot_address, boot_size);
    // The video mode the game chooses with the expansion memory (index 9 of
    // the 80-byte records): 640 x 480, 16-bit, one line of origin offset.
    boot.words(0x80049990 + 9 * 80, {0x09000000, 0x311E, 640, 0x03E52239, 0x20D, 0xC15, 0x0C150C15, 0x006C02EC, 0x400,
                                     0, 1280, 0x800, 0x00230201, 0x000E0204, 2, 1280, 0x800, 0x00230201, 0x000E0204, 2});
    boot.u32(0x80047940, 7);  // heap alignment mask: 8-byte blocks
    boot.f64(0x8004B900, 1e6 / 60);  // play-clock tick, microseconds
    boot.f64(0x8004B908, 1e6 / 60);  // pacing unit, microseconds
    // Viewports (scale, translation; 2 fraction bits): 320 x 240, then the
    // three of 640 x 480.
    boot.words(0x800433A0, {(640u << 16) | 480, (511u << 16), (640u << 16) | 480, (511u << 16)});
    for (uint32_t v : {0x800433B0u, 0x800433C0u, 0x800433D0u})
        boot.words(v, {(1280u << 16) | 960, (511u << 16), (1280u << 16) | 960, (511u << 16)});
    // The views' fixed lists: nothing to add to the state.
    for (uint32_t list : {0x800433E0u, 0x80043430u, 0x800434A0u, 0x80043510u}) boot.words(list, {0xDF000000, 0});
    // The stand-in microcode: boot code, text and data, bytes the renderer is
    // told to know.
    boot.bytes(0x800350D0, pattern(0xD0, 1));
    boot.bytes(microcode_text, pattern(0x1000, 2));
    boot.bytes(microcode_data, pattern(microcode_data_hashed, 3));
    // Every file id lies in one range of segment 5.
    boot.words(segment_ranges, {((file_count + 1) << 16) | group_segment, 0});
    // RAM ranges of the files the boot route loads. Files 2, 4 and 7 carry no
    // ROM data and are only zero-filled; file 5 is empty.
    auto ram = [&](uint32_t id, uint32_t start, uint32_t end) { boot.words(ram_table + 8 * id, {start, end}); };
    ram(2, 0x800CE9C0, 0x800F41C0);
    ram(4, 0x800F41C0, 0x800F51C0);
    ram(5, 0x8038F800, 0x8038F800);
    ram(7, 0x800F51C0, second_segment);
    ram(8, second_segment, second_segment_end);
    ram(boot_file, boot_file_address, boot_file_address + boot_file_ram);
    ram(picture_file, boot_file_address + picture_offset, boot_file_address + picture_offset + 0x100);
    ram(55, opening, opening_end);
    // File 9's group list lies at the start of file 9 itself.
    boot.u32(group_words + 4 * boot_file, boot_file_address);

    // ---- the second segment (file 8) ----------------------------------------
    Region segment(second_segment, second_segment_size);
    task_descriptor(segment, 0x80162DD0, 0x0B000DD0, 0x80107830);  // the boot's root: the entry chain
    segment.words(0x80162DE4, {0x40000000 | boot_file, boot_file_address});  // one entry, the last
    task_descriptor(segment, 0x80162FC0, 0x0B000FC0, 0x801079B0);  // the hand-over: the file-55 restart
    task_descriptor(segment, 0x80164E30, 0x0B004E30, stop_handler);  // after the opening screen
    // The opening screen's model object: a kind 6 object whose display list
    // the screen sets; transform mode 1 (its matrix computed, not loaded), no
    // render set-up.
    object_descriptor(segment, 0x80164F30, 0x00000F30, 0x100, 0, 6, 0x80164F60);
    segment.u32(0x80164F60 + 0x14, 0x00010000);

    // ---- the opening screen's module (file 55) ------------------------------
    Region module(opening, opening_size);
    task_descriptor(module, 0x8038DC84, 0x0096DC84, 0x803839A0);  // screen_object_start: the view
    task_descriptor(module, 0x8038DC70, 0x0096DC70, 0x803839E8);  // image_screen_start
    // The screen view: kind 5, the head of the root list, pass 14, render mode 0.
    object_descriptor(module, 0x8038DCAC, 0x0000DCAC, 0xFFFFFFFF, 0x0002, 5, 0x8038DCBC);
    // The images' set-up list: one cycle, point-sampled 8-bit indexes through
    // an RGBA16 table, the texel colour as it is.
    module.words(0x8038DBE0,
                 {0xE7000000, 0, 0xEF008000, 0, 0xFCFFFFFF, 0xFFFCF279, 0xDF000000, 0});
    // A and B are one colour each (index 1); the background shows four bands.
    constexpr uint32_t texels_a = 0x80389000, texels_b = 0x80389800;
    module.bytes(texels_a, std::vector<uint8_t>(texel_width * texel_height, 1));
    module.bytes(texels_b, std::vector<uint8_t>(texel_width * texel_height, 1));
    cart.images.push_back(image(module, "background", 0x8038DBA4, 0x8038BD30, 0x8038D73C,
                                boot_file_address + picture_offset, 16, 16,
                                {{0, 0, 31}, {31, 31, 0}, {31, 31, 31}, {31, 0, 31}}));
    cart.images.push_back(image(module, "A", 0x8038DAFC, 0x80385070, 0x8038BF30, texels_a, 120, 56, {{31, 0, 0}}));
    cart.images.push_back(image(module, "B", 0x8038DB44, 0x80387D30, 0x8038D2BC, texels_b, 216, 136, {{0, 31, 0}}));

    // ---- file 9: its group list, and room for the picture ---------------------
    Region boot_list_file(boot_file_address, 0x100);
    const uint32_t picture_at = (group_segment << 24) | picture_offset;
    boot_list_file.words(boot_file_address, {picture_file, picture_at, 0, picture_at + texel_width * texel_height});
    const std::vector<uint8_t> picture = band_picture(4);

    // ---- the files, stored from the first file's offset on ------------------
    std::vector<File> files(file_count + 1);
    // The expanded sizes put file 8 at 0x4E6F40 and file 55 at 0x7DD760: file
    // 1 and file 11 fill the space before them.
    const uint32_t plain_small = 0x100;
    const uint32_t file1_size = second_segment_rom - first_file_rom - 2 * plain_small;
    const uint32_t file11_start = second_segment_rom + second_segment_size + 0x100 + align16(static_cast<uint32_t>(picture.size()));
    const uint32_t file11_size = opening_rom - file11_start;
    std::vector<uint8_t> image(image_size, 0);
    const uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
    std::memcpy(image.data(), magic, 4);
    std::memcpy(image.data() + 0x20, "VELQUORAVALE        ", 20);
    std::memcpy(image.data() + 0x3B, "NXKE", 4);
    std::copy(boot.data().begin(), boot.data().end(), image.begin() + boot_rom);

    uint32_t rom = first_file_rom;
    for (uint32_t id = 1; id <= file_count; ++id) {
        File file;
        switch (id) {
            case 1: file = zeros_compressed(file1_size, rom); break;
            case 3: file = {pattern(plain_small, 30), false}; break;
            case 6: file = {pattern(plain_small, 60), false}; break;
            case 8: file = compressed(segment.data(), rom); break;
            case boot_file: file = {boot_list_file.data(), false}; break;
            case picture_file: file = {picture, false}; break;
            case 11: file = zeros_compressed(file11_size, rom); break;
            case 55: file = compressed(module.data(), rom); break;
            default: break;
        }
        put_be32(image, rom_table + 4 * id, rom | (file.compressed ? 0x80000000u : 0));
        std::copy(file.stored.begin(), file.stored.end(), image.begin() + rom);
        rom = align16(rom + static_cast<uint32_t>(file.stored.size()));
    }
    put_be32(image, rom_table + 4 * (file_count + 1), rom);  // the end of the last file
    cart.image = std::move(image);
    return cart;
}

std::vector<uint8_t> host_order(const std::vector<uint8_t>& image, uint32_t guest_address, uint32_t size) {
    std::vector<uint8_t> out(size);
    const std::size_t rom = guest_address - boot_address + boot_rom;
    for (uint32_t i = 0; i < size; i += 4)
        for (uint32_t k = 0; k < 4; ++k) out[i + k] = image.at(rom + i + 3 - k);
    return out;
}

}  // namespace testbench::boot_cartridge
