// The clipboard's blocks by format, and the text it shares with SDL's clipboard.
#include "platform/win32/shell/clipboard.h"

#include "platform/win32/window_fixture.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace {

using namespace win32_test;

// Copies the bytes into a new moveable global block and hands it to the caller, who owns it unless
// the clipboard accepts it.
HGLOBAL block_of(const void* data, std::size_t bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(block), data, bytes);
    GlobalUnlock(block);
    return block;
}

// SDL returns a heap string that must go back through SDL_free. A null result becomes an empty
// string.
std::string sdl_text()
{
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

TEST_F(WindowTest, ClipboardTextFromSdlComesInEveryTextFormat)
{
    // Making a window brings up SDL's video, which SDL's clipboard needs.
    ASSERT_NE(make(), nullptr);                                          // SDL's video is up
    ASSERT_EQ(SDL_SetClipboardText("caf\xC3\xA9 \xF0\x9F\x8C\xB8"), 0);  // "café" and U+1F338
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));  // open already
    HANDLE narrow = GetClipboardData(CF_TEXT);
    ASSERT_NE(narrow, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(narrow)), "caf\xC3\xA9 \xF0\x9F\x8C\xB8");
    // CF_OEMTEXT hands back the very same block as CF_TEXT.
    EXPECT_EQ(GetClipboardData(CF_OEMTEXT), narrow);
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::wstring(static_cast<const WCHAR*>(GlobalLock(wide))), L"caf\u00E9 \U0001F338");
    EXPECT_EQ(GlobalSize(wide), 7 * sizeof(WCHAR));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(sdl_text(), "caf\xC3\xA9 \xF0\x9F\x8C\xB8");  // reading changes nothing
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);          // closed
}

TEST_F(WindowTest, ClipboardHandsTheWideTextOrElseTheNarrowTextToSdl)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    const char narrow[] = "narrow";
    HGLOBAL block = block_of(narrow, sizeof narrow);
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    // The clipboard takes one block under two formats and returns the handle both times.
    EXPECT_EQ(SetClipboardData(CF_LOCALE, block), block);  // one block under two formats
    const WCHAR wide[] = L"wide \u00FC";
    SetClipboardData(CF_UNICODETEXT, block_of(wide, sizeof wide));
    EXPECT_TRUE(CloseClipboard());
    // When both formats are set, the wide text wins and reaches SDL as UTF-8.
    EXPECT_EQ(sdl_text(), "wide \xC3\xBC");

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block_of(narrow, sizeof narrow));
    CloseClipboard();
    EXPECT_EQ(sdl_text(), "narrow");

    // Emptied and closed: the text is gone.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(sdl_text(), "");
}

TEST_F(WindowTest, ClipboardRefusesBlocksItDoesNotKnowAndCallsWhileClosed)
{
    HGLOBAL block = block_of("x", 2);
    // While the clipboard is closed, setting, emptying and closing all fail.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);  // closed
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    // GlobalFree returns null on success. After that, the freed handle locks to null and has size
    // 0.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);  // freed
    EXPECT_EQ(GlobalSize(block), 0u);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Even with the clipboard open, a handle that was freed is refused.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    CloseClipboard();
}

}  // namespace
