/*
 * Holds the state that display-list commands set and the later stages read: segment bases,
 * geometry mode, other mode and the flag values of the selected GBI. A stack's current level sits
 * at depth minus one, so setters edit the top in place, a push copies it up and a pop uncovers the
 * level below. Geometry-mode changes mark a draw attribute dirty for the next draw, while
 * other-mode changes go to the RDP at once. Addresses pass through the segment table before the
 * RDP sees them. The constructor runs reset(), which gives the depths and level 0 their starting
 * values.
 */
#include "lumbrix/rsp.h"

#include <algorithm>
#include <cstring>

#include "lumbrix/draw_call.h"
#include "lumbrix/rdp.h"
#include "lumbrix/state.h"

namespace Lumbrix {

namespace {

// A null state counts as off, so an address can be resolved without one.
bool extendedAddressing(const State* state) { return state != nullptr && state->physicalAddressing != 0; }

// Takes the array by reference so its length is deduced; a bare pointer does not compile here.
template <typename T, std::size_t N>
void zero(T (&array)[N]) {
    std::fill(std::begin(array), std::end(array), T{});
}

}  // namespace

RSP::RSP(State* state_) : state(state_) {
    // Clears the levels of both group stacks, since resetExtended() renews just the first.
    for (TransformGroup& group : modelViewGroups) group = TransformGroup();
    for (TransformGroup& group : projectionGroups) group = TransformGroup();
    reset();
}

RSP::~RSP() = default;

void RSP::reset() {
    // Depth counts the levels in use, so 1 means index 0 is current; the pops stop there and depth
    // - 1 stays a valid index.
    modelViewDepth = projectionDepth = viewportDepth = geometryModeDepth = otherModeDepth = 1;
    zero(modelViewStack);
    zero(modelViewSegmentedAddresses);
    zero(modelViewPhysicalAddresses);
    // Level 0 is enough: a push fills a higher level from the one below before it can be read.
    projectionViewStack[0] = projectionProjStack[0] = projectionStack[0] = projectionInverseStack[0] = float4x4{};
    std::memset(vertices, 0, sizeof(vertices));
    zero(vertexIndices);
    vertexUsed.reset();
    std::memset(lights, 0, sizeof(lights));
    lightCount = 0;
    fogRecordIndex = lightRecordIndex = lightRecordCount = lookAtRecordIndex = 0;
    vertexColorBase = 0;
    viewProjIndex = worldIndex = fogIndex = lightIndex = lookAtIndex = 0;
    lightCountOut = 0;
    projectionChanged = projectionInverseValid = viewportChanged = lightsChanged = false;
    textureTile = textureLevels = textureOn = 0;
    textureScaleS = textureScaleT = 0;
    zero(segments);
    modelViewProjection = float4x4{};
    modelViewProjectionDirty = modelViewProjectionForced = false;
    viewportStack[0] = RSPViewport();
    lookAt = RSPLookAt();
    otherModeStack[0].low = 0;
    fog = RSPFog();
    // Same order as setClipRatios(1): two positive ratios, then their negatives.
    clipRatios[0] = clipRatios[1] = 1;
    clipRatios[2] = clipRatios[3] = -1;
    pairProjectionIndex = -1;
    otherModeStack[0].high = 0x00080CFF;
    geometryModeStack[0] = 0x00800000;
    // Unlike the flags lowered above, these start raised, so the default fog and look-at values
    // count as changed.
    fogChanged = lookAtChanged = true;
    resetExtended();
}

void RSP::resetExtended() {
    vertexTestMode = 0;
    vertexTestIndex = 0;
    viewportOrigin = 0x0800;
    viewportOffsetX = viewportOffsetY = 0;
    viewportOrigins[0] = 0x0800;
    modelViewGroupDepth = projectionGroupDepth = 1;
    modelViewGroupPending = projectionGroupPending = false;
    modelViewGroupIndex = projectionGroupIndex = 0;
    // Level 1 of a stack is its first record.
    modelViewGroups[0] = TransformGroup();
    projectionGroups[0] = TransformGroup();
    // With identities, the products in addProjection() leave the stack matrices as they are until
    // a view or projection is set.
    extendedView = extendedProjection = extendedViewProjection = identity();
    extendedViewInverse = extendedProjectionInverse = extendedViewProjectionInverse = identity();
    zero(vertexOverrideAddresses);
    zero(vertexOverrideBases);
    zero(vertexOverrideEnabled);
    branchCullingDisabled = false;
}

// Bits 24 to 27 pick the segment and the low 24 bits are the offset: with segments[6] at
// 0x00200000, 0x06001234 gives 0x00201234. Under extended addressing an address with its top bit
// set skips the table and is returned whole.
std::uint32_t RSP::fromSegmented(std::uint32_t address) const {
    if ((address & 0x80000000u) != 0 && extendedAddressing(state)) return address;
    return (address & 0x00FFFFFF) + segments[(address >> 24) & 0xF];
}

// Resolves, then rounds down to 8 bytes, so 0x00201234 becomes 0x00201230. The top bit is tested
// on the sum, so a segment base that carries it also takes the extended path, which drops that bit
// but aligns nothing.
std::uint32_t RSP::fromSegmentedMasked(std::uint32_t address) const {
    const std::uint32_t r = fromSegmented(address);
    if ((r & 0x80000000u) != 0 && extendedAddressing(state)) return r & 0x7FFFFFFF;
    return r & 0x00FFFFF8;
}

// As above with 4-byte alignment: 0x00201236 becomes 0x00201234.
std::uint32_t RSP::fromSegmentedMasked4(std::uint32_t address) const {
    const std::uint32_t r = fromSegmented(address);
    if ((r & 0x80000000u) != 0 && extendedAddressing(state)) return r & 0x7FFFFFFF;
    return r & 0x00FFFFFC;
}

// Caches the values that applyMatrix() and the triangle code test for each command. The pointer is
// read at once and kept, so it must not be null and must outlive its use here.
void RSP::setGBI(GBI* selected) {
    gbi = selected;
    noN = selected->flagNoN != 0;
    cullBothMask = selected->constant(GBIConstant::G_CULL_BOTH);
    cullFrontValue = selected->constant(GBIConstant::G_CULL_FRONT);
    matrixProjectionFlag = selected->constant(GBIConstant::G_MTX_PROJECTION);
    matrixLoadFlag = selected->constant(GBIConstant::G_MTX_LOAD);
    matrixPushFlag = selected->constant(GBIConstant::G_MTX_PUSH);
    shadingSmoothFlag = selected->constant(GBIConstant::G_SHADING_SMOOTH);
}

void RSP::setGeometryMode(std::uint32_t bits) {
    geometryModeStack[geometryModeDepth - 1] |= bits;
    state->markDirty(DrawAttribute::GeometryMode);
}

void RSP::clearGeometryMode(std::uint32_t bits) {
    geometryModeStack[geometryModeDepth - 1] &= ~bits;
    state->markDirty(DrawAttribute::GeometryMode);
}

// The mask acts first, so a bit in setBits ends up set even if keepMask drops it: 0x0F with keep
// 0x0C and set 0x01 gives 0x0D.
void RSP::modifyGeometryMode(std::uint32_t keepMask, std::uint32_t setBits) {
    std::uint32_t& top = geometryModeStack[geometryModeDepth - 1];
    top = (top & keepMask) | setBits;
    state->markDirty(DrawAttribute::GeometryMode);
}

// Returns the depth before the push, which is also what a full stack returns, unchanged. The
// copied top equals the old one, so nothing is marked dirty.
std::int32_t RSP::pushGeometryMode() {
    const std::int32_t previous = geometryModeDepth;
    if (geometryModeDepth < geometryModeStackDepth) {
        geometryModeStack[geometryModeDepth] = geometryModeStack[geometryModeDepth - 1];
        ++geometryModeDepth;
    }
    return previous;
}

void RSP::popGeometryMode() {
    if (geometryModeDepth < 2) return;
    --geometryModeDepth;
    state->markDirty(DrawAttribute::GeometryMode);
}

// The RDP is handed the words on each change of the top; a push needs no call because its copy has
// the same value.
void RSP::passOtherModeOn() {
    const OtherModeWords& top = otherMode();
    state->rdp->setOtherMode(top.high, top.low);
}

void RSP::setOtherMode(std::uint32_t high, std::uint32_t low) {
    // The initializer takes low first, the reverse of the parameters.
    otherModeStack[otherModeDepth - 1] = {low, high};
    passOtherModeOn();
}

namespace {

// The value is not shifted or masked here, so it must already sit in its field. Word 0xFF with
// length 4, shift 4 and value 0x20 clears 0xF0 and gives 0x2F. The 64-bit arithmetic keeps a
// length of 32 a defined shift.
std::uint32_t replaceField(std::uint32_t word, std::uint32_t length, std::uint32_t shift, std::uint32_t value) {
    // The command fields reach 255: a field of 64 bits or more is all of
    // the word, and one that starts past bit 63 none of it.
    const std::uint64_t field = length >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1;
    const std::uint64_t mask = shift >= 64 ? 0 : field << shift;
    return static_cast<std::uint32_t>(value | (word & ~mask));
}

}  // namespace

void RSP::setOtherModeL(std::uint32_t length, std::uint32_t shift, std::uint32_t value) {
    OtherModeWords& top = otherModeStack[otherModeDepth - 1];
    top.low = replaceField(top.low, length, shift, value);
    passOtherModeOn();
}

void RSP::setOtherModeH(std::uint32_t length, std::uint32_t shift, std::uint32_t value) {
    OtherModeWords& top = otherModeStack[otherModeDepth - 1];
    top.high = replaceField(top.high, length, shift, value);
    passOtherModeOn();
}

std::int32_t RSP::pushOtherMode() {
    const std::int32_t previous = otherModeDepth;
    if (otherModeDepth < otherModeStackDepth) {
        otherModeStack[otherModeDepth] = otherModeStack[otherModeDepth - 1];
        ++otherModeDepth;
    }
    return previous;
}

void RSP::popOtherMode() {
    if (otherModeDepth <= 1) return;
    --otherModeDepth;
    passOtherModeOn();
}

void RSP::setColorImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address) {
    state->rdp->setColorImage(fmt, siz, width, fromSegmented(address));
}

void RSP::setDepthImage(std::uint32_t address) { state->rdp->setDepthImage(fromSegmented(address)); }

void RSP::setTextureImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address) {
    state->rdp->setTextureImage(fmt, siz, width, fromSegmented(address));
}

void RSP::setObjRenderMode(std::uint32_t mode) {
    objRenderMode = mode;
    state->markDirty(DrawAttribute::ObjRenderMode);
}

// The flush comes before the store, so triangles already pending go out under the old value.
void RSP::setNoN(bool value) {
    if (value != noN) state->flush();
    noN = value;
}

}  // namespace Lumbrix
