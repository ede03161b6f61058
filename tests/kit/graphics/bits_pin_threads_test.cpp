// A picture whose bits another thread is reading keeps them whatever the main thread gives back,
// and gives them back once the reader lets go.
#include "kit/app/app_test_fixture.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_interface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Reader {
    const char* name;
    // Holds the picture's bits while `hold` runs, handing it the pixels it reads.
    std::function<void(Kit::MemoryImage&, const std::function<void(const std::uint32_t*)>&)> read;
};

struct GiveBack {
    const char* name;
    // Gives back the picture's bits in the way of one of the main thread's purges; `restored` are
    // the pictures the main thread restored.
    std::function<void(app_test::TestApp&, Kit::MemoryImage&, const std::vector<Kit::MemoryImage*>&)> purge;
};

TEST(BitsPin, ARestoredPictureKeepsItsBitsWhileAnotherThreadReadsThem)
{
    const Reader readers[] = {
        {"pin",
         [](Kit::MemoryImage& picture, const std::function<void(const std::uint32_t*)>& hold) {
             const Kit::BitsPin pin(picture);
             hold(pin.mBits);
         }},
        {"lock",
         [](Kit::MemoryImage& picture, const std::function<void(const std::uint32_t*)>& hold) {
             Kit::Image::Lock lock(&picture, Kit::Rect(0, 0, picture.GetWidth(), picture.GetHeight()),
                                   Kit::Image::Lock::Mode_Read);
             hold(lock.mBits);
         }},
    };
    const GiveBack giveBacks[] = {
        {"after a snapshot",
         [](app_test::TestApp& app, Kit::MemoryImage&, const std::vector<Kit::MemoryImage*>& restored) {
             app.mD3DInterface->PurgeRestoredBits(restored);
         }},
        {"idle sweeps",
         [](app_test::TestApp& app, Kit::MemoryImage&, const std::vector<Kit::MemoryImage*>&) {
             app.mD3DInterface->PurgeIdleBits();
             app.mD3DInterface->PurgeIdleBits();
         }},
        {"a purge", [](app_test::TestApp&, Kit::MemoryImage& picture,
                       const std::vector<Kit::MemoryImage*>&) { picture.PurgeBits(); }},
    };
    // Blocks of one colour, so that the compressed copy pays.
    std::vector<std::uint32_t> pixels(64 * 48);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i / 32 * 2654435761u >> 8);

    app_test::use_temporary_user_data();
    app_test::TestApp app;
    for (const Reader& reader : readers) {
        for (const GiveBack& giveBack : giveBacks) {
            SCOPED_TRACE(std::string(reader.name) + ", " + giveBack.name);
            auto picture = std::make_unique<Kit::MemoryImage>(&app);
            picture->SetBits(pixels.data(), 64, 48, true);
            picture->PurgeBits();
            ASSERT_EQ(picture->mBits, nullptr);
            Kit::RestoredBitsLog restored;
            ASSERT_NE(picture->GetBits(), nullptr);
            ASSERT_EQ(restored.images().size(), 1u);

            std::latch held(1), givenBack(1);
            std::vector<std::uint32_t> read;
            std::thread thread([&] {
                reader.read(*picture, [&](const std::uint32_t* bits) {
                    held.count_down();
                    givenBack.wait();
                    // Freed memory under the sanitizers, other pixels without them.
                    if (bits)
                        read.assign(bits, bits + pixels.size());
                });
            });
            held.wait();
            giveBack.purge(app, *picture, restored.images());
            EXPECT_NE(picture->mBits, nullptr) << "kept while read";
            givenBack.count_down();
            thread.join();
            EXPECT_EQ(read, pixels);

            // Let go: the same give-back takes them now, and they restore as they were.
            giveBack.purge(app, *picture, restored.images());
            EXPECT_EQ(picture->mBits, nullptr);
            EXPECT_EQ(std::vector<std::uint32_t>(picture->GetBits(), picture->GetBits() + pixels.size()), pixels);
        }
    }
}

}  // namespace
