/*
 * Runs the first-level lesson: the player rotates one triangle of cells, is shown the chain this
 * makes, is shown the gather control and then rotates a second triangle. _Impl_ listens to the
 * board's events and counts cell moves to detect a rotation. It drives a screen-wide
 * LessonInputHandler that allows only chosen cells and, while a balloon waits, turns a click
 * inside it into on_continue. A balloon's dagger can also perform the rotation itself. Setup can
 * replace the board with cells from a file, remapping flower kinds to the level's own. While the
 * lesson runs, saving is forbidden; end undoes this, the hold, the listener and the input handler,
 * and it may be called more than once.
 */
#include "petalines/tutorial/tutorial_first_screen.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/util/buffer.h"
#include "petalines/board/game_events_listener.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/controls/board_control.h"
#include "petalines/controls/board_control_selection.h"
#include "petalines/controls/board_env.h"
#include "petalines/io/stream_file.h"
#include "petalines/tutorial/detail/lesson_input_handler.h"
#include "petalines/tutorial/fader_image.h"
#include "petalines/tutorial/hint_balloon.h"
#include "petalines/tutorial/lesson_session.h"
#include "petalines/tutorial/tutorial_keys.h"
#include "petalines/tutorial/tutorial_screen_setup.h"
#include "petalines/view/cell_skin.h"
#include "petalines/view/cell_view.h"
#include "velto/io/stream.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/buttons/image_push_button.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/bind/bind.hpp>

#include <initializer_list>
#include <stdexcept>

namespace velto::petalines {

namespace {

// Cells in the board's x, y indices. The first triangle's rotation is followed by a balloon over
// chain_cells, and the second triangle is the last one the player rotates.
const CellList first_triangle = {{4, 7}, {5, 7}, {5, 8}};
const CellList chain_cells = {{3, 8}, {4, 8}, {5, 8}};
const CellList second_triangle = {{0, 6}, {1, 6}, {0, 7}};
const char* const marker_image = "root/cell_skin/simple/selection_down";

// The board in the file when it fits the level's board exactly; false otherwise. The file is
// part of the data set: it is read through the archive layer, which finds it in the packed data
// set as well as on the disk.
bool read_tutorial_board(const std::string& path, const CellGrid& level_board, CellGrid& board)
{
    // A missing file, an empty one or one that fails to parse all give false, and the level's own
    // board is kept.
    Kit::Buffer bytes;
    if (!Kit::KitAppBase::LoadFileBytes(path, bytes) || bytes.ByteSize() == 0)
        return false;
    if (!read_stream_bytes(std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.ByteSize()),
                           [&board](io::IStream& in) { board.load(in); }))
        return false;
    // The cell count is checked as well as the sizes: a 6 by 9 board must hold 54 cells, so the
    // copy in setup can index every cell.
    return board.width() == level_board.width() && board.height() == level_board.height() &&
           board.cells().size() == static_cast<std::size_t>(board.width()) * board.height();
}

// The file's flower kind k stands for the level's k-th kind in play; other kinds stay.
CellType kind_in_play(const std::vector<CellType>& kinds, CellType kind)
{
    // Example: with kinds {2, 5, 7}, file kind 1 becomes 5, while file kind 4 stays 4 because the
    // list has no fifth entry. Kinds outside 0 .. flower_kind_count pass through unchanged.
    const auto index = static_cast<std::size_t>(kind);
    return kind >= 0 && kind < flower_kind_count && index < kinds.size() ? kinds[index] : kind;
}

}  // namespace

struct TutorialFirstScreen::_Impl_ : GameEventsListener {
    enum Mode {
        board_sliding = 0,
        fading_in_first = 1,
        first_rotation = 2,
        chain_balloon = 3,
        fading_out_chain = 4,
        settling = 5,
        fading_in_gather = 6,
        gather_balloon = 7,
        second_rotation = 8,
        fading_out_last = 9,
        finished = 10,
    };

    _Impl_(TutorialFirstScreen& screen, LessonSession& session)
        : session(session), step(hint_step(Kit::kit_app_instance)), screen(screen), portrait(balloon_portrait())
    {
        board = session.lesson_board();
        // The listener list may be null, in which case no moves are counted; skin, manager and
        // control are used without further tests.
        if (!board.skin || !board.manager || !board.control)
            throw std::logic_error("The first lesson needs a level on the board");
        if (board.listeners)
            board.listeners->add(this);
    }
    ~_Impl_() override { end(); }

