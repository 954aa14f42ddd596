// Textures for mods: ids, the bytes copied out of guest memory into the
// image queue, releasing, and image elements.
#include <string>
#include <vector>

#include "ui_api_fixture.h"
#include "zephrui/ui_services.h"

namespace {

using namespace uiapitest;

// One recorded call to the queue. The encoded-file path fills only name and bytes, so the -1
// defaults stay and the width alone tells a test which of the two queue methods was used.
struct QueuedImage {
    std::string name;
    std::vector<uint8_t> bytes;
    int32_t width = -1, height = -1;  // -1: an encoded file
};

class FakeImageQueue : public zephrui::ImageQueue {
public:
    void queue_image_from_bytes_file(const std::string& name, std::vector<uint8_t> bytes) override {
        images.push_back({name, std::move(bytes)});
    }
    void queue_image_from_bytes_rgba32(const std::string& name, std::vector<uint8_t> pixels, int32_t width,
                                       int32_t height) override {
        images.push_back({name, std::move(pixels), width, height});
    }
    std::vector<QueuedImage> images;
};

class UiApiImages : public UiApiTest {
protected:
    void SetUp() override {
        UiApiTest::SetUp();
        // The tests expect literal ids and names such as "?/mod_api/0", so numbering has to start
        // again for each test, whatever ran before it.
        zephrui::reset_texture_ids_for_tests();
        std::lock_guard lock(zephrui::ui_mutex());
        // The UI state gets a plain pointer to a fixture member, so the queue is usable only while
        // this fixture lives. The write is made under the UI mutex.
        zephrui::ui_state()->render_interface = &queue;
    }
    FakeImageQueue queue;
};

// Fills 1, 2, 3 and so on. For the sizes used here, at most 25, no byte is zero and no two are
// alike, so a shifted, swapped or cleared copy can't compare equal.
std::vector<uint8_t> counting(uint32_t n) {
    std::vector<uint8_t> bytes(n);
    for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    return bytes;
}

TEST_F(UiApiImages, IdsStartAtZeroAndNameTheirSource) {
    mem.write_bytes(data, counting(24));
    EXPECT_EQ(call("zephrui_create_texture_rgba32", {data, 2, 3}), 0u);
    EXPECT_EQ(call("zephrui_create_texture_rgba32", {data, 1, 1}), 1u);
    ASSERT_EQ(queue.images.size(), 2u);
    EXPECT_EQ(queue.images[0].name, "?/mod_api/0");
    EXPECT_EQ(queue.images[1].name, "?/mod_api/1");
}

TEST_F(UiApiImages, TwoByThreeCopiesTwentyFourBytesInGuestOrder) {
    // The image needs 2 * 3 * 4 = 24 bytes. The 25th lies just past it, so a copy one byte too
    // long fails the comparison.
    mem.write_bytes(data + 1, counting(25));  // an unaligned start shows the byte order
    call("zephrui_create_texture_rgba32", {data + 1, 2, 3});
    ASSERT_EQ(queue.images.size(), 1u);
    EXPECT_EQ(queue.images[0].bytes, counting(24));
    EXPECT_EQ(queue.images[0].width, 2);
    EXPECT_EQ(queue.images[0].height, 3);
}

TEST_F(UiApiImages, WidthZeroCopiesNothingAndStillGetsAnId) {
    // 0 * 5 * 4 = 0 bytes, so the address 0 is accepted because nothing is read through it.
    EXPECT_EQ(call("zephrui_create_texture_rgba32", {0, 0, 5}), 0u);
    ASSERT_EQ(queue.images.size(), 1u);
    EXPECT_TRUE(queue.images[0].bytes.empty());
    // Destroying an unknown id is fatal, so getting through this call shows that the empty texture
    // was registered.
    call("zephrui_destroy_texture", {0});
}

TEST_F(UiApiImages, ImageBytesGoAsAnEncodedFile) {
    mem.write_bytes(data, counting(7));
    EXPECT_EQ(call("zephrui_create_texture_image_bytes", {data, 7}), 0u);
    ASSERT_EQ(queue.images.size(), 1u);
    EXPECT_EQ(queue.images[0].bytes, counting(7));
    EXPECT_EQ(queue.images[0].width, -1);
}

TEST_F(UiApiImages, WithoutARenderSideTheIdStaysLive) {
    {
        // The inner block ends the lock before the exports run, as they may need the same mutex.
        std::lock_guard lock(zephrui::ui_mutex());
        zephrui::ui_state()->render_interface = nullptr;
    }
    EXPECT_EQ(call("zephrui_create_texture_rgba32", {data, 1, 1}), 0u);
    call("zephrui_destroy_texture", {0});
}

TEST_F(UiApiImages, ASecondDestroyAndANeverIssuedIdAreFatalInReleaseTexture) {
    call("zephrui_create_texture_rgba32", {data, 1, 1});
    call("zephrui_destroy_texture", {0});
    // Id 0 was issued and already released, 77 was never issued; both must end in the same
    // message.
    for (uint32_t id : {0u, 77u}) {
        expect_mod_fatal([&] { call("zephrui_destroy_texture", {id}); },
                         "attempted to destroy texture that doesn't exist!", "release_texture", "src/ui/ui_api_images");
    }
}

TEST_F(UiApiImages, ImageViewsShowTheSourceNameEvenOfADestroyedTexture) {
    const uint32_t cx = open_new_context();
    const uint32_t texture = call("zephrui_create_texture_rgba32", {data, 1, 1});
    // The view is made after the release on purpose: the src is formed from the number alone,
    // which is why the never issued 12 works below too.
    call("zephrui_destroy_texture", {texture});
    const uint32_t view = call("zephrui_create_imageview", {cx, root, texture});
    EXPECT_EQ(resource(view)->get_base()->GetTagName(), "img");
    EXPECT_EQ(resource(view)->get_base()->GetAttribute<std::string>("src", ""), "?/mod_api/0");
    call("zephrui_set_imageview_texture", {view, 12});
    EXPECT_EQ(resource(view)->get_base()->GetAttribute<std::string>("src", ""), "?/mod_api/12");
}

TEST_F(UiApiImages, ASizeAbove32BitsIsFatal) {
    // 0x10000 * 0x4000 * 4 is exactly 2^32. Cut to 32 bits it would be 0 and pass for an empty
    // image.
    expect_mod_fatal([&] { call("zephrui_create_texture_rgba32", {data, 0x10000, 0x4000}); },
                     "attempted to create a texture whose size does not fit in 32 bits",
                     "zephrui_create_texture_rgba32", "src/ui/ui_api_images");
}

TEST_F(UiApiImages, PixelsRunningOutOfGuestMemoryAreFatal) {
    // The 4 * 4 * 4 = 64 bytes would end at 0xA0000030, so the end of the range matters and not
    // just its start.
    expect_mod_fatal([&] { call("zephrui_create_texture_rgba32", {0x9FFFFFF0, 4, 4}); },
                     "attempted to read texture bytes from outside guest memory", "zephrui_create_texture_rgba32",
                     "src/ui/ui_api_images");
    expect_mod_fatal([&] { call("zephrui_create_texture_image_bytes", {0x10, 4}); },
                     "attempted to read texture bytes from outside guest memory",
                     "zephrui_create_texture_image_bytes", "src/ui/ui_api_images");
}

}  // namespace
