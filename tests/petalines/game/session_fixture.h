/*
 * SessionFolder sets up the levels folder, a profiles path inside its temporary folder, and a
 * RecordingApp bound to that path, in that member order, so the app exists before any session uses
 * it. LoggedIn adds the session on top, points the app's made_for at it, then creates, saves and
 * selects the user Ann. The app keeps one high-score table per mode, loaded on first request, and
 * keeps every map screen it makes. Tests read map() for the newest map screen and answer a pending
 * new-or-continue question through the stored callback. reread opens the saved game with a
 * separate GameSlots, apart from the session's own state.
 */
#pragma once
// A session over a profiles folder with one user logged in, whose application records the map
// screens, questions and high-score screens the session asks for and keeps its tables in the
// profiles folder.
#include "petalines/game/game_fixture.h"
#include "petalines/game/game_session.h"
#include "petalines/game/game_slots.h"
#include "petalines/scores/high_score_table.h"
#include "petalines/users/user_list.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game_fixture {

struct RecordingMap : SessionMap {
    velto::math::Point2<int> position{0, 0};
    std::vector<std::string> calls;

    // Returns the last position set, so the session reads back what it wrote.
    velto::math::Point2<int> map_position() const override { return position; }
    void set_map_position(const velto::math::Point2<int>& to) override
    {
        position = to;
        // Each call is logged as one readable line, so tests compare whole call sequences.
        calls.push_back("position " + std::to_string(to.x) + "," + std::to_string(to.y));
    }
    void set_focus_location(const std::string& location, std::int32_t index) override
    {
        calls.push_back("focus " + location + " " + std::to_string(index));
    }
    void set_enabled_mode(const std::string& mode) override { calls.push_back("mode " + mode); }
    void show_start_location(const std::string& location, std::int32_t levels_remain) override
    {
        calls.push_back("start " + location + " " + std::to_string(levels_remain));
    }
    void set_root_control_disabled(bool disabled) override { calls.push_back(disabled ? "disabled" : "enabled"); }
};

struct HighScoresShown {
    std::string mode;
    std::int32_t place;
    std::int32_t score;
};

struct RecordingApp : SessionApp {
    explicit RecordingApp(const std::string& profiles) : profiles(profiles) {}

    // Each mode's table is created and loaded on first request and reused after that, so the
    // session and the test see the same rows.
    HighScoreTable& high_scores(const std::string& mode) override
    {
        std::unique_ptr<HighScoreTable>& table = tables[mode];
        if (!table) {
            table = std::make_unique<HighScoreTable>();
            table->load(mode, high_scores_file(profiles, mode), profiles + "/no_default_scores.xml");
        }
        return *table;
    }
    boost::shared_ptr<SessionMap> make_map_screen(GameSession& session) override
    {
        // Fails the test if a map screen is requested for any session other than the one the
        // fixture built.
        EXPECT_EQ(&session, made_for);
        maps.push_back(boost::make_shared<RecordingMap>());
        return maps.back();
    }
    void push_map_screen(const boost::shared_ptr<SessionMap>& map) override { pushed.push_back(map); }
    boost::shared_ptr<void> push_new_or_continue(const boost::function<void(int)>& result) override
    {
        // The callback is kept so a test can answer the question later; questions counts how often
        // it was asked.
        answer = result;
        ++questions;
        return boost::make_shared<int>(0);
    }
    boost::shared_ptr<velto::kit::BasicScreen> make_high_scores_screen(const std::string& mode, std::int32_t place,
                                                                       std::int32_t score) override
    {
        shown.push_back({mode, place, score});
        return {};
    }

    // Returns the newest map screen made; call it only after at least one has been made.
    RecordingMap& map() { return static_cast<RecordingMap&>(*maps.back()); }

    std::string profiles;
    GameSession* made_for = nullptr;
    std::map<std::string, std::unique_ptr<HighScoreTable>> tables;
    std::vector<boost::shared_ptr<SessionMap>> maps;
    std::vector<boost::shared_ptr<SessionMap>> pushed;
    boost::function<void(int)> answer;
    int questions = 0;
    std::vector<HighScoresShown> shown;
};

struct SessionFolder {
    LevelsFolder levels;
    // Set after levels, so the profiles path lies inside the levels folder's temporary directory.
    std::string profiles = levels.temp.file("profiles");
    RecordingApp app{profiles};
};

// Ann is logged in.
struct LoggedIn : SessionFolder {
    // Built after the base class, so app and profiles are ready when the session takes them.
    GameSession session{app, profiles, levels.document};
    boost::shared_ptr<User> ann;

    LoggedIn()
    {
        // Set before Ann is created and selected, so any map screen requested during login passes
        // the check in make_map_screen.
        app.made_for = &session;
        ann = session.users().create_user("Ann");
        session.users().save_user(ann);
        session.set_current_user(ann);
    }

    std::string game_file(const std::string& mode) const { return ann->folder + "/" + mode + ".game"; }
    // The user's saved game of the mode as a fresh slot reads it; null when it cannot be read.
    std::unique_ptr<GameSlots> reread(const std::string& mode) const
    {
        auto slots = std::make_unique<GameSlots>(ann->folder, nullptr, levels.document);
        if (!slots->load(mode))
            return nullptr;
        return slots;
    }
};

}  // namespace game_fixture
