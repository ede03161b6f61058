// The application's clipboard text, and its silence while a demo plays.
#include "kit/app/app_test_fixture.h"

#include <SDL.h>

namespace {

using namespace app_test;

std::string sdl_text()
{
    // SDL returns an allocated string that must be released with SDL_free; a null return is
    // treated as empty text.
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

TEST(AppClipboard, TextGoesToTheClipboardAndComesBack)
{
    use_temporary_user_data();
    TestApp app;
    app.Init();
    // The literal is split because a hex escape goes on through every hex digit after it, so
    // writing "\x9Fe" in one piece would make the e part of the escape.
    app.CopyToClipboard("Gr\xC3\xBC\xC3\x9F"
                        "e, 1 234");
    EXPECT_EQ(sdl_text(), "Gr\xC3\xBC\xC3\x9F"
                          "e, 1 234");
    EXPECT_EQ(app.GetClipboardText(), "Gr\xC3\xBC\xC3\x9F"
                                      "e, 1 234");

    // SDL_SetClipboardText returns 0 on success; text set from outside must be what the app then
    // reads.
    ASSERT_EQ(SDL_SetClipboardText("from another program"), 0);
    EXPECT_EQ(app.GetClipboardText(), "from another program");
    app.CopyToClipboard("");
    EXPECT_EQ(app.GetClipboardText(), "");
}

TEST(AppClipboard, APlayedDemoNeitherReadsNorWritesTheClipboard)
{
    use_temporary_user_data();
    TestApp app;
    app.Init();
    ASSERT_EQ(SDL_SetClipboardText("kept"), 0);
    app.mPlayingDemo = true;
    app.CopyToClipboard("from the demo");
    // While a demo plays the app reads nothing and leaves the system clipboard as it was.
    EXPECT_EQ(app.GetClipboardText(), "");
    EXPECT_EQ(sdl_text(), "kept");

    app.mDemoLoadingMode = true;  // loading a demo is not playing it
    // The same app with loading mode on reads the clipboard again.
    EXPECT_EQ(app.GetClipboardText(), "kept");
}

}  // namespace
