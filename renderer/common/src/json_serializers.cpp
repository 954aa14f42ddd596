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
    field = static_cast<Field>(j.value<std::int32_t>(key, 0));
}

}  // namespace

void to_json(nlohmann::json& j, const float3& v) { j = floatArray<3>({v.x, v.y, v.z}); }

void from_json(const nlohmann::json& j, float3& v) {
    v.x = j.at(0).get<float>();
    v.y = j.at(1).get<float>();
    v.z = j.at(2).get<float>();
}

void to_json(nlohmann::json& j, const float4& v) { j = floatArray<4>({v.x, v.y, v.z, v.w}); }

void from_json(const nlohmann::json& j, float4& v) {
    for (int i = 0; i < 4; ++i) v[i] = j.at(static_cast<std::size_t>(i)).get<float>();
}

void to_json(nlohmann::json& j, const TileDescriptor& t) {
    j["fmt"] = unsigned{t.fmt};
    j["siz"] = unsigned{t.siz};
    j["line"] = unsigned{t.line};
    j["tmem"] = unsigned{t.tmem};
    j["palette"] = unsigned{t.palette};
    j["cms"] = unsigned{t.cms};
    j["cmt"] = unsigned{t.cmt};
    j["masks"] = unsigned{t.masks};
    j["maskt"] = unsigned{t.maskt};
    j["shifts"] = unsigned{t.shifts};
    j["shiftt"] = unsigned{t.shiftt};
    j["uls"] = unsigned{t.uls};
    j["ult"] = unsigned{t.ult};
    j["lrs"] = unsigned{t.lrs};
    j["lrt"] = unsigned{t.lrt};
}

void from_json(const nlohmann::json& j, TileDescriptor& t) {
    readField(j, "fmt", t.fmt);
    readField(j, "siz", t.siz);
    readField(j, "line", t.line);
    readField(j, "tmem", t.tmem);
    readField(j, "palette", t.palette);
    readField(j, "cms", t.cms);
    readField(j, "cmt", t.cmt);
    readField(j, "masks", t.masks);
    readField(j, "maskt", t.maskt);
    readField(j, "shifts", t.shifts);
    readField(j, "shiftt", t.shiftt);
    readField(j, "uls", t.uls);
    readField(j, "ult", t.ult);
    readField(j, "lrs", t.lrs);
    readField(j, "lrt", t.lrt);
}

void to_json(nlohmann::json& j, const ImageDescriptor& image) {
    j["address"] = image.address;
    j["fmt"] = unsigned{image.fmt};
    j["siz"] = unsigned{image.siz};
    j["width"] = unsigned{image.width};
}

void from_json(const nlohmann::json& j, ImageDescriptor& image) {
    readField(j, "address", image.address);
    readField(j, "fmt", image.fmt);
    readField(j, "siz", image.siz);
    readField(j, "width", image.width);
}

}  // namespace Lumbrix
