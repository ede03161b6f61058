#include "platform/win32/input/cursors.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// With video running, the current cursor and the display count reach SDL.
class SdlCursors : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override
    {
        SetCursor(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    static bool shown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
};

TEST_F(SdlCursors, WhetherACursorShowsFollowsTheCurrentCursorAndTheDisplayCount)
{
    // 16 x 16: one black pixel at the hot spot, the rest transparent.
    std::array<std::uint8_t, 32> and_mask, xor_mask{};
    and_mask.fill(0xFF);
    and_mask[2 * 2] = 0x7F;
    HCURSOR own = CreateCursor(nullptr, 0, 2, 16, 16, and_mask.data(), xor_mask.data());
    ASSERT_NE(own, nullptr);

    // A video driver without cursor shapes (the offscreen one) still keeps the handles working.
    SetCursor(own);
    EXPECT_EQ(GetCursor(), own);
    EXPECT_TRUE(shown());
    SetCursor(nullptr);
    EXPECT_FALSE(shown());
    SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
    EXPECT_TRUE(shown());

    while (ShowCursor(FALSE) >= 0) {
    }
    EXPECT_FALSE(shown());
    SetCursor(own);  // a new cursor does not override the count
    EXPECT_FALSE(shown());
    while (ShowCursor(TRUE) < 0) {
    }
    EXPECT_TRUE(shown());
    SetCursor(nullptr);
    EXPECT_TRUE(DestroyCursor(own));
}

}  // namespace
