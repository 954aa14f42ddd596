// Texture packs in the texture cache over the recording device: folder and
// zipped packs resolve the same replacements, later packs win, loading
// replaces the set, the directory-only operations, the three operations
// with a gated stream worker, and packs refused whole.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <string>
#include <vector>

#include "image_bytes.h"
#include "lumbrix/render_queue_worker.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/texture_cache.h"
#include "testbench/recording_render_device.h"
#include "testbench/temp_folder.h"
#include "testbench/zip_builder.h"

namespace {

using namespace Lumbrix;
using namespace std::chrono_literals;
using testbench::ZipEntry;


// Runs a TextureCache on a recording device and checks which replacement a texture gets, and when.
// The fixture writes packs into a temporary folder, load hands them to the cache, hold uploads a
// native texture into a slot, and use asks for that texture and returns what the cache reports. A
// use can also start a stream or wait for one, so its place among the calls matters, and
// waitForStreams lets a test see a streamed result. Parameter tables repeat the same checks for
// folder and zip packs and for packs that are refused.
struct Use {
    bool found = false;
    std::uint32_t slot = 0;
    // Replacement size over native size: a 16 x 8 image on the 8 x 4 tile gives 2 and 2. With no
    // replacement it is 1.
    float scale[2] = {0, 0};
    // The native width and height, even when a replacement is bound, then the number of mip
    // levels.
    float dimensions[3] = {0, 0, 0};
    // slotFlag follows the resolved shift: it is set for Half.
    bool replaced = false, hasMipmaps = false, slotFlag = false;
};

// Three replaced textures of an 8 x 4 native tile: a 16 x 8 PNG (deflated
// in the zip), a 16 x 8 DDS with two levels and shift Half (zstd), an 8 x 4
// PNG (stored).
std::vector<ZipEntry> packEntries(const char* operation = "0") {
    // Goes into the JSON as a bare number, so it must be a value the database knows, such as 0 for
    // Preload or 1 for Stream.
    const std::string op = operation;
    const std::string json = R"({"configuration": {"version": 5, "defaultShift": 0, "defaultOperation": 1},
        "textures": [
          {"hash": "00000000000000a1", "path": "tex/a.png", "operation": )" + op + R"(, "shift": 0},
          {"hash": "00000000000000b2", "path": "tex/b.dds", "operation": )" + op + R"(, "shift": 1},
          {"hash": "00000000000000c3", "path": "c.png", "operation": )" + op + R"(}]})";
    image_bytes::DdsHeader header;
    header.width = 16;
    header.height = 8;
    header.mipCount = 2;
    header.fourCC = "DX10";
    header.dxgiFormat = 28;  // R8G8B8A8_UNORM
    // The pixel data covers both levels: 16 * 8 * 4 = 512 bytes and 8 * 4 * 4 = 128, together 640.
    const std::vector<std::uint8_t> dds = image_bytes::dds(header, image_bytes::counting(16 * 8 * 4 + 8 * 4 * 4));
    // Tests change this list by position, with the database at index 0 and tex/a.png at index 1,
    // so the order must stay as it is.
    return {testbench::zip_entry("lumbrix.json", json), testbench::zip_entry("tex/a.png", image_bytes::text(image_bytes::png(16, 8)), 8),
            testbench::zip_entry("tex/b.dds", image_bytes::text(dds), 93), testbench::zip_entry("c.png", image_bytes::text(image_bytes::png(8, 4)))};
}

// Members are built in the order they are declared and destroyed in reverse. The cache is given
// pointers to the worker and the library, and the worker one to the device, so the cache must come
// after all three.
class TextureReplacement : public ::testing::Test {
protected:
    // This body runs after the members are built, so the cache already has the library's address
    // when textureDecode is filled in. That happens before a test body uploads its first texture.
    TextureReplacement() {
        device.makesResources = true;
        torvid::RenderComputePipelineDesc desc;
        library.textureDecode = device.createComputePipeline(desc);
    }

