// Demo files (".dmo"): the input is a demo file, loaded, shown in the marker list and the jump
// keys, then replayed for a bounded number of updates.
#include "fuzz_app.h"

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    fuzz::use_scratch_user_folder();
    fuzz::FuzzApp app;
    app.mFrameTime = 10;
    app.mDemoFileName = fuzz::write_input(data, size, "input.dmo");
    std::string message;
    if (!app.LoadDemoFile(message))
        return 0;
    (void)app.DemoMarkerListItems();
    (void)app.DemoJumpTargetForTime("1:30");
    for (wchar_t key : {L'0', L'4', L'9', L'N'})
        app.DemoKeyChar(key);
    app.mPlayingDemo = true;
    for (int update = 0; update < 300 && app.mPlayingDemo && !app.mShutdown; ++update) {
        app.PlayDemoCommands();
        app.DoUpdateFrames();
    }
    return 0;
}
