// Texture maps: probing for video files, the video image and its controller, still images and
// frame images through the texture cache, replacing textures by name, and frame changes.
#include "velto/kit/a3d/model/map.h"

#include "kit/video/theora_video_image.h"
#include "kit/video/vp8_video_image.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"
#include "velto/kit/a3d/a3d_fixtures.h"
#include "velto/kit/a3d/controllers/texture_controllers.h"
#include "velto/kit/a3d/model/material.h"
#include "velto/kit/a3d/streams/factories.h"
#include "velto/kit/anim/anim_fixtures.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

using namespace velto::kit::a3d;
using namespace a3d_fixtures;
using anim_fixtures::Bytes;
using anim_fixtures::RecordReader;
using test_support::TempDir;
using test_support::write_file;

namespace {

// The comma expression registers the stream factories during static initialisation, so they exist
// before any test in this file runs; the bool itself is not read.
const bool factories_registered_for_maps = (register_factories(), true);

// Each test gets a fresh temporary folder, a CacheReset and a loader; the loader's asked list
// records every key it is asked for, and tests fill its known list with the keys it may answer.
class MapTest : public ::testing::Test {
protected:
    TempDir dir_;
    CacheReset reset_;
    CountingLoader loader_;
    // The trailing slash matters: tests compare get_folder() and the opened video path with
    // folder() followed by a file name.
    std::string folder() const { return dir_.path().string() + "/"; }
    // The folder as the texture cache hands it to the loader.
    std::string key_folder() const { return normalise_a3d_path(folder()); }
    // The one-byte content is not a real video, so only FakeVideoKinds can "open" it; without that
    // fixture the real decoder fails on it, as AVideoThatCannotBeOpened shows.
    void touch(const std::string& name) { write_file(dir_.file(name), "x"); }

    // Controllers are picked out by their dynamic type; each comparison with nullptr adds 0 or 1
    // to the count.
    int video_controllers(const Map& map) const
    {
        int n = 0;
        for (const auto& c : map.controllers())
            n += dynamic_cast<MapVideoTextureController*>(c.get()) != nullptr;
        return n;
    }
};

}  // namespace

TEST_F(MapTest, TheoraVideoIsFoundBeforeVp8)
{
    FakeVideoKinds kinds;
    touch("Wall.ogv");
    touch("Wall.ivf");
    Map map;
    map.set_name("Wall.PNG");
    map.load_texture(loader_, folder(), missing_texture_log);
    EXPECT_EQ(map.get_name(), "Wall");
    EXPECT_EQ(map.get_video_name(), "Wall.ogv");
    auto* video = dynamic_cast<FakeVideo*>(map.get_image().get());
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->format, VideoFormat::theora);
    EXPECT_EQ(video->opened, folder() + "Wall.ogv");
    EXPECT_EQ(video->play_mode_at_open, Kit::VideoImage::PlayOnce);
    EXPECT_TRUE(loader_.asked.empty()) << "a video needs no still image";
    ASSERT_EQ(video_controllers(map), 1);
    EXPECT_EQ(map.controllers().front()->mode(), velto::g::Controller::clamp);
    EXPECT_EQ(map.get_folder(), folder());
}

// Unlike Wall above, this name ends in _loop, and the video opens in Loop mode under a looping
// controller whose range here is 0 to 4.5.
TEST_F(MapTest, LoopingVp8VideoMapAndItsController)
{
    FakeVideoKinds kinds;
    touch("door_loop.ivf");
    Material material;
    material.get_second_map().set_name("door_loop");
    // The second map of a material is alpha-only by default, so its video is opened alpha-only.
    material.load_textures(loader_, folder(), missing_texture_log);
    Map& map = material.get_second_map();
    auto* video = dynamic_cast<FakeVideo*>(map.get_image().get());
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->format, VideoFormat::vp8);
    EXPECT_EQ(video->play_mode_at_open, Kit::VideoImage::Loop);
    EXPECT_TRUE(video->alpha_only_at_open) << "the second map is an alpha mask";
    ASSERT_EQ(video_controllers(map), 1);
    const auto& controller = *map.controllers().front();
    EXPECT_EQ(controller.mode(), velto::g::Controller::loop);
    EXPECT_EQ(controller.begin(), 0.0f);
    EXPECT_EQ(controller.end(), 4.5f);

    // Loading again keeps exactly one video controller.
    map.load_texture(loader_, folder(), missing_texture_log);
    EXPECT_EQ(video_controllers(map), 1);

    // The controller moves the video to the scene time itself, beyond its range and while
    // disabled.
    auto* current = dynamic_cast<FakeVideo*>(map.get_image().get());
    // The update reaches the map's controller through the material; 7.25 lies past the range end
    // of 4.5 yet reaches the video unchanged, not wrapped or clamped.
    material.update(7.25f);
    ASSERT_EQ(current->times.size(), 1u);
    EXPECT_EQ(current->times.back(), 7.25f);
    // Loading this record into the controller leaves it disabled; the update below still moves the
    // video.
    RecordReader disabled(Bytes().u16(0xFF02).u8(0).u8(0).u32(0).i32(0).f32(0).f32(1).f32(0).f32(1).str());
    map.controllers().front()->load(disabled.in);
    ASSERT_FALSE(map.controllers().front()->enabled());
    material.update(2.0f);
    EXPECT_EQ(current->times.back(), 2.0f);
}