    // A native 8 x 4 texture of `hash` held in a slot.
    void hold(std::uint64_t hash) {
        cache.uploadTMEM(hash, 1, tmem.data(), tile);
        // Without this wait the upload could still be under way when the test asks for the
        // texture.
        cache.waitForUploads();
    }
    // This is more than a query. The first use of a streamed replacement queues its load and still
    // gets the native texture, while the first use of a stalled one waits until it is loaded.
    Use use(std::uint64_t hash) {
        Use u;
        u.found = cache.useTexture(hash, 2, u.slot, u.scale, u.dimensions, u.replaced, u.hasMipmaps, u.slotFlag);
        return u;
    }
    // Writes the entries as loose files. zipPack takes the same kind of list, so a folder and an
    // archive can hold equal contents.
    std::filesystem::path folderPack(const std::string& name, const std::vector<ZipEntry>& entries) {
        testbench::write_entries_to_folder(folder / name, entries);
        return folder / name;
    }
    std::filesystem::path zipPack(const std::string& name, const std::vector<ZipEntry>& entries) {
        testbench::write_file(folder / name, testbench::build_zip(entries));
        return folder / name;
    }
    // Replaces the cache's whole set. The order of the paths matters, because a later pack wins
    // over an earlier one for the same hash.
    bool load(const std::vector<std::filesystem::path>& paths) {
        std::vector<ReplacementSource> sources;
        for (const auto& path : paths) sources.push_back({path, ""});
        return cache.loadReplacementSources(sources);
    }

    testbench::TempFolder folder;
    testbench::RecordingRenderDevice device;
    RenderQueueWorker worker{&device, "Texture Direct", torvid::RenderCommandListType::DIRECT};
    ShaderLibrary library{false, false};
    TextureCache cache{&worker, nullptr, 2, &library};  // two stream workers
    // One value throughout, so a test that cares about the contents has to set marks of its own.
    std::vector<std::uint8_t> tmem = std::vector<std::uint8_t>(4096, 0x3C);
    TMEMTile tile = [] {
        TMEMTile t;
        t.siz = 2;
        t.stride = 16;
        t.width = 8;
        t.height = 4;
        return t;
    }();
};

// False means a folder and true a zip. The fixture is already a testing::Test, so the parameter is
// added through WithParamInterface.
class PackKinds : public TextureReplacement, public testing::WithParamInterface<bool> {};

