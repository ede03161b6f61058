#pragma once
// The adventure map of the game session: what the map asks of the session and its game, the
// screens it pushes (the game screen, the shop, the game menu, the adventure's end and messages),
// and the map screen as the session drives it.
#include "petalines/game/game_session.h"
#include "petalines/map/global_map_screen.h"
#include "petalines/map/map_session.h"

#include <memory>

namespace velto::petalines {

class Game;
class PlayServices;

class GameMapSession : public MapSession {
public:
    explicit GameMapSession(PlayServices& play) : play_(&play) {}

    bool has_game() override;
    bool exit_flag() override;
    void set_exit_flag(bool exit) override;
    void finish_game() override;
    User* current_user() override;
    TutorialSession& tutorial_session() override;
    StartLocationSession& start_location_session() override;

    bool new_bonus_flag() override;
    void clear_new_bonus_flag() override;
    bool has_level() override;
    std::string mode_name() override;
    const LevelsDesc& levels_desc() override;
    bool is_location_open(const std::string& location) override;
    std::int32_t location_progress(const std::string& location) override;
    void complete_location(const std::string& location) override;
    // The bonuses on sale.
    std::size_t shop_size() override;
    GameStat* game_stat() override;

    MapGameScreen make_game_screen() override;
    MapHeldScreen make_shop_screen() override;
    MapGameMenu make_game_menu_screen() override;
    MapHeldScreen make_adventure_complete_screen() override;
    MapHeldScreen make_message_screen(const std::wstring& text) override;
    // The next box of the run's saved-file boxes, which the menu shows too.
    MapHeldScreen make_saved_file_box() override;

private:
    // Throws without a game: the map is shown only with one.
    Game& game();
    PlayServices* play_;
};

// The map's session lives as long as the screen and is made before it.
struct MapSessionHolder {
    std::unique_ptr<GameMapSession> map_session;
};

class SessionMapScreen : private MapSessionHolder, public GlobalMapScreen, public SessionMap {
public:
    explicit SessionMapScreen(PlayServices& play);
    ~SessionMapScreen() override;

    math::Point2<int> map_position() const override { return GlobalMapScreen::map_position(); }
    void set_map_position(const math::Point2<int>& position) override { GlobalMapScreen::set_map_position(position); }
    // The map offers the location's level from its start.
    void set_focus_location(const std::string& location, std::int32_t index) override;
    void set_enabled_mode(const std::string& mode) override { GlobalMapScreen::set_enabled_mode(mode); }
    void show_start_location(const std::string& location, std::int32_t levels_remain) override;
    void set_root_control_disabled(bool disabled) override;
};

}  // namespace velto::petalines