// Without FakeVideoKinds, the real Theora image is made for the placeholder file. It cannot open,
// yet it stays the map's image, still gets its controller, and the log names the file.
TEST_F(MapTest, AVideoThatCannotBeOpenedStaysTheMapsImageAndSaysWhy)
{
    touch("clip.ogv");
    DefaultLogCapture log;
    Map map;
    map.set_name("clip");
    map.load_texture(loader_, folder(), missing_texture_log);
    EXPECT_EQ(map.get_video_name(), "clip.ogv");
    EXPECT_TRUE(dynamic_cast<Kit::TheoraVideoImage*>(map.get_image().get()));
    EXPECT_EQ(video_controllers(map), 1);
    EXPECT_NE(log.text().find("clip.ogv cannot be shown: "), std::string::npos) << log.text();
    map.update_video(1.0f);  // a video that did not open stays still
}

// Ten frames of 16 by 16; the third Picture argument, 30 + 20 f, grows with the frame number f, so
// later frames are brighter. The duration check of 10 / 30 means 30 frames a second.
TEST_F(MapTest, AVp8VideoTexturePlaysWithTheSceneTime)
{
    video_clips::write_vp8_ivf(dir_.file("screen.ivf"), 16, 16, 10, [](int f) {
        return video_clips::Picture(16, 16, static_cast<unsigned char>(30 + 20 * f), 128, 128);
    });
    Map map;
    map.set_name("screen.png");
    map.load_texture(loader_, folder(), missing_texture_log);
    auto* video = dynamic_cast<Kit::VP8VideoImage*>(map.get_image().get());
    ASSERT_TRUE(video);
    EXPECT_NEAR(video->GetDuration(), 10.0f / 30, 1e-5);
    map.update_video(0.01f);
    const std::uint32_t first = video->GetBits()[0];
    // At 0.25 s the clip is about frame 7 (0.25 × 30 = 7.5), well past the frame shown at 0.01 s.
    map.update_video(0.25f);
    const std::uint32_t later = video->GetBits()[0];
    EXPECT_GT(later & 0xFF, first & 0xFF) << "a brighter frame";
    EXPECT_EQ(later >> 24, 255u);
}

// The loader is asked with the cache key: the normalised folder plus the name lower-cased and
// without its extension, so Wall.PNG becomes wall.
TEST_F(MapTest, StillImagesComeThroughTheCache)
{
    loader_.known = {key_folder() + "wall"};
    Map map;
    map.set_name("Wall.PNG");
    map.load_texture(loader_, folder(), missing_texture_log);
    EXPECT_TRUE(map.get_video_name().empty());
    ASSERT_EQ(loader_.asked.size(), 1u);
    EXPECT_EQ(loader_.asked[0], key_folder() + "wall");
    ASSERT_TRUE(map.get_image());

    // A map without a name loads nothing, not even hidden videos named by the extension alone.
    FakeVideoKinds kinds;
    // Files named only by an extension would be found by a map that probed with an empty base
    // name.
    touch(".ogv");
    touch(".ivf");
    // Both "" and ".png" leave an empty base name.
    for (const char* name : {"", ".png"}) {
        Map bare;
        bare.set_name(name);
        bare.load_texture(loader_, folder(), missing_texture_log);
        EXPECT_FALSE(bare.get_image()) << name;
        EXPECT_TRUE(bare.get_video_name().empty()) << name;
    }
    // The count is still the one request from the first map, so neither bare map asked the loader.
    EXPECT_EQ(loader_.asked.size(), 1u);
}