// Both kinds must give the same results except for replacementsFromDirectory. The pack uses
// operation 0, so its images are ready when load returns and the test needs no wait for streams.
TEST_P(PackKinds, AFolderAndItsZipResolveTheSameReplacements) {
    const bool zipped = GetParam();
    const std::filesystem::path pack = zipped ? zipPack("pack.lbz", packEntries()) : folderPack("pack", packEntries());
    testing::internal::CaptureStderr();
    ASSERT_TRUE(load({pack}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(cache.replacementsFromDirectory(), !zipped);
    for (const std::uint64_t hash : {0xA1u, 0xB2u, 0xC3u}) {
        EXPECT_TRUE(cache.hasReplacement(hash)) << hash;
        hold(hash);
    }
    EXPECT_FALSE(cache.hasReplacement(0xD4));

    const Use a = use(0xA1);
    ASSERT_TRUE(a.found);
    EXPECT_TRUE(a.replaced);
    EXPECT_FLOAT_EQ(a.scale[0], 2.0f);
    EXPECT_FLOAT_EQ(a.scale[1], 2.0f);
    EXPECT_FLOAT_EQ(a.dimensions[0], 8.0f);
    EXPECT_FLOAT_EQ(a.dimensions[1], 4.0f);
    EXPECT_FALSE(a.hasMipmaps);
    EXPECT_FALSE(a.slotFlag);
    const Use b = use(0xB2);
    EXPECT_TRUE(b.replaced);
    EXPECT_TRUE(b.hasMipmaps);
    EXPECT_FLOAT_EQ(b.dimensions[2], 2.0f);
    EXPECT_TRUE(b.slotFlag);  // shift Half
    const Use c = use(0xC3);
    EXPECT_TRUE(c.replaced);
    // An image of the native size still counts as a replacement, although its scale is 8 / 8 = 1.
    EXPECT_FLOAT_EQ(c.scale[0], 1.0f);
    EXPECT_FALSE(c.slotFlag);

    // The table binds the replacements, in replacement mode 1.
    std::vector<std::uint32_t> versions, free;
    std::vector<const CachedTexture*> textures;
    std::vector<const torvid::RenderTexture*> replacements;
    std::uint32_t version = 0, mode = 0;
    cache.copyTable(versions, textures, replacements, free, version, mode);
    EXPECT_EQ(mode, 1u);
    // One element for each held texture. 0xD4 was asked about but not held, so it adds none.
    ASSERT_EQ(replacements.size(), 3u);
    for (const auto* replacement : replacements) EXPECT_NE(replacement, nullptr);

    ResolvedReplacement found;
    ASSERT_TRUE(cache.findReplacement(0xB2, found));
    EXPECT_EQ(found.path, "tex/b.dds");
    EXPECT_EQ(found.resolvedShift, ReplacementShift::Half);
    EXPECT_EQ(found.resolvedOperation, ReplacementOperation::Preload);
}

INSTANTIATE_TEST_SUITE_P(FolderOrZip, PackKinds, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& named) { return named.param ? "Zipped" : "Folder"; });

// The whole log line is compared, type number included, so the render worker's DIRECT queue does
// not enter the count.
TEST_F(TextureReplacement, EachStreamWorkerHasACopyQueueOfItsOwn) {
    const std::string copyQueue =
        "createCommandQueue " + std::to_string(static_cast<std::uint32_t>(torvid::RenderCommandListType::COPY));
    EXPECT_EQ(std::count(device.log.begin(), device.log.end(), copyQueue), 2);  // the cache's thread count
    // A second device keeps its log apart from the fixture's. The cache asked for zero stream
    // workers lives in a block of its own and is gone before the log is counted.
    testbench::RecordingRenderDevice other;
    RenderQueueWorker direct{&other, "Texture Direct", torvid::RenderCommandListType::DIRECT};
    { TextureCache none(&direct, nullptr, 0, &library); }
    EXPECT_EQ(std::count(other.log.begin(), other.log.end(), copyQueue), 1);  // at least one
}

TEST_F(TextureReplacement, TheRecordKeepsTheTMEMBytesItWasMadeFrom) {
    // The marks at both ends differ from the 0x3C fill, so a record that was cut short or shifted
    // would not equal the 4096 bytes.
    tmem[0] = 0x01;
    tmem[4095] = 0xFE;
    hold(0x77);
    std::uint32_t slot = 9;
    ASSERT_TRUE(cache.useTexture(0x77, 3, slot));
    ASSERT_NE(cache.getTexture(slot), nullptr);
    EXPECT_EQ(cache.getTexture(slot)->tmemBytes, tmem);
}

// The scale tells which pack won: the later 32 x 16 image gives 32 / 8 = 4, where the first pack's
// 16 x 8 would give 2.
TEST_F(TextureReplacement, TheLaterPackWinsAndLoadingReplacesTheSet) {
    const auto first = folderPack("first", packEntries());
    std::vector<ZipEntry> second = {
        testbench::zip_entry("lumbrix.json", R"({"configuration": {"version": 5}, "textures": [
            {"hash": "00000000000000a1", "path": "big.png", "operation": 0}]})"),
        testbench::zip_entry("big.png", image_bytes::text(image_bytes::png(32, 16)))};
    const auto later = zipPack("second.lbz", second);
    ASSERT_TRUE(load({first, later}));
    hold(0xA1);
    EXPECT_FLOAT_EQ(use(0xA1).scale[0], 4.0f);
    // There is one map per source, so the later pack's entries are not merged into the first
    // pack's map.
    EXPECT_EQ(cache.replacementMaps().size(), 2u);
    EXPECT_FALSE(cache.replacementsFromDirectory());  // two sources
    ResolvedReplacement found;
    ASSERT_TRUE(cache.findReplacement(0xA1, found));
    EXPECT_EQ(found.path, "big.png");
    EXPECT_TRUE(cache.hasReplacement(0xB2));  // still the first pack's

    // This load names one pack, so the hashes that only the first pack had must be gone.
    ASSERT_TRUE(load({later}));
    ASSERT_EQ(cache.replacementSources().size(), 1u);
    EXPECT_EQ(cache.replacementSources()[0].path, later);
    EXPECT_FALSE(cache.hasReplacement(0xB2));

    // Taken before the unload. The version has to rise, or a holder of an older table copy could
    // not tell that the binding changed.
    const std::uint32_t before = cache.tableVersion();
    cache.unloadReplacements();
    EXPECT_GT(cache.tableVersion(), before);  // the slot is bound anew
    EXPECT_FALSE(cache.hasReplacement(0xA1));
    EXPECT_TRUE(cache.replacementSources().empty());
    // The native texture keeps its slot through the unload and is what the cache returns again.
    const Use after = use(0xA1);
    EXPECT_TRUE(after.found);
    EXPECT_FALSE(after.replaced);
    EXPECT_FLOAT_EQ(after.scale[0], 1.0f);
}