    void setup(const std::string& board_file);
    // Idempotent: the level's end and the screen's destruction both end the lesson.
    void end();
    void update();
    void run_mode();
    // Counts every move the board reports in any mode; a rotation is taken as finished once three
    // have arrived since the last reset.
    void on_cell_moved(BoardManager& /*manager*/, const CellIndex& /*cell*/) override { ++moved_count; }
    void on_continue();

    void show_balloon(const std::string& text_key, const math::Point2<int>& point,
                      const boost::function<void()>& dagger_action, bool flip_horizontal);
    void hide_balloon()
    {
        dagger.reset();
        balloon.reset();
    }
    void set_click_area_on_balloon()
    {
        // The click area is the balloon content's screen rectangle: content at (300, 200) of size
        // 260 by 90 gives (300, 200, 560, 290).
        const velto::kit::Control& content = balloon->content();
        const math::Point2<int> at = content.get_absolute_position();
        const math::Dimensions2<int> size = content.get_dimensions();
        input_handler->set_click_area({at.x, at.y, at.x + size.width, at.y + size.height},
                                      boost::bind(&_Impl_::on_continue, this));
    }
    void start_blink(int x, int y)
    {
        blink_alpha = 0;
        blink_image = velto::kit::skin()->image(marker_image);
        blink_x = x;
        blink_y = y;
    }
    math::Point2<int> cell_point(const CellIndex& cell) const
    {
        // The cell's on-screen point: the skin's origin plus the view's position.
        return board.skin->origin() + board.manager->cell_views().at(cell.x, cell.y).position();
    }
    void cut_holes(const CellList& cells)
    {
        // Refilling first means only the listed cells are bright; holes from the previous step
        // vanish.
        fill_fader_image(fader);
        for (const CellIndex& cell : cells)
            cut_fader_hole_at_cell(fader, board.manager->cell_views(), *board.skin, cell);
    }
    void show_gather_control_fader()
    {
        fill_fader_image(fader);
        cut_fader_hole(fader, {0, 110}, velto::kit::skin()->image("root/tutorial/gather_ctrl_fader").get());
    }
    void rotate_first_triangle() { board.control->request_rotation(first_triangle); }
    void rotate_second_triangle() { board.control->request_rotation({{0, 7}, {1, 6}, {0, 6}}); }
    void clear_cell_sets()
    {
        input_handler->clear_select_cells();
        input_handler->clear_context_cells();
    }

    LessonSession& session;
    float step;
    Kit::MemoryImage fader;
    float fader_alpha = 0;
    int mode = board_sliding;
    LessonBoard board;
    std::unique_ptr<HintBalloon> balloon;
    int blink_x = 0, blink_y = 0;
    float blink_alpha = 0;
    float blink_rate = 2.0f;
    Kit::ImagePtr blink_image;
    TutorialFirstScreen& screen;
    Kit::ImagePtr portrait;
    std::unique_ptr<detail::LessonInputHandler> input_handler;
    std::unique_ptr<velto::kit::ImagePushButton> dagger;
    int moved_count = 0;
    bool board_file_used = false;
    GameHold hold{session};
    bool save_forbidden = false;
};

void TutorialFirstScreen::_Impl_::end()
{
    hide_balloon();
    blink_image.reset();
    fader_alpha = 0;
    // Detached before being destroyed, so the root control no longer holds it. After the first
    // call the null handler, null listeners and cleared save_forbidden make a second call change
    // nothing more.
    if (input_handler) {
        input_handler->detach();
        input_handler.reset();
    }
    if (board.listeners)
        board.listeners->remove(this);
    board = LessonBoard();
    hold.set(false);
    // Saving is allowed again only if this lesson forbade it.
    if (save_forbidden)
        session.set_save_allowed(true);
    save_forbidden = false;
    mode = finished;
}