// Frame names follow the same key rule: F0.png and f0.tga both become f0, so frames 0 and 2 share
// one image object. The map's image starts as frame 0.
TEST_F(MapTest, FrameImagesAndFrameChanges)
{
    loader_.known = {key_folder() + "f0", key_folder() + "f1"};
    Map map;
    map.set_name("sprite");
    for (const char* name : {"F0.png", "f1.png", "f0.tga"})
        map.add_frame(name);
    map.load_texture(loader_, folder(), missing_texture_silent);
    ASSERT_EQ(map.get_frame_images().size(), 3u);
    EXPECT_EQ(map.get_frame_images()[0], map.get_frame_images()[2]) << "one image for one key";
    EXPECT_EQ(map.get_image(), map.get_frame_images()[0]);

    map.set_frame(1);
    EXPECT_EQ(map.get_frame_index(), 1);
    EXPECT_EQ(map.get_image(), map.get_frame_images()[1]);
    ASSERT_NE(map.current_frame(), nullptr);
    // current_frame gives the frame entry as it was added, with its case and extension kept.
    EXPECT_EQ(map.current_frame()->name, "f1.png");
    EXPECT_EQ(map.current_frame_image(), map.get_frame_images()[1].get());

    // Frames beyond the table are skipped: the map keeps showing frame 1.
    for (int index : {3, 50, -1}) {
        map.set_frame(index);
        EXPECT_EQ(map.get_frame_index(), 1) << index;
        EXPECT_EQ(map.get_image(), map.get_frame_images()[1]);
    }

    // A frame index set before the images are loaded is not trusted by the renderer.
    Map unloaded;
    unloaded.add_frame("x");
    // With no images loaded, both accessors return null rather than index with 4.
    unloaded.set_frame(4);
    EXPECT_EQ(unloaded.current_frame(), nullptr);
    EXPECT_EQ(unloaded.current_frame_image(), nullptr);
}

// A name without an extension is matched against the map's base name, ignoring case. A name with
// an extension must match the whole name, ignoring case. A prefix such as wal never matches. A map
// with frames refuses set_texture and keeps its null image.
TEST_F(MapTest, SetTextureMatchesTheNameWithoutCaseOrExtension)
{
    const auto image = boost::make_shared<Kit::Image>();
    Map plain;
    plain.set_name("wall");
    EXPECT_TRUE(plain.set_texture("WALL", image));
    EXPECT_EQ(plain.get_image(), image);

    Map dotted;
    dotted.set_name("wall.x");
    EXPECT_TRUE(dotted.set_texture("WALL", image));
    EXPECT_TRUE(dotted.set_texture("Wall.X", image));
    EXPECT_FALSE(dotted.set_texture("wall.y", image));
    EXPECT_FALSE(dotted.set_texture("wal", image));

    Map framed;
    framed.set_name("wall");
    framed.add_frame("wall");
    EXPECT_FALSE(framed.set_texture("wall", image));
    EXPECT_FALSE(framed.get_image());

    // The material replaces the first map's texture only.
    Material material;
    material.get_first_map().set_name("lid");
    material.get_second_map().set_name("lid");
    // Both maps are named lid, but only the first map's image is set.
    EXPECT_TRUE(material.set_texture("LID", image));
    EXPECT_EQ(material.get_first_map().get_image(), image);
    EXPECT_FALSE(material.get_second_map().get_image());
}

// Copy assignment shares, not clones: the image pointer and the controller pointer in the copy
// equal the source's.
TEST_F(MapTest, AssignmentSharesImagesAndControllers)
{
    FakeVideoKinds kinds;
    touch("tv.ogv");
    Map source;
    source.set_name("tv");
    source.load_texture(loader_, folder(), missing_texture_log);
    Map copy;
    copy = source;
    EXPECT_EQ(copy.get_image(), source.get_image());
    EXPECT_EQ(copy.get_video_name(), "tv.ogv");
    ASSERT_EQ(copy.controllers().size(), 1u);
    EXPECT_EQ(copy.controllers().front(), source.controllers().front());
    // The estimate adds the lengths of the name tv (2) and the video name tv.ogv (6) to the 218
    // that each map counts, as the material test also shows.
    EXPECT_EQ(copy.memory_size(), 2 + 6 + 218);
}