// On a zipped pack the setters have no effect, and saving and adding return false.
TEST_F(TextureReplacement, AZippedPackRefusesTheFolderOnlyOperations) {
    const auto pack = zipPack("pack.lbz", packEntries());
    const std::vector<std::uint8_t> zip = testbench::read_file(pack);
    ASSERT_TRUE(load({pack}));
    // The values set here differ from those in the pack, where the defaults are None and Stream
    // and a1 has None and Preload. One that took effect would show in the checks below.
    cache.setReplacementDefaultShift(ReplacementShift::Half);
    cache.setReplacementDefaultOperation(ReplacementOperation::Stall);
    cache.setReplacementShift(0xA1, ReplacementShift::Half);
    cache.setReplacementOperation(0xA1, ReplacementOperation::Stall);
    cache.removeUnusedReplacementEntries();
    EXPECT_FALSE(cache.saveReplacementDatabase());
    EXPECT_FALSE(cache.addReplacement(0xD4, "c.png", ReplacementShift::None));
    EXPECT_EQ(cache.replacementConfiguration().defaultShift, ReplacementShift::None);
    EXPECT_EQ(cache.replacementConfiguration().defaultOperation, ReplacementOperation::Stream);
    ResolvedReplacement found;
    ASSERT_TRUE(cache.findReplacement(0xA1, found));
    EXPECT_EQ(found.shift, ReplacementShift::None);
    EXPECT_EQ(found.operation, ReplacementOperation::Preload);
    EXPECT_FALSE(cache.hasReplacement(0xD4));
    EXPECT_EQ(testbench::read_file(pack), zip);
    // The pack must be the single item in the folder, which rules out a backup or temporary file
    // left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// Takes one folder pack through adding, editing, pruning, saving and loading again. Each part
// works on the state the one before it left, so the order of the blocks matters.
TEST_F(TextureReplacement, AFolderTakesNewReplacementsAndEditsAndSavesItsDatabase) {
    const auto pack = folderPack("pack", packEntries());
    // 24 x 12 over the 8 x 4 tile gives a scale of 3, which none of the pack's own images gives.
    testbench::write_file(folder / "outside.png", image_bytes::png(24, 12));
    ASSERT_TRUE(load({pack}));
    hold(0xD4);
    hold(0xE5);
    // The user chose a file beside the pack's folder: its relative path
    // climbs out, with backslashes.
    EXPECT_TRUE(cache.addReplacement(0xD4, "..\\outside.png", ReplacementShift::Half));
    // The path comes down to c.png, which c3 uses as well, so removing that file later affects
    // both entries.
    EXPECT_TRUE(cache.addReplacement(0xE5, "tex/../c.png", ReplacementShift::Auto));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cache.addReplacement(0xF6, "missing.png", ReplacementShift::None));
    EXPECT_FALSE(cache.addReplacement(0xF6, "lumbrix.json", ReplacementShift::None));  // no image
    const std::string refused = testing::internal::GetCapturedStderr();
    // One line for the file that does not exist and one for the file that exists but is no image.
    EXPECT_EQ(std::count(refused.begin(), refused.end(), '\n'), 2) << refused;
    EXPECT_FALSE(cache.hasReplacement(0xF6));
    // No use of 0xD4 has come before this, so the add itself starts the load for a held texture.
    // The wait makes sure it has finished before the use below.
    cache.waitForStreams();
    ResolvedReplacement found;
    ASSERT_TRUE(cache.findReplacement(0xD4, found));
    EXPECT_EQ(found.path, "../outside.png");
    EXPECT_EQ(found.operation, ReplacementOperation::Auto);
    EXPECT_EQ(found.resolvedOperation, ReplacementOperation::Stream);
    const Use d = use(0xD4);
    EXPECT_TRUE(d.replaced);
    EXPECT_FLOAT_EQ(d.scale[0], 3.0f);
    EXPECT_TRUE(d.slotFlag);

    cache.setReplacementShift(0xE5, ReplacementShift::Half);
    EXPECT_TRUE(use(0xE5).slotFlag);
    // The default is set before the entry goes back to Auto, so the flag has a new source by the
    // time the entry's own Half is gone.
    cache.setReplacementDefaultShift(ReplacementShift::Half);
    cache.setReplacementShift(0xE5, ReplacementShift::Auto);
    EXPECT_TRUE(use(0xE5).slotFlag);  // through the default
    cache.setReplacementOperation(0xA1, ReplacementOperation::Stall);
    ASSERT_TRUE(cache.findReplacement(0xA1, found));
    EXPECT_EQ(found.operation, ReplacementOperation::Stall);

    std::filesystem::remove(pack / "c.png");
    cache.removeUnusedReplacementEntries();  // c3 and e5 name the missing file
    EXPECT_FALSE(cache.hasReplacement(0xC3));
    EXPECT_FALSE(cache.hasReplacement(0xE5));

    // Read before the save, because afterwards this text is found in the .bak file.
    const std::string original = testbench::read_text_file(pack / "lumbrix.json");
    ASSERT_TRUE(cache.saveReplacementDatabase());
    // The safe-write routine kept the previous file as the backup.
    EXPECT_EQ(testbench::read_text_file(pack / "lumbrix.json.bak"), original);
    // Kept as a copy, because the load below replaces the cache's own maps.
    const auto maps = cache.replacementMaps();
    const ReplacementConfiguration configuration = cache.replacementConfiguration();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(load({pack}));
    // The entry outside the folder is refused on reading.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"../outside.png\" leaves the pack"), std::string::npos);
    auto reloaded = cache.replacementMaps();
    auto expected = maps;
    // The saved file does contain 0xD4, but its path leaves the folder and reading drops it. With
    // c3 and e5 pruned earlier, a1 and b2 are left to compare.
    expected[0].erase(0xD4);
    ASSERT_EQ(reloaded.size(), 1u);
    EXPECT_EQ(reloaded[0].size(), expected[0].size());
    for (const auto& [hash, replacement] : expected[0]) {
        ASSERT_EQ(reloaded[0].count(hash), 1u) << hash;
        EXPECT_EQ(reloaded[0][hash].path, replacement.path);
        EXPECT_EQ(reloaded[0][hash].operation, replacement.operation);
        EXPECT_EQ(reloaded[0][hash].shift, replacement.shift);
        EXPECT_EQ(reloaded[0][hash].resolvedShift, replacement.resolvedShift);
    }
    EXPECT_EQ(cache.replacementConfiguration().defaultShift, configuration.defaultShift);
    EXPECT_EQ(cache.replacementConfiguration().version, 5u);
}