void TutorialFirstScreen::_Impl_::setup(const std::string& board_file)
{
    velto::kit::Control* root = screen.control();
    fader.Create(root->get_dimensions().width, root->get_dimensions().height);
    // The fader starts cleared, so nothing is veiled while the board slides in; its first fill
    // happens in cut_holes.
    fader.Clear();
    // The handler spans the whole screen as a child of the root, so board input passes through it.
    input_handler = std::make_unique<detail::LessonInputHandler>(*board.control);
    input_handler->set_dimensions(root->get_dimensions());
    root->add_child(input_handler.get());
    input_handler->set_tracking(true);

    CellGrid& grid = board.manager->grid();
    CellGrid loaded;
    if (read_tutorial_board(board_file, grid, loaded)) {
        // Cell by cell: the views point into the grid's cells.
        for (std::int32_t y = 0; y < grid.height(); ++y)
            for (std::int32_t x = 0; x < grid.width(); ++x) {
                Cell cell = loaded.at(x, y);
                cell.set_kind(kind_in_play(board.kinds, cell.kind()));
                grid.set(x, y, cell);
            }
        // Images are refreshed in a second pass, after the whole grid holds the file's cells.
        for (std::int32_t y = 0; y < grid.height(); ++y)
            for (std::int32_t x = 0; x < grid.width(); ++x)
                board.manager->cell_views().at(x, y).update_image();
        board_file_used = true;
    }
}

void TutorialFirstScreen::_Impl_::show_balloon(const std::string& text_key, const math::Point2<int>& point,
                                               const boost::function<void()>& dagger_action, bool flip_horizontal)
{
    hide_balloon();
    LessonBalloonContent made = make_lesson_balloon_content(portrait, velto::kit::skin()->text(text_key));
    dagger = std::move(made.dagger);
    // Without an action the dagger gets no click handler from this code.
    if (dagger_action)
        dagger->set_on_click(dagger_action);
    // Never flipped vertically, since first_lesson placement throws for a vertically flipped
    // frame; flip_horizontal moves the balloon to the right of the point.
    balloon = std::make_unique<HintBalloon>(Kit::kit_app_instance, made.content, point, flip_horizontal, false, false,
                                            BalloonPlacement::first_lesson);
}

void TutorialFirstScreen::_Impl_::on_continue()
{
    if (mode == chain_balloon) {
        // The hold from first_rotation is lifted so the chain can be gathered while the full veil
        // fades out.
        hold.set(false);
        input_handler->clear_click_action();
        hide_balloon();
        // Filled without holes, so the whole screen is veiled as it fades.
        fill_fader_image(fader);
        mode = fading_out_chain;
        return;
    }
    // Reached from gather_balloon, whose veil is already fully opaque, so the new holes show at
    // once.
    cut_holes(second_triangle);
    show_balloon("root/tutorial/@rotate_2", cell_point({1, 6}), boost::bind(&_Impl_::rotate_second_triangle, this),
                 true);
    input_handler->set_tracking(true);
    for (const CellIndex& cell : second_triangle)
        input_handler->allow_context_cells(cell);
    input_handler->clear_click_action();
    mode = second_rotation;
    start_blink(145, 320);
}

void TutorialFirstScreen::_Impl_::update()
{
    if (blink_image) {
        // blink_rate's sign flips at 0 and 1, so with a rate of 2 the marker takes half a second
        // each way.
        blink_alpha += step * blink_rate;
        if (blink_alpha >= 1) {
            blink_alpha = 1;
            blink_rate = -blink_rate;
        } else if (blink_alpha <= 0) {
            blink_alpha = 0;
            blink_rate = -blink_rate;
        }
        screen.control()->mark_dirty();
    }
    // Only a mode set from outside, such as by set_mode_for_test, can fail this check.
    if (mode < board_sliding || mode > finished)
        throw "Unknown tutorial mode";
    run_mode();
}

