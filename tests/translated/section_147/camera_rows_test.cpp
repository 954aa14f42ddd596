// The camera requests of the glide-and-cut members and the dialogue members,
// stack word by stack word: with every pool float set to a value that names
// its address, each request must carry the pool floats and constants of its
// row (tag text, tag, kind, eye speed, eye, target speed, target, +0x34, +0x38).
#include <gtest/gtest.h>

#include "scene147_fixture.h"

namespace {

using namespace scene147_test;

// The pool float at `a` holds (a - 0x80248000) as a float.
constexpr float at(uint32_t a) { return static_cast<float>(a - 0x80248000u); }

// The expected contents of one camera call. Each field is compared exactly, with no tolerance, so
// a row must give the very float the state passes. tag_text is checked against the recorded tag
// word and tag against the recorded number.
struct Request {
    uint32_t tag_text, tag, kind;
    float eye_speed, eye[3], target_speed, target[3], f34, f38;
};
// One state handler with the calls it must make in a single frame, the glide before the cut. A row
// with an empty glide expects the cut to be the sole camera call.
struct Member {
    const char* name;
    uint32_t state;
    Request glide, cut;  // glide.tag 0: no glide
};

class Scene147CameraRows : public Scene147Test {
protected:
    void SetUp() override {
        Scene147Test::SetUp();
        // Runs after the base set-up so that these values are the ones left in the pool. The word
        // at 0x80248224 becomes 0x224, or 548.0. The values run from 264.0 to 2044.0, all
        // different and exact as floats, so a read from the wrong address shows up, and none can
        // be mistaken for a literal in the rows, which stay within 35 of zero.
        for (uint32_t a = 0x80248108; a < 0x80248800; a += 4) mem.write_f32(a, at(a));
        // Answers 0 to each query, meaning the actor stands, so the stand tests pass at once and
        // one frame is enough to reach the cut.
        more->moving.script_returns({}, 0);
    }
};

// Checks one recorded call against its row. Mode 0 and the two trailing words of -1 are the same
// for every row, so they are fixed here and not stored in Request.
void expect_request(const testbench::RecordedCall& c, const Request& r) {
    const auto g = testbench::camera_request(c);
    EXPECT_EQ(g.tag, r.tag_text);
    EXPECT_EQ(g.number, r.tag);
    EXPECT_EQ(g.mode, 0u);
    EXPECT_EQ(g.kind, r.kind);
    EXPECT_EQ(g.eye_time, r.eye_speed);
    EXPECT_EQ((std::vector<float>{g.eye[0], g.eye[1], g.eye[2]}), (std::vector<float>{r.eye[0], r.eye[1], r.eye[2]}));
    EXPECT_EQ(g.target_time, r.target_speed);
    EXPECT_EQ((std::vector<float>{g.target[0], g.target[1], g.target[2]}),
              (std::vector<float>{r.target[0], r.target[1], r.target[2]}));
    EXPECT_EQ(g.f1, r.f34);
    EXPECT_EQ(g.f2, r.f38);
    EXPECT_EQ(g.w1, -1);
    EXPECT_EQ(g.w2, -1);
}

TEST_F(Scene147CameraRows, GlideAndDialogueMembersPassTheirRowsValues) {
    const float none = not_given;
    // Glides are kind 2 with no target speed; cuts are kind 1 with both speeds 0. Pool words do
    // not always follow address order, and some serve twice: the glide 2 cut takes 0x802482BC as
    // eye y and again as its last float, and the glide 5 cut does the same with 0x80248364. Keep
    // such repeats when editing a row.
    const Member members[] = {
        {"glide 1", s147::scene147_glide_cut_state_1_address,
         {0x802477A8, 1030, 2, at(0x80248224), {0.0f, at(0x80248228), at(0x8024822C)}, none,
          {0.5f, at(0x80248230), at(0x80248234)}, at(0x80248238), at(0x8024823C)},
         {0x802477E4, 1035, 1, 0.0f, {at(0x80248240), at(0x80248244), -22.5f}, 0.0f,
          {at(0x80248248), at(0x8024824C), at(0x80248250)}, 0.0f, 35.0f}},
        {"glide 2", s147::scene147_sweep_2_address,
         {0x80247910, 1095, 2, at(0x802482A0), {at(0x802482A4), at(0x802482A8), at(0x802482AC)}, none,
          {at(0x802482B0), at(0x802482B4), at(0x802482B8)}, 0.0f, 35.0f},
         {0x8024794C, 1100, 1, 0.0f, {at(0x802482C0), at(0x802482BC), at(0x802482C4)}, 0.0f,
          {at(0x802482C8), at(0x802482CC), -33.0f}, 0.0f, at(0x802482BC)}},
        {"glide 3", s147::scene147_sweep_3_address,
         {0x80247988, 1113, 2, at(0x802482D0), {at(0x802482D4), 15.5f, at(0x802482D8)}, none,
          {at(0x802482DC), at(0x802482E0), at(0x802482E4)}, 0.0f, at(0x802482E8)},
         {0x802479C4, 1118, 1, 0.0f, {-10.5f, at(0x802482EC), at(0x802482F0)}, 0.0f,
          {at(0x802482F4), at(0x802482F8), at(0x802482FC)}, 0.0f, 35.0f}},
        {"glide 4", s147::scene147_sweep_5_address,
         {0x80247A78, 1149, 2, at(0x80248328), {-4.0f, 5.5f, at(0x8024832C)}, none,
          {at(0x80248330), at(0x80248334), at(0x80248338)}, 0.0f, 35.0f},
         {0x80247AB4, 1154, 1, 0.0f, {at(0x8024833C), 14.0f, at(0x80248340)}, 0.0f, {at(0x80248344), 16.5f, at(0x80248348)},
          0.0f, 35.0f}},
        {"glide 5", s147::scene147_sweep_6_address,
         {0x80247AF0, 1167, 2, at(0x8024834C), {at(0x80248350), at(0x80248354), at(0x80248358)}, none,
          {at(0x8024835C), 16.5f, at(0x80248360)}, 0.0f, 35.0f},
         {0x80247B2C, 1172, 1, 0.0f, {at(0x80248368), at(0x80248364), at(0x8024836C)}, 0.0f,
          {at(0x80248370), 17.5f, at(0x80248374)}, 0.0f, at(0x80248364)}},
        {"dialogue glide cut", s147::scene147_dialogue_glide_cut_state_address,
         {0x802475C8, 857, 2, at(0x80248184), {at(0x80248188), at(0x8024818C), at(0x80248190)}, none,
          {at(0x80248194), at(0x80248198), at(0x8024819C)}, 0.0f, 35.0f},
         {0x80247604, 863, 1, 0.0f, {at(0x802481A0), at(0x802481A4), 10.0f}, 0.0f,
          {at(0x802481A8), at(0x802481AC), at(0x802481B0)}, 0.0f, 35.0f}},
        {"dialogue cut 1", s147::scene147_dialogue_cut_state_1_address, {},
         {0x8024767C, 909, 1, 0.0f, {10.0f, at(0x802481C8), at(0x802481CC)}, 0.0f,
          {-1.0f, at(0x802481D0), at(0x802481D4)}, 0.0f, 35.0f}},
        {"dialogue cut 2", s147::scene147_dialogue_cut_state_2_address, {},
         {0x80247730, 981, 1, 0.0f, {at(0x80248200), 18.5f, at(0x80248204)}, 0.0f,
          {at(0x80248208), at(0x8024820C), -32.0f}, 0.0f, 35.0f}},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        // The fake is shared by all rows, so old calls must go before calls are counted and
        // indexed from 0.
        services->camera.clear_calls();
        end_message();
        const uint32_t t = scene_task(m.state);
        frame();
        // Doubles as the index of the cut: with a glide the calls are 0 and 1, without one the cut
        // is call 0.
        const size_t glides = m.glide.tag != 0 ? 1 : 0;
        // Fatal on purpose, since the lines below index into the list.
        ASSERT_EQ(services->camera.calls().size(), glides + 1);
        if (glides) expect_request(services->camera.calls()[0], m.glide);
        expect_request(services->camera.calls()[glides], m.cut);
        retire(t);
    }
}

}  // namespace