// An empty folder loads as a pack with no entries and the current version, while a zip without
// lumbrix.json is refused.
TEST_F(TextureReplacement, AFolderWithoutADatabaseIsANewPack) {
    std::filesystem::create_directories(folder / "empty");
    ASSERT_TRUE(load({folder / "empty"}));
    EXPECT_TRUE(cache.replacementsFromDirectory());
    EXPECT_EQ(cache.replacementConfiguration().version, 5u);
    EXPECT_TRUE(cache.replacementMaps()[0].empty());
}

// The test needs both stream workers: one is held at the gate with a1 while the other loads b2.
// With a single worker, the use of b2 would wait for a worker that the gate does not let go.
TEST_F(TextureReplacement, StreamWaitsForTheWorkerStallForTheFirstUse) {
    // Hash a1 streams, b2 stalls, c3 streams (the default operation).
    std::vector<ZipEntry> entries = packEntries();
    entries[0].data = R"({"configuration": {"version": 5}, "textures": [
        {"hash": "00000000000000a1", "path": "tex/a.png", "operation": 1},
        {"hash": "00000000000000b2", "path": "tex/b.dds", "operation": 2},
        {"hash": "00000000000000c3", "path": "c.png"}]})";
    const auto pack = folderPack("pack", entries);
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    std::atomic<int> streamed{0};
    // Called from the stream workers, hence the atomic counter. It captures locals by reference,
    // so no stream may still be running when the test ends; the last waitForStreams sees to that.
    cache.setStreamGate([&](std::uint64_t hash) {
        if (hash == 0xA1) gate.wait();
        streamed++;
    });
    ASSERT_TRUE(load({pack}));
    EXPECT_EQ(streamed.load(), 0);  // nothing preloads
    hold(0xA1);
    hold(0xB2);
    hold(0xC3);

    EXPECT_FALSE(use(0xA1).replaced);  // queued, held at the gate
    // Read while a1 is still at the gate, so the loads of b2 and a1 both come after it.
    const std::uint32_t before = cache.tableVersion();
    EXPECT_TRUE(use(0xB2).replaced);  // waited for at its first use, by the second worker
    EXPECT_FALSE(use(0xA1).replaced);
    // The gate has to open before the wait, which would otherwise not return while a1 is held.
    open.set_value();
    cache.waitForStreams();
    EXPECT_GT(cache.tableVersion(), before);
    EXPECT_TRUE(use(0xA1).replaced);
    // Holding c3 did not queue it, or the wait above would have finished the load and this use
    // would already be replaced.
    EXPECT_FALSE(use(0xC3).replaced);  // queued now
    cache.waitForStreams();
    EXPECT_TRUE(use(0xC3).replaced);
    // One stream per texture, although a1 was used three times. The stalled b2 passes through the
    // gate as well.
    EXPECT_EQ(streamed.load(), 3);
}

