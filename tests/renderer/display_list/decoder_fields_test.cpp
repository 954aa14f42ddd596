// Command fields of the F3DEX2 and RDP decoders: each row is a command
// typed as raw words, run through the real table, and the state it must
// leave. Where the tests' encoders can write the same command, the row also
// checks that they give those raw words, so that a misreading shared by an
// encoder and a decoder cannot hide.
#include <cmath>
#include <functional>
#include <optional>

#include "decoder_fixture.h"
#include "lumbrix/matrix_math.h"
#include "testbench/rsp_guest_records.h"

namespace decoder_tests {
namespace {

namespace gbi = testbench::gbi;

// Rows give addresses as 0x06xxxxxx; the top byte picks segment 6 and the rest is added to this
// base, so 0x06000100 resolves to 0x00200100.
constexpr std::uint32_t segmentBase = 0x00200000;  // segment 6
// Offset 0x300 in segment 6, so rows reach this record as 0x06000300. Keep it in step with
// segmentBase.
constexpr std::uint32_t recordAddress = 0x00200300;

struct FieldCase {
    const char* name;
    std::uint32_t w0, w1;
    // When empty, as for SetConvert and SetKeyGB, the encoder comparison is skipped and only the
    // decoding is tested.
    std::optional<testbench::GbiCommand> built;
    std::function<void(State&)> check;
};
// Lets GoogleTest print a failing row by its name; without it the parameter would be dumped as raw
// bytes. It has to stay in the namespace of FieldCase to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const FieldCase& c) { return os << c.name; }

// GoogleTest builds a new fixture for each row, so a row starts from the state SetUp leaves and
// cannot depend on what an earlier row decoded.
class Fields : public DecoderTest, public testing::WithParamInterface<FieldCase> {
protected:
    void SetUp() override {
        // Must come first: it creates the State that rsp() dereferences and connects the
        // interpreter to it.
        DecoderTest::SetUp();
        selectMicrocode("F3DEX2.fifo 2.05");
        rsp().setSegment(6, segmentBase);
        // Source for the row that loads a matrix from 0x06000000.
        testbench::writeFixedMatrix(mem.rdram(), segmentBase, identity());
        // A viewport of 320 × 240, and a light / look-at record whose
        // colour is 0x80402000 and direction (0, 0, 127).
        const std::int16_t vp[8] = {640, 480, 511, 0, 640, 480, 511, 0};
        for (std::uint32_t i = 0; i < 8; ++i) {
            // Guest memory is written through addresses based at 0x80000000, while the segment
            // base and the commands use the bare offset. The record lies at 0x06000200 for the
            // move-memory rows.
            mem.write_u16(0x80000000u + segmentBase + 0x200 + 2 * i, static_cast<std::uint16_t>(vp[i]));
        }
        mem.write_u32(0x80000000u + recordAddress, 0x80402000);
        mem.write_u32(0x80000000u + recordAddress + 4, 0x80402000);
        // Direction bytes start at offset 8, so byte 10 is the third component. At 127 it decodes
        // to 1.0, which the look-at rows look for at index 2.
        mem.write_u8(0x80000000u + recordAddress + 10, 127);
        rsp().setOtherMode(0xFFFFFFFF, 0xFFFFFFFF);
    }
};

TEST_P(Fields, DecodeAsTheirBitLayoutSays) {
    const FieldCase& c = GetParam();
    if (c.built) {
        // These are expectations, not assertions, so an encoder mismatch is reported and the
        // decoder is still exercised below.
        EXPECT_EQ(c.built->w0, c.w0) << std::hex << "encoder w0 0x" << c.built->w0;
        EXPECT_EQ(c.built->w1, c.w1) << std::hex << "encoder w1 0x" << c.built->w1;
    }
    // The list is made from the raw words, not from the encoder's result, which keeps the decoder
    // check independent of the encoder.
    run(list().command(c.w0, c.w1).command(gbi::endDisplayList()));
    c.check(*state);
}

float channel(std::uint32_t v) { return static_cast<float>(v) / 255.0f; }

const FieldCase fieldCases[] = {
    // The other mode starts all ones: the field's bits are replaced by the
    // command's.
    {"OtherModeH2BitsAtShift14", 0xE3001001, 0x00004000, gbi::setOtherModeH(14, 2, 0x00004000),
     [](State& s) { EXPECT_EQ(s.rsp->otherMode().high, 0xFFFF7FFFu); }},
    {"OtherModeH2BitsAtShift20", 0xE3000A01, 0x00100000, gbi::setOtherModeH(20, 2, 0x00100000),
     [](State& s) {
         // The low bytes of w0 hold 32 - shift - length and length - 1: here 0x0A is 32 - 20 - 2
         // and 0x01 means two bits. The mask 0x00300000 is cleared, giving 0xFFCFFFFF, and
         // 0x00100000 is then set.
         EXPECT_EQ(s.rsp->otherMode().high, 0xFFDFFFFFu);
         // The RDP holds its own copy of the mode, so the change has to reach it too.
         EXPECT_EQ(s.rdp->otherModeH, 0xFFDFFFFFu);
     }},
    {"OtherModeLRenderModeAtShift3", 0xE200001C, 0x00000008, gbi::setOtherModeL(3, 29, 0x00000008),
     [](State& s) { EXPECT_EQ(s.rsp->otherMode().low, 0x0000000Fu); }},
    {"Vertex32Ending32LoadsSlots0To31", 0x01020040, 0x06000400, gbi::vertex(0x06000400, 32, 32),
     [](State& s) {
         // The count 0x20 sits at bit 12 of w0, and the low byte 0x40 is twice the end slot 32.
         // The first slot is therefore 32 - 32 = 0, and each vertex adds three position
         // components.
         EXPECT_EQ(s.currentWorkload().positions.size(), 32u * 3);
         EXPECT_EQ(s.rsp->vertexIndices[0], 0u);
         EXPECT_EQ(s.rsp->vertexIndices[31], 31u);
     }},
    {"MoveWordMatrixInsertsIntoTheProduct", 0xDB000018, 0x00020003, gbi::moveWord(0, 0x18, 0x00020003),
     [](State& s) {
         // Byte offset 0x18 is halfword 12 of the matrix, the start of row 3. One word replaces
         // the integer halves of two neighbours: 0x0002 and 0x0003.
         EXPECT_EQ(s.rsp->modelViewProjection.m[3][0], 2.0f);
         EXPECT_EQ(s.rsp->modelViewProjection.m[3][1], 3.0f);
     }},
    {"MoveWordNumLightCountsRecordsOf24", 0xDB020000, 72, gbi::moveWord(2, 0, 72),
     [](State& s) { EXPECT_EQ(s.rsp->lightCount, 3u); }},
    {"MoveWordClipTakesTheRatioOfItsOffset", 0xDB04000C, 0x0000FFFE, gbi::moveWord(4, 12, 0xFFFE),
     [](State& s) { EXPECT_EQ(s.rsp->clipRatios[1], -2); }},
    {"MoveWordSegmentTakesOffsetOver4", 0xDB060014, 0x00123450, gbi::segment(5, 0x00123450),
     [](State& s) { EXPECT_EQ(s.rsp->segments[5], 0x00123450u); }},
    {"MoveWordFogIsMultiplierAndOffset", 0xDB080000, 0xFF000100, gbi::moveWord(8, 0, 0xFF000100),
     [](State& s) {
         // Both halves are signed 16-bit numbers: 0xFF00 is -256 and 0x0100 is 256.
         EXPECT_EQ(s.rsp->fog.mul, -256.0f);
         EXPECT_EQ(s.rsp->fog.offset, 256.0f);
     }},
    {"MoveWordLightColourOfLight2", 0xDB0A0030, 0x80402000, gbi::moveWord(10, 0x30, 0x80402000),
     [](State& s) {
         // Lights are 24 bytes apart here, so offset 0x30 (48) selects light 2. Copying the bytes
         // out reads them as a word without an aliasing cast.
         std::uint32_t first;
         std::memcpy(&first, s.rsp->lights[2], 4);
         EXPECT_EQ(first, 0x80402000u);
     }},
    {"MoveWordForceMatrixZeroMarksTheProductDirty", 0xDB0C0000, 0, gbi::moveWord(12, 0, 0),
     [](State& s) { EXPECT_TRUE(s.rsp->modelViewProjectionDirty); }},
    {"MoveWordForceMatrixOneClearsIt", 0xDB0C0000, 1, gbi::moveWord(12, 0, 1),
     [](State& s) { EXPECT_FALSE(s.rsp->modelViewProjectionDirty); }},
    {"MoveWordPerspNormChangesNothing", 0xDB0E0000, 0x1234, gbi::moveWord(14, 0, 0x1234),
     [](State& s) { EXPECT_EQ(s.rsp->segments[6], segmentBase); }},
    {"MoveMemViewport", 0xDC080008, 0x06000200, gbi::moveMemory(8, 0, 16, 0x06000200),
     [](State& s) {
         // The current viewport is the top of the stack, at depth - 1. The record has two fraction
         // bits: 640 / 4 = 160 and 480 / 4 = 120.
         const RSPViewport& v = s.rsp->viewportStack[s.rsp->viewportDepth - 1];
         EXPECT_EQ(v.scale[0], 160.0f);
         EXPECT_EQ(v.translate[1], 120.0f);
     }},
    {"MoveMemLookAtX", 0xDC08000A, 0x06000300, gbi::moveMemory(10, 0, 16, 0x06000300),
     [](State& s) {
         // Checking the other vector as well shows that offset 0 writes only the first look-at
         // record; offset 24 in the next row selects the second.
         EXPECT_EQ(s.rsp->lookAt.x[2], 1.0f);
         EXPECT_EQ(s.rsp->lookAt.y[2], 0.0f);
     }},
    {"MoveMemLookAtY", 0xDC08030A, 0x06000300, gbi::moveMemory(10, 24, 16, 0x06000300),
     [](State& s) {
         EXPECT_EQ(s.rsp->lookAt.y[2], 1.0f);
         EXPECT_EQ(s.rsp->lookAt.x[2], 0.0f);
     }},
    {"MoveMemLight0", 0xDC08060A, 0x06000300, gbi::moveMemory(10, 48, 16, 0x06000300),
     [](State& s) {
         // The offset byte of w0 counts units of 8, so 0x06 is 48. The two look-at records fill
         // the first 48 bytes, making this light 0.
         std::uint32_t first;
         std::memcpy(&first, s.rsp->lights[0], 4);
         EXPECT_EQ(first, 0x80402000u);
     }},
    {"MoveMemLight7", 0xDC081B0A, 0x06000300, gbi::moveMemory(10, 216, 16, 0x06000300),
     [](State& s) {
         // 0x1B * 8 = 216, and 216 / 24 = 9; less the two look-at records, that is light 7.
         std::uint32_t first;
         std::memcpy(&first, s.rsp->lights[7], 4);
         EXPECT_EQ(first, 0x80402000u);
     }},
    {"MoveMemLight8IsIgnored", 0xDC081E0A, 0x06000300, gbi::moveMemory(10, 240, 16, 0x06000300),
     [](State& s) {
         // Offset 240 is record 10, one past light 7. The source colour is non-zero, so a store
         // that wrapped into another light would show up here.
         for (const auto& light : s.rsp->lights) {
             for (std::uint8_t byte : light) EXPECT_EQ(byte, 0);
         }
     }},
    {"MoveMemMatrixForcesTheProduct", 0xDC08000E, 0x06000000, gbi::moveMemory(14, 0, 16, 0x06000000),
     [](State& s) { EXPECT_TRUE(s.rsp->modelViewProjectionForced); }},
    {"MoveMemOtherIndexDoesNothing", 0xDC080002, 0x06000200, gbi::moveMemory(2, 0, 16, 0x06000200),
     [](State& s) { EXPECT_EQ(s.rsp->viewportStack[0].scale[0], RSPViewport().scale[0]); }},
    {"TextureImageThroughSegment", 0xFD10013F, 0x06000100, gbi::setTextureImage(0, 2, 320, 0x06000100),
     [](State& s) {
         // The width field holds 0x13F, one less than the 320 expected.
         EXPECT_EQ(s.rdp->textureImage, (ImageRecord{0x00200100, 0, 2, 320}));
     }},
    {"ColorImageThroughSegment", 0xFF10013F, 0x06000100, gbi::setColorImage(0, 2, 320, 0x06000100),
     [](State& s) { EXPECT_EQ(s.rdp->colorImage, (ImageRecord{0x00200100, 0, 2, 320})); }},
    {"DepthImageThroughSegment", 0xFE000000, 0x06000100, gbi::setDepthImage(0x06000100),
     [](State& s) { EXPECT_EQ(s.rdp->depthImageAddress, 0x00200100u); }},
    {"SetTileFields", 0xF5490BF0, 0x0599AD5E,
     gbi::setTile({.fmt = 2, .siz = 1, .line = 0x85, .tmem = 0x1F0, .tile = 5, .palette = 9, .cmt = 2, .maskt = 6,
                   .shiftt = 0xB, .cms = 1, .masks = 5, .shifts = 0xE}),
     [](State& s) {
         // The S and T fields have different values, so swapping the axes fails. Some fields cross
         // hex digits: maskt 6 takes its bits from the digits 9 and A of 0x0599AD5E.
         const TileDescriptor& t = s.rdp->tiles[5];
         EXPECT_EQ(t.fmt, 2);
         EXPECT_EQ(t.siz, 1);
         EXPECT_EQ(t.line, 0x85);
         EXPECT_EQ(t.tmem, 0x1F0);
         EXPECT_EQ(t.palette, 9);
         EXPECT_EQ(t.cmt, 2);
         EXPECT_EQ(t.maskt, 6);
         EXPECT_EQ(t.shiftt, 0xB);
         EXPECT_EQ(t.cms, 1);
         EXPECT_EQ(t.masks, 5);
         EXPECT_EQ(t.shifts, 0xE);
     }},
    {"SetConvertPacksK2AcrossBothWords", 0xEC34AF39, 0x59DF82AA, std::nullopt,
     [](State& s) {
         // K2 has its upper four bits at the end of w0 (9) and its lower five at the top of w1
         // (0x0B): 9 * 32 + 11 = 0x12B. Values are kept without sign extension, so 0x1A5 stays
         // 421.
         const std::int32_t expected[6] = {0x1A5, 0x0F3, 0x12B, 0x077, 0x1C1, 0x0AA};
         for (int i = 0; i < 6; ++i) EXPECT_EQ(s.rdp->convertK[i], expected[i]) << i;
     }},
    {"SetKeyGBTakesGreenAndBlue", 0xEAABC123, 0x4080C0FF, std::nullopt,
     [](State& s) {
         // Index 1 is green and 2 is blue; each takes a centre byte, then a scale byte, from w1.
         EXPECT_EQ(s.rdp->keyCenter[1], channel(0x40));
         EXPECT_EQ(s.rdp->keyScale[1], channel(0x80));
         EXPECT_EQ(s.rdp->keyCenter[2], channel(0xC0));
         EXPECT_EQ(s.rdp->keyScale[2], channel(0xFF));
     }},
    {"SetPrimColorLodAndLevel", 0xFA000A80, 0x11223344, gbi::setPrimColor(10, 0x80, 0x11223344),
     [](State& s) {
         // The divisors differ from the colour's 255: the fraction is 0x80 / 256 = 0.5 and the
         // level 10 / 32 = 0.3125.
         EXPECT_EQ(s.rdp->primLODStack[0][0], 0x80 / 256.0f);
         EXPECT_EQ(s.rdp->primLODStack[0][1], 10 / 32.0f);
         EXPECT_EQ(s.rdp->primColorStack[0][0], channel(0x11));
     }},
    {"FillRectangleCorners", 0xF6040040, 0x00010020, gbi::fillRectangle(0x10, 0x20, 0x40, 0x40),
     // The all-ones other mode is fill mode, which covers the lower-right pixel.
     [](State& s) { EXPECT_EQ(s.drawCall.rect, FixedRect(0x10, 0x20, 0x43, 0x43)); }},
    {"GeometryModeKeepsAndSets", 0xD9FFFFFE, 0x00000400, gbi::geometryMode(1, 0x400),
     [](State& s) { EXPECT_EQ(s.rsp->geometryMode() & 0x401u, 0x400u); }},
    {"TextureTileLevelsAndScales", 0xD7001302, 0x80004000, gbi::texture(0x8000, 0x4000, 2, 3, 1),
     [](State& s) {
         // The byte 0x13 packs level 2 above tile 3. Swapped fields would give tile 2 and 4
         // levels, so the two equal results below still tell them apart.
         EXPECT_EQ(s.rsp->textureTile, 3);
         EXPECT_EQ(s.rsp->textureLevels, 3);  // levels are stored less one
         EXPECT_EQ(s.rsp->textureOn, 1);
         EXPECT_EQ(s.rsp->textureScaleS, 0x8000);
         EXPECT_EQ(s.rsp->textureScaleT, 0x4000);
     }},
};

// The row name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(F3DEX2, Fields, testing::ValuesIn(fieldCases),
                         [](const testing::TestParamInfo<FieldCase>& c) { return c.param.name; });

class PopMatrix : public DecoderTest {};

TEST_F(PopMatrix, PopsOneMatrixPer64Bytes) {
    selectMicrocode("F3DEX2.fifo 2.05");
    // w1 is a byte count: 0x40 pops one matrix (3 to 2) and 0x80 pops two (3 to 1).
    for (const auto& [w1, depth] : {std::pair{0x40u, 2}, std::pair{0x80u, 1}}) {
        // Set again on each pass, because the previous pass has already popped.
        rsp().modelViewDepth = 3;
        run(list().command(0xD8380002, w1).command(gbi::endDisplayList()));
        EXPECT_EQ(rsp().modelViewDepth, depth) << w1;
        EXPECT_EQ(gbi::popMatrix(w1 / 64).w0, 0xD8380002u);
        EXPECT_EQ(gbi::popMatrix(w1 / 64).w1, w1);
    }
}

class Special1 : public DecoderTest {};

// Sub-code 1 computes the product again only under the microcodes with the
// H flag.
TEST_F(Special1, RecomputesTheProductOnlyWithFlagH) {
    const std::pair<const char*, bool> cases[] = {{"F3DEX2.fifo 2.04H", true}, {"F3DEX2.fifo 2.05", false}};
    for (std::uint32_t i = 0; i < 2; ++i) {
        const auto [name, recomputed] = cases[i];
        // The second microcode is planted 0x20000 further on, apart from the segments of the
        // first.
        selectMicrocode(name, text + 0x20000 * i, data + 0x20000 * i);
        rsp().modelViewProjection = float4x4{};
        // A marker value: if it survives the list, the product was not computed again.
        rsp().modelViewProjection.m[0][0] = 7.0f;
        run(list().command(0xD5000001, 0).command(gbi::endDisplayList()));
        EXPECT_EQ(rsp().modelViewProjection.m[0][0] != 7.0f, recomputed) << name;
    }
}

}  // namespace
}  // namespace decoder_tests
