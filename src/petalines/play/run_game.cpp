#include "petalines/play/run_game.h"

#include "kit/app/app_folders.h"
#include "kit/pak/pak_interface.h"
#include "kit/util/string_util.h"
#include "petalines/app/app.h"
#include "petalines/app/data_paths.h"
#include "petalines/app/start_up.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/play/level_kinds_operations.h"
#include "petalines/play/play_services.h"
#include "petalines/screens/start/main_menu_start.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "platform/win32/windows/window.h"
#include "velto/kit/dev/kit_developer_tools.h"
#include "velto/log/log.h"

#include <exception>
#include <memory>

namespace velto::petalines {

namespace {

// The start after the application's initialisation, the main loop and the start's shut-down; the
// exit code.
int start_and_run(App& app, PlayServices& play, bool demo_to_end)
{
    if (demo_to_end && app.mPlayingDemo)
        app.mDemoRunToEnd = true;
    // Init mounts the archive of the program folder when there is one; every other name is
    // read from the disk.
    if (gPakInterface && !gPakInterface->mPakArchives.empty())
        log_line(message_log, "Archive main.pak mounted: ")
            << gPakInterface->mEntries.size() - 1 << " files" << std::endl;
    for (const std::string& name : unregistered_game_classes())
        log_line(warning_log, "No factory for ") << name << std::endl;

    int exit_code = 0;
    GameStart start(app, [&play] { return make_main_menu_screen(play.menu()); });
    // A data set that lacks what the start or the screens read (a damaged or missing data
    // folder, a cut skin or text document) ends the program with the reason on screen and in
    // the log, not in the crash handler.
    try {
        start.run();
        // Games read their levels when they first need them; a damaged document is told now.
        for (const char* mode : {"root/adventure", "root/survival"})
            LevelsDesc(mode, levels_xml_path());
        if (app.mHWnd) {
            RECT client{0, 0, 0, 0};
            GetClientRect(app.mHWnd, &client);
            log_line(message_log, "Main window ") << client.right << "x" << client.bottom << " \""
                                                  << Kit::WStringToString(app.mTitle) << "\"" << std::endl;
        }
        app.Start();
        exit_code = app.mExitCode;
    } catch (const std::exception& error) {
        report_stop(app.mHWnd, error.what(), stop_advice(error));
        exit_code = 1;
    }
    start.shut_down();
    return exit_code;
}

}  // namespace

int run_game(int quit_after_frames, bool demo_to_end)
{
    // The player's settings and progress are kept only in a folder of the player's own: without
    // one nothing that would write them is started.
    const std::string folder_problem = platform::data_folder_problem();
    if (!folder_problem.empty()) {
        report_stop(nullptr, folder_problem);
        return 1;
    }
    Kit::SetCommonAppDataSubfolder(user_data_subfolder);
    int exit_code = 0;
    // The game session outlives the application object: it saves when it goes.
    std::unique_ptr<PlayServices> play;
    {
        App app;
        install_level_kinds();
        play = std::make_unique<PlayServices>(app, profiles_dir_path(), levels_xml_path());
        app.set_quit_after_frames(quit_after_frames);
        app.set_developer_tools(std::make_unique<velto::kit::KitDeveloperTools>());
        app.mWidth = 800;
        app.mHeight = 600;
        log_line(message_log, "Petalines starting") << std::endl;
        exit_code = initialise(app) ? start_and_run(app, *play, demo_to_end) : 1;
        play->shut_down();
    }
    play.reset();
    log_line(message_log, "Petalines finished") << std::endl;
    run_exit_actions(!platform::has_display());
    return exit_code;
}

}  // namespace velto::petalines