TEST_F(TextureReplacement, TheAverageStreamTimeIsTheMeanOfTheStreams) {
    const auto pack = folderPack("pack", packEntries("1"));
    // Each stream reads the clock before and after: 100, 300 and 600
    // microseconds.
    std::atomic<int> reads{0};
    // Read in pairs: 100 - 0, 1300 - 1000 and 5600 - 5000. The index stops at 7, so further
    // readings stay inside the array and give 9000.
    const std::uint64_t clock[] = {0, 100, 1000, 1300, 5000, 5600, 9000, 9000};
    cache.setStreamClock([&] { return clock[std::min(reads++, 7)]; });
    ASSERT_TRUE(load({pack}));
    // With no stream yet the mean is 0, so the empty case must not divide by the count.
    EXPECT_EQ(cache.averageStreamTime(), 0u);
    // One texture at a time. If both workers loaded at once, their clock readings would mix and
    // the pairs would no longer belong together.
    for (const std::uint64_t hash : {0xA1u, 0xB2u, 0xC3u}) {
        hold(hash);
        EXPECT_FALSE(use(hash).replaced);
        cache.waitForStreams();
        EXPECT_TRUE(use(hash).replaced);
    }
    // Integer division: 1000 / 3 gives 333.
    EXPECT_EQ(cache.averageStreamTime(), (100u + 300u + 600u) / 3);
}