void TutorialFirstScreen::_Impl_::run_mode()
{
    switch (mode) {
    case board_sliding:
        // Waits until the board has slid so that its x equals the skin's origin; cell points
        // before then would be off.
        if (board.control->get_position().x != board.skin->origin().x)
            return;
        cut_holes(first_triangle);
        mode = fading_in_first;
        break;
    case fading_in_first:
        fader_alpha += 2 * step;
        if (fader_alpha >= 1) {
            fader_alpha = 1;
            show_balloon("root/tutorial/@rotate_1", cell_point({5, 7}),
                         boost::bind(&_Impl_::rotate_first_triangle, this), false);
            for (const CellIndex& cell : first_triangle)
                input_handler->allow_select_cells(cell);
            start_blink(370, 365);
            mode = first_rotation;
        }
        break;
    case first_rotation:
        if (moved_count != 3)
            return;
        blink_image.reset();
        moved_count = 0;
        // The game is held while the chain balloon is up; on_continue lifts the hold.
        hold.set(true);
        board.control->selection().clear();
        input_handler->set_tracking(false);
        clear_cell_sets();
        cut_holes(chain_cells);
        // No dagger action here: only a click in the balloon's area, through on_continue, moves
        // on.
        show_balloon("root/tutorial/@show_chain", cell_point({4, 8}), {}, false);
        set_click_area_on_balloon();
        mode = chain_balloon;
        break;
    case chain_balloon:
    case gather_balloon:
    case finished:
        // These modes wait for on_continue or do nothing, and return without marking dirty.
        return;
    case fading_out_chain:
        fader_alpha -= 2 * step;
        if (fader_alpha <= 0) {
            fader_alpha = 0;
            mode = settling;
        }
        break;
    case settling:
        // Waits until no cells are being removed, falling or arriving, so the gathered chain has
        // fully settled.
        if (board.manager->removing_count() != 0 || board.manager->falling_count() != 0 ||
            board.manager->arriving_count() != 0)
            return;
        show_gather_control_fader();
        mode = fading_in_gather;
        break;
    case fading_in_gather:
        fader_alpha += 2 * step;
        if (fader_alpha >= 1) {
            // Flipped horizontally, so the balloon sits to the right of the gather control at the
            // left edge.
            show_balloon("root/tutorial/@show_gather_ctrl", {40, 150}, {}, true);
            fader_alpha = 1;
            set_click_area_on_balloon();
            mode = gather_balloon;
        }
        break;
    case second_rotation:
        // The move count was reset after the first rotation, so this waits for three more moves.
        if (moved_count != 3)
            return;
        blink_image.reset();
        hide_balloon();
        moved_count = 0;
        input_handler->set_tracking(false);
        clear_cell_sets();
        mode = fading_out_last;
        break;
    case fading_out_last:
        fader_alpha -= 2 * step;
        if (fader_alpha <= 0) {
            fader_alpha = 0;
            // Pops the screen and records the first_screen key, once the fade-out has finished.
            end_hint_screen(screen, session, tutorial_keys::first_screen);
            mode = finished;
        }
        break;
    }
    screen.control()->mark_dirty();
}

TutorialFirstScreen::TutorialFirstScreen(LessonSession& session, const std::string& board_file)
    : BasicScreen(nullptr, std::string()), impl_(std::make_unique<_Impl_>(*this, session))
{
    set_up_hint_screen(*this);
    impl_->setup(board_file);
    // The flag is set after the call, so end re-allows saving only if it was really forbidden.
    session.set_save_allowed(false);
    impl_->save_forbidden = true;
}

TutorialFirstScreen::~TutorialFirstScreen() = default;

void TutorialFirstScreen::end_with_level()
{
    impl_->end();
    control()->mark_dirty();
}

void TutorialFirstScreen::on_calculate()
{
    BasicScreen::on_calculate();
    impl_->update();
}

void TutorialFirstScreen::on_draw(Kit::Graphics* g)
{
    // The marker is drawn before the veil, so the veil lies over it.
    if (impl_->blink_image)
        draw_image_with_alpha(g, impl_->blink_image.get(), impl_->blink_x, impl_->blink_y, impl_->blink_alpha);
    draw_fader(g, &impl_->fader, impl_->fader_alpha);
}

// These accessors expose the lesson's state; set_mode_for_test changes the mode without any
// transition's side effects.
int TutorialFirstScreen::mode() const { return impl_->mode; }
float TutorialFirstScreen::fader_alpha() const { return impl_->fader_alpha; }
int TutorialFirstScreen::moved_count() const { return impl_->moved_count; }
bool TutorialFirstScreen::board_file_used() const { return impl_->board_file_used; }
HintBalloon* TutorialFirstScreen::balloon() const { return impl_->balloon.get(); }
velto::kit::Control* TutorialFirstScreen::dagger() const { return impl_->dagger.get(); }
detail::LessonInputHandler* TutorialFirstScreen::input_handler() const { return impl_->input_handler.get(); }
Kit::MemoryImage& TutorialFirstScreen::fader() const { return impl_->fader; }
Kit::Image* TutorialFirstScreen::blink_image() const { return impl_->blink_image.get(); }
math::Point2<int> TutorialFirstScreen::blink_position() const { return {impl_->blink_x, impl_->blink_y}; }
void TutorialFirstScreen::set_mode_for_test(int mode) { impl_->mode = mode; }

}  // namespace velto::petalines
