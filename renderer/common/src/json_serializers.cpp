/*
 * Converts vectors and tile and image descriptors to and from JSON through nlohmann's to_json and
 * from_json hooks. Vectors become arrays read by position, descriptors become objects with one key
 * per field. For a descriptor, a visiting function lists the keys, and the writer or reader lambda
 * passed to it decides the direction.
 */
#include "lumbrix/json_serializers.h"

#include <cstdint>

namespace Lumbrix {

namespace {

// Components as floating-point numbers, whatever the float's value.
template <int N>
nlohmann::json floatArray(const float (&components)[N]) {
    nlohmann::json array = nlohmann::json::array();
    for (float c : components) array.push_back(nlohmann::json(static_cast<double>(c)));
    return array;
}

// A field read as a 32-bit integer, 0 when missing, narrowed to its width.
template <typename Field>
void readField(const nlohmann::json& j, const char* key, Field& field) {
    // A value too wide keeps only its low bits: 300 ends as 44 in an unsigned 8-bit field. In an
    // unsigned 32-bit field 2147483648 passes through as a negative integer and comes out
    // unchanged.
    field = static_cast<Field>(j.value<std::int32_t>(key, 0));
}

}  // namespace

void to_json(nlohmann::json& j, const float3& v) { j = floatArray<3>({v.x, v.y, v.z}); }

// at() throws on a shorter array, after the components before the gap were already overwritten;
// elements past the third are ignored.
void from_json(const nlohmann::json& j, float3& v) {
    v.x = j.at(0).get<float>();
    v.y = j.at(1).get<float>();
    v.z = j.at(2).get<float>();
}

void to_json(nlohmann::json& j, const float4& v) { j = floatArray<4>({v.x, v.y, v.z, v.w}); }

void from_json(const nlohmann::json& j, float4& v) {
    for (int i = 0; i < 4; ++i) v[i] = j.at(static_cast<std::size_t>(i)).get<float>();
}

namespace {

// Each key with its field, for writing and reading alike.
template <typename Tile, typename Visit>
void visitFields(Tile& t, Visit&& visit) {
    visit("fmt", t.fmt);
    visit("siz", t.siz);
    visit("line", t.line);
    visit("tmem", t.tmem);
    visit("palette", t.palette);
    visit("cms", t.cms);
    visit("cmt", t.cmt);
    visit("masks", t.masks);
    visit("maskt", t.maskt);
    visit("shifts", t.shifts);
    visit("shiftt", t.shiftt);
    visit("uls", t.uls);
    visit("ult", t.ult);
    visit("lrs", t.lrs);
    visit("lrt", t.lrt);
}

// Image is deduced as const when writing and as mutable when reading, so one list serves both.
template <typename Image, typename Visit>
void visitImageFields(Image& image, Visit&& visit) {
    visit("address", image.address);
    visit("fmt", image.fmt);
    visit("siz", image.siz);
    visit("width", image.width);
}

// Fields of 8 and 16 bits become unsigned numbers, the address too.
auto writer(nlohmann::json& j) {
    // The braces refuse narrowing, so a signed or wider field added to the lists fails to compile
    // here.
    return [&j](const char* key, const auto& field) { j[key] = std::uint32_t{field}; };
}
auto reader(const nlohmann::json& j) {
    return [&j](const char* key, auto& field) { readField(j, key, field); };
}

}  // namespace

void to_json(nlohmann::json& j, const TileDescriptor& tile) { visitFields(tile, writer(j)); }
void from_json(const nlohmann::json& j, TileDescriptor& tile) { visitFields(tile, reader(j)); }
void to_json(nlohmann::json& j, const ImageDescriptor& image) { visitImageFields(image, writer(j)); }
void from_json(const nlohmann::json& j, ImageDescriptor& image) { visitImageFields(image, reader(j)); }

}  // namespace Lumbrix