TEST_F(TextureReplacement, PreloadIsReadyAfterTheLoad) {
    const auto pack = folderPack("pack", packEntries("0"));
    std::atomic<int> streamed{0};
    ASSERT_TRUE(load({pack}));
    // Set after the load, so it counts just what a later use would stream, which must be nothing.
    cache.setStreamGate([&](std::uint64_t) { streamed++; });
    // limit starts at 1, so the 0 expected below has to be written by the call.
    std::uint64_t used = 0, cached = 0, limit = 1;
    cache.poolStatistics(used, cached, limit);
    // Four bytes a pixel: 512 for a.png, 640 for the two DDS levels and 128 for c.png, 1280 in
    // all. The images count as cached although no texture uses them yet.
    EXPECT_EQ(cached, 16u * 8 * 4 + (16 * 8 * 4 + 8 * 4 * 4) + 8 * 4 * 4);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(limit, 0u);
    hold(0xA1);
    EXPECT_TRUE(use(0xA1).replaced);
    EXPECT_EQ(streamed.load(), 0);
    cache.poolStatistics(used, cached, limit);
    // Now that a1 is in use: 4096 bytes of TMEM, 128 for the native 8 x 4 image and 512 for its
    // replacement, 4736 in all.
    EXPECT_EQ(used, 4096u + 8 * 4 * 4 + 16 * 8 * 4);
}

// A second thread keeps using the textures while this one loads and unloads the pack. What its
// calls return depends on timing and is not checked; the results are compared after the thread has
// joined.
TEST_F(TextureReplacement, LoadingUsingAndUnloadingRunTogether) {
    const auto pack = zipPack("pack.lbz", packEntries("1"));
    // Held before a pack is loaded, so the loads have to reach textures that already have slots.
    for (const std::uint64_t hash : {0xA1u, 0xB2u, 0xC3u}) hold(hash);
    std::atomic<bool> done{false};
    std::thread renderer([&] {
        std::vector<std::uint32_t> versions, free;
        std::vector<const CachedTexture*> textures;
        std::vector<const torvid::RenderTexture*> replacements;
        std::uint32_t version = 0, mode = 0;
        while (!done) {
            // The lock count stays raised from the first use until the table is copied, and each
            // pass lowers it again before the next begins.
            cache.incrementLock();
            for (const std::uint64_t hash : {0xA1u, 0xB2u, 0xC3u}) {
                use(hash);
                cache.hasReplacement(hash);
            }
            cache.copyTable(versions, textures, replacements, free, version, mode);
            cache.decrementLock();
        }
    });
    for (int i = 0; i < 20; i++) {
        ASSERT_TRUE(load({pack}));
        // Even rounds unload and odd rounds leave the pack in place, so loads run both over an
        // empty set and over a loaded one.
        if (i % 2 == 0) cache.unloadReplacements();
    }
    done = true;
    renderer.join();
    ASSERT_TRUE(load({pack}));
    // This use queues the streams, the wait finishes them, and the next use reads the result.
    for (const std::uint64_t hash : {0xA1u, 0xB2u, 0xC3u}) use(hash);
    cache.waitForStreams();
    for (const std::uint64_t hash : {0xA1u, 0xB2u, 0xC3u}) EXPECT_TRUE(use(hash).replaced) << hash;
}

// An archive the cache must refuse, and a piece of the one line it has to print.
struct RefusedPack {
    const char* name;
    std::function<std::vector<std::uint8_t>()> zip;
    const char* line;
};

class RefusedPacks : public TextureReplacement, public testing::WithParamInterface<RefusedPack> {};

