// What the renderer gives back: the bits of pictures loaded from files once software stops asking
// for them, while pictures the program paints itself, and pictures whose pixels changed, keep theirs.
#include "kit/renderer/renderer_fixture.h"

#include <thread>

namespace {

using renderer_test::RendererTest;

std::vector<std::uint32_t> pattern(int count)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        pixels[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    return pixels;
}

TEST_F(RendererTest, RestoredBitsAreGivenUpAgainOnceSoftwareStopsAskingForThem)
{
    const std::vector<std::uint32_t> pixels = pattern(48 * 40);
    // Blocks of one colour, so that the compressed copy pays.
    std::vector<std::uint32_t> blocks(pixels.size());
    for (std::size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = pixels[i / 64 * 64];
    Kit::MemoryImage* picture = image(48, 40, blocks, Kit::TextureFlagNo565);
    Kit::MemoryImage* canvas = solid(48, 40, 0xFF112233u, Kit::TextureFlagNo565);
    canvas->mPurgeBits = false;  // as for a picture the program paints
    Kit::MemoryImage* changed = image(48, 40, blocks, Kit::TextureFlagNo565);
    // Loaded as the resource loader loads pictures, then drawn from by software only (as a glyph
    // sheet drawn into other pictures): no texture, only its bits and its compressed copy.
    Kit::MemoryImage* source = image(48, 40, blocks);
    source->PurgeBits();
    {
        Kit::Graphics g(canvas);
        g.DrawImage(source, 0, 0);
    }
    ASSERT_NE(source->mBits, nullptr);
    {
        Kit::Graphics g(screen);
        g.DrawImage(picture, 0, 0);
        g.DrawImage(canvas, 50, 0);
        g.DrawImage(changed, 100, 0);
    }
    ASSERT_EQ(picture->mBits, nullptr) << "purged after its upload";
    ASSERT_NE(picture->GetBits(), nullptr);
    changed->GetBits()[5] = 0xFFABCDEFu;
    changed->BitsChanged();

    // Asked for before every frame: kept through many sweeps.
    for (int frame = 0; frame < 3 * Kit::D3DInterface::kBitsSweepPresents; ++frame) {
        picture->GetBits();
        renderer->Present(nullptr);
    }
    EXPECT_NE(picture->mBits, nullptr);

    // Two sweeps without a request: the first sees the last request, the second gives them up.
    for (int frame = 0; frame < 2 * Kit::D3DInterface::kBitsSweepPresents; ++frame)
        renderer->Present(nullptr);
    EXPECT_EQ(picture->mBits, nullptr);
    EXPECT_NE(picture->mCompressedBits, nullptr);
    EXPECT_EQ(source->mBits, nullptr) << "a picture only software draws from";
    EXPECT_EQ(std::vector<std::uint32_t>(source->GetBits(), source->GetBits() + blocks.size()), blocks);
    EXPECT_EQ(std::vector<std::uint32_t>(picture->GetBits(), picture->GetBits() + blocks.size()), blocks)
        << "restored as they were";
    EXPECT_NE(canvas->mBits, nullptr) << "no purge flag";
    EXPECT_NE(changed->mBits, nullptr) << "no compressed copy of the changed pixels";
    EXPECT_EQ(changed->GetBits()[5], 0xFFABCDEFu);
}

TEST_F(RendererTest, AOneOffDrawingGivesUpTheBitsItRestoredAtOnce)
{
    std::vector<std::uint32_t> blocks(48 * 40);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = 0xFF000000u | static_cast<std::uint32_t>(i / 64 * 2654435761u >> 8);
    Kit::MemoryImage* picture = image(48, 40, blocks, Kit::TextureFlagNo565);
    Kit::MemoryImage* source = image(48, 40, blocks);
    source->PurgeBits();
    Kit::MemoryImage* elsewhere = image(48, 40, blocks);
    elsewhere->PurgeBits();
    Kit::MemoryImage* canvas = solid(48, 40, 0xFF112233u, Kit::TextureFlagNo565);
    canvas->mPurgeBits = false;
    {
        Kit::Graphics g(screen);
        g.DrawImage(picture, 0, 0);
    }
    ASSERT_EQ(picture->mBits, nullptr) << "purged after its upload";
    // Restored before the drawing, and by another thread during it: not the drawing's to give up.
    ASSERT_NE(elsewhere->GetBits(), nullptr);
    Kit::MemoryImage* gone = image(48, 40, blocks);
    gone->PurgeBits();
    Kit::RestoredBitsLog restored;
    {
        Kit::Graphics g(canvas);
        g.DrawImage(source, 0, 0);
        g.DrawImage(picture, 0, 0);
        g.DrawImage(gone, 0, 0);
    }
    Kit::MemoryImage* other = image(48, 40, blocks);
    other->PurgeBits();
    std::thread([&] { EXPECT_NE(other->GetBits(), nullptr); }).join();
    // A picture deleted before the drawing's end is passed over.
    ASSERT_EQ(restored.images().size(), 3u);
    std::erase_if(images, [&](const auto& owned) { return owned.get() == gone; });

    renderer->PurgeRestoredBits(restored.images());
    EXPECT_EQ(source->mBits, nullptr);
    EXPECT_EQ(picture->mBits, nullptr);
    EXPECT_NE(elsewhere->mBits, nullptr);
    EXPECT_NE(other->mBits, nullptr);
    EXPECT_EQ(std::vector<std::uint32_t>(source->GetBits(), source->GetBits() + blocks.size()), blocks);
    EXPECT_EQ(std::vector<std::uint32_t>(picture->GetBits(), picture->GetBits() + blocks.size()), blocks);
    EXPECT_NE(canvas->mBits, nullptr) << "no purge flag";
}

TEST(RestoredBitsLog, NotesInEveryLiveLogWhateverOrderTheyEndIn)
{
    std::vector<std::uint32_t> pixels(64 * 64, 0xFF336699u);
    Kit::MemoryImage first, second;
    for (Kit::MemoryImage* picture : {&first, &second}) {
        picture->SetBits(pixels.data(), 64, 64, true);
        picture->PurgeBits();
    }
    auto outer = std::make_unique<Kit::RestoredBitsLog>();
    auto inner = std::make_unique<Kit::RestoredBitsLog>();
    first.GetBits();
    outer.reset();  // ends before the log begun inside it
    first.PurgeBits();
    first.GetBits();
    second.GetBits();
    EXPECT_EQ(inner->images(), (std::vector<Kit::MemoryImage*>{&first, &first, &second}));
    inner.reset();
    first.PurgeBits();
    first.GetBits();  // no log left to note in
}

}  // namespace
