/*
 * Gives the start location dialog, the tutorials and the hints their views of the game session.
 * SessionLessons finds the shown level through shown_level(), a level of the session's game whose
 * screen is built, and from it hands out the board, its selection and the buyers' panel. Each
 * lookup yields null, an empty board or nothing when there is no game, no level or no built
 * screen. SessionHints makes the tutorial and hint screens over the lessons, and
 * SessionStartLocation switches the game's level. A hint screen darkens the window with a fader
 * image in which holes are cut over what the hint points at.
 */
#include "petalines/play/session_tutorials.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/buyers/bouquets_control.h"
#include "petalines/controls/board_control.h"
#include "petalines/controls/board_control_selection.h"
#include "petalines/controls/board_env.h"
#include "petalines/game/game.h"
#include "petalines/game/game_screen_parts.h"
#include "petalines/game/game_session.h"
#include "petalines/game/level_bouquets.h"
#include "petalines/levels/level.h"
#include "petalines/screens/shop/shop_screen.h"
#include "petalines/tutorial/fader_image.h"
#include "petalines/tutorial/tutorial_bouquets_screen.h"
#include "petalines/tutorial/tutorial_first_screen.h"
#include "petalines/tutorial/tutorial_simple_screen.h"
#include "petalines/users/user.h"
#include "velto/errors/exception.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

namespace velto::petalines {

User* SessionStartLocation::current_user() { return session_->current_user().get(); }

void SessionStartLocation::switch_level(const std::string& location, std::int32_t level_index)
{
    // Without a game the switch is ignored.
    if (Game* game = session_->game())
        game->switch_level(location, level_index);
}

// The buyers' panel of the level on the screen: a click on a buyer takes the comb it ordered.
class SessionLessons::Buyers : public BouquetsBuyers {
public:
    explicit Buyers(SessionLessons& lessons) : lessons_(&lessons) {}
    bool all_buyers_ready() override
    {
        // Reports false when no panel is shown.
        BouquetsControl* panel = this->panel();
        return panel && panel->all_buyers_ready();
    }
    bool take_comb(const math::Point2<int>& point, velto::kit::Control*& order, boost::shared_ptr<Kit::Image>& gold,
                   math::Point2<int>& position) override
    {
        BouquetsControl* panel = this->panel();
        BouquetsControl::Buyer* buyer = panel ? panel->click_buyer_at(point) : nullptr;
        if (!buyer)
            return false;
        // The buyer's control stands for its order; the balloon shows what it pays.
        order = buyer;
        const BuyerBalloon* balloon = buyer->balloon();
        // When the buyer has a balloon, the balloon's picture and position are used instead of the
        // buyer's own.
        gold = balloon ? balloon->picture : buyer->picture();
        position = balloon ? balloon->position : buyer->get_absolute_position();
        return true;
    }

private:
    // Looked up again on each call, so a level change or a screen teardown is seen at once; a
    // level whose bouquets control is not a LevelBouquetsControl gives no panel.
    BouquetsControl* panel() const
    {
        Level* level = lessons_->shown_level();
        auto* bouquets = level ? dynamic_cast<LevelBouquetsControl*>(level->bouquets_control()) : nullptr;
        return bouquets ? &bouquets->control() : nullptr;
    }