// Several of these packs have a sound a1 entry, yet it must not be available. The file must keep
// its bytes, and nothing new may appear beside it.
TEST_P(RefusedPacks, PrintOneLineAndLoadNothing) {
    const auto pack = folder / "pack.lbz";
    testbench::write_file(pack, GetParam().zip());
    const std::vector<std::uint8_t> before = testbench::read_file(pack);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(load({pack}));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find(GetParam().line), std::string::npos) << printed;
    EXPECT_TRUE(cache.replacementSources().empty());
    EXPECT_FALSE(cache.hasReplacement(0xA1));
    EXPECT_EQ(testbench::read_file(pack), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// The extra entry follows a complete pack that would load without it, so a refusal comes from that
// entry alone.
std::vector<std::uint8_t> packWith(const ZipEntry& extra) {
    std::vector<ZipEntry> entries = packEntries();
    entries.push_back(extra);
    return testbench::build_zip(entries);
}

// NulEntry passes the length 6 so that the NUL stays in the name. DatabaseNotJson spells its file
// Lumbrix.json and must still fail on the JSON, which shows that the capital did not hide the
// database.
INSTANTIATE_TEST_SUITE_P(
    Refused, RefusedPacks,
    testing::Values(
        RefusedPack{"ClimbingEntry", [] { return packWith(testbench::zip_entry("../x.png", "x")); }, "not a relative name inside the pack"},
        RefusedPack{"AbsoluteEntry", [] { return packWith(testbench::zip_entry("/abs.png", "x")); }, "not a relative name inside the pack"},
        RefusedPack{"NulEntry", [] { return packWith(testbench::zip_entry(std::string("a\0.png", 6), "x")); }, "not a relative name"},
        RefusedPack{"Bomb",
                    [] {
                        ZipEntry bomb = testbench::zip_entry("bomb.png", "x");
                        // 2 GiB declared for one byte of data. No texture names this entry, but
                        // its stated size alone refuses the pack.
                        bomb.declared_size = std::uint64_t{1} << 31;
                        return packWith(bomb);
                    },
                    "more than the limit"},
        RefusedPack{"CutShort",
                    [] {
                        std::vector<std::uint8_t> zip = testbench::build_zip(packEntries());
                        // Removes the eight bytes before the 22-byte end record. They are the tail
                        // of the directory, and the end record still describes it at full length.
                        zip.erase(zip.end() - 30, zip.end() - 22);
                        return zip;
                    },
                    "cut short"},
        RefusedPack{"NoDatabase", [] { return testbench::build_zip({testbench::zip_entry("a.png", "x")}); }, "no lumbrix.json"},
        RefusedPack{"DatabaseNotJson", [] { return testbench::build_zip({testbench::zip_entry("Lumbrix.json", "{")}); },
                    "not a JSON object"}),
    [](const testing::TestParamInfo<RefusedPack>& named) { return std::string(named.param.name); });

// A missing path does not fail the load as long as another source loads. It leaves no source
// behind, so the folder counts as the single one and replacementsFromDirectory is true.
TEST_F(TextureReplacement, AMissingSourceIsSkippedWithOneLine) {
    const auto pack = folderPack("pack", packEntries());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(load({folder / "gone.lbz", pack}));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "Unable to load the texture pack " + (folder / "gone.lbz").string() +
                           ": there is no such file or folder.\n");
    ASSERT_EQ(cache.replacementSources().size(), 1u);
    EXPECT_EQ(cache.replacementSources()[0].path, pack);
    EXPECT_TRUE(cache.replacementsFromDirectory());
}

// Index 0 is the database entry. The cache has to match its name inside the zip without regard to
// case.
TEST_F(TextureReplacement, TheDatabaseNamedInCapitalsIsFound) {
    std::vector<ZipEntry> entries = packEntries();
    entries[0].name = "LUMBRIX.JSON";
    ASSERT_TRUE(load({zipPack("caps.lbz", entries)}));
    EXPECT_TRUE(cache.hasReplacement(0xA1));
}

// Operation 1 puts the decoding off until the first use, so the load succeeds and the fault shows
// up later, on a stream.
TEST_F(TextureReplacement, ABrokenImageFailsOnceWithOneLine) {
    std::vector<ZipEntry> entries = packEntries("1");
    // The eight signature bytes of a PNG are kept and junk follows, so the image fails on its
    // contents and not on its type.
    entries[1].data = "\x89PNG\r\n\x1A\n broken";
    const auto pack = zipPack("pack.lbz", entries);
    ASSERT_TRUE(load({pack}));
    hold(0xA1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(use(0xA1).replaced);
    cache.waitForStreams();
    // This use comes after the failure and must not queue the image again. A second try would
    // print another line before the wait below returns, and the count would be 2.
    EXPECT_FALSE(use(0xA1).replaced);
    cache.waitForStreams();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find("tex/a.png"), std::string::npos) << printed;
}

}  // namespace