    SessionLessons* lessons_;
};

// The buyers view points back at this object, which owns it, so it never outlives the lessons.
SessionLessons::SessionLessons(GameSession& session) : session_(&session), buyers_(std::make_unique<Buyers>(*this)) {}

SessionLessons::~SessionLessons() = default;

User* SessionLessons::current_user() { return session_->current_user().get(); }

Level* SessionLessons::shown_level() const
{
    Game* game = session_->game();
    Level* level = game ? game->level() : nullptr;
    // A level whose screen is not built yet counts as none.
    return level && level->screen_built() ? level : nullptr;
}

void SessionLessons::set_tutorial_active(bool active)
{
    if (Game* game = session_->game()) {
        if (active)
            game->set_tutorial_active();
        else
            game->clear_tutorial_active();
    }
}

void SessionLessons::clear_board_selection()
{
    Level* level = shown_level();
    if (auto* control = level ? dynamic_cast<BoardControl*>(level->board_control()) : nullptr)
        control->selection().clear();
}

void SessionLessons::set_save_allowed(bool allowed)
{
    if (Game* game = session_->game())
        game->set_save_allowed(allowed);
}

LessonBoard SessionLessons::lesson_board()
{
    LessonBoard board;
    Level* level = shown_level();
    // Without a shown level the board comes back with LessonBoard's default members.
    if (!level)
        return board;
    board.skin = &level->cell_skin();
    board.manager = dynamic_cast<GameBoardManager*>(level->board_manager());
    board.control = dynamic_cast<BoardControl*>(level->board_control());
    // The game exists here because shown_level found a level in it.
    board.listeners = &session_->game()->listeners();
    // The generator fills board.kinds through the parameter.
    level->generator().kinds(board.kinds);
    return board;
}

BouquetsBuyers* SessionLessons::bouquets() { return shown_level() ? buyers_.get() : nullptr; }

const User& SessionHints::current_user()
{
    const boost::shared_ptr<User>& user = session_->current_user();
    if (!user)
        throw velto::Exception("No user is logged in");
    return *user;
}

ScreenPtr SessionHints::make_first_tutorial() { return boost::make_shared<TutorialFirstScreen>(*lessons_); }

ScreenPtr SessionHints::make_bouquets_tutorial() { return boost::make_shared<TutorialBouquetsScreen>(*lessons_); }

ScreenPtr SessionHints::make_hint_screen(const HintRequest& hint)
{
    auto fader = boost::make_shared<Kit::MemoryImage>();
    const std::pair<int, int> window = kit::screen_size();
    // The fader is the size of the window, so its holes line up with window coordinates.
    fader->Create(window.first, window.second);
    fill_fader_image(*fader);
    if (velto::kit::Control* control = hint.balloon_control) {
        // The control's own picture is the mask: the hole follows what it shows.
        Kit::MemoryImage balloon;
        // The control is drawn at the origin of a cleared image of its own size, and the hole is
        // cut at the control's absolute position.
        balloon.Create(control->get_dimensions().width, control->get_dimensions().height);
        balloon.Clear();
        Kit::Graphics graphics(&balloon);
        control->draw_to(&graphics, 0, 0);
        cut_fader_hole(*fader, control->get_absolute_position(), &balloon);
    }
    if (hint.picture)
        cut_fader_hole(*fader, hint.picture_position, hint.picture.get());
    Game* game = session_->game();
    Level* level = game ? game->level() : nullptr;
    auto* parts = game ? dynamic_cast<GameScreenParts*>(&game->screen_parts()) : nullptr;
    // Cell holes need the level, the game's screen parts as GameScreenParts, and their cell views;
    // without any of these the cells are skipped.
    if (level && parts && parts->cell_views())
        for (const CellIndex& cell : hint.cells)
            cut_fader_hole_at_cell(*fader, *parts->cell_views(), level->cell_skin(), cell);
    if (!hint.hole_image.empty())
        cut_fader_hole(*fader, hint.hole_position, kit::skin()->image(hint.hole_image).get());
    std::wstring text = kit::skin()->text(hint.text_path);
    // The skin's text for the hint gets its placeholders filled before the screen shows it.
    apply_placeholders(hint.placeholders, text);
    return boost::make_shared<TutorialSimpleScreen>(*lessons_, fader, text, hint.point, hint.flag, hint.flip_horizontal,
                                                    hint.flip_vertical);
}

ScreenPtr SessionHints::make_shop_screen()
{
    // With no shop set, an empty pointer is returned instead of a screen.
    if (!shop_)
        return {};
    return boost::make_shared<ShopScreen>(*shop_);
}

}  // namespace velto::petalines
