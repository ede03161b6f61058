/*
 * Runs the bouquet-buyers lesson as a state machine: on_calculate calls _Impl_::update once a
 * frame, and each mode waits for a condition, fades the veil or reacts to a stored click. The veil
 * is a screen-sized memory image that is refilled and has holes cut in it, first over the roll,
 * later over an order and its gold. on_draw only blends it by fader_alpha, and the balloons are
 * not drawn by this screen. Clicks from the click handler are only recorded, and the next update
 * decides what they hit. The game hold is set once the buyers are ready and lifted when a balloon
 * closes or the lesson ends early.
 */
#include "petalines/tutorial/tutorial_bouquets_screen.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/tutorial/detail/click_handler.h"
#include "petalines/tutorial/fader_image.h"
#include "petalines/tutorial/hint_balloon.h"
#include "petalines/tutorial/lesson_session.h"
#include "petalines/tutorial/tutorial_keys.h"
#include "petalines/tutorial/tutorial_screen_setup.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/bind/bind.hpp>

#include <stdexcept>

namespace velto::petalines {

struct TutorialBouquetsScreen::_Impl_ {
    _Impl_(TutorialBouquetsScreen& screen, LessonSession& session)
        : screen(screen), session(session), step(hint_step(Kit::kit_app_instance)), portrait(balloon_portrait())
    {
        // update and on_first_balloon_click call through this pointer without a null test, so a
        // level without buyers is refused here.
        buyers = session.bouquets();
        if (!buyers)
            throw std::logic_error("The bouquets lesson needs a level with buyers");
    }
    ~_Impl_() { hide_balloon(); }

    void setup()
    {
        // The veil is sized from the screen control as it stands after set_up_hint_screen; the
        // hole at (611, 0) keeps the buyers' roll bright.
        const math::Dimensions2<int> size = screen.control()->get_dimensions();
        fader.Create(size.width, size.height);
        fill_fader_image(fader);
        cut_fader_hole(fader, {611, 0}, velto::kit::skin()->image("root/bouquets/roll").get());
    }
    void update();
    void on_first_balloon_click();
    void show_balloon(const std::string& text_key, const math::Point2<int>& point)
    {
        hide_balloon();
        auto content = make_balloon_content(portrait, velto::kit::skin()->text(text_key));
        // Room for the click handler's dagger.
        content->set_dimensions({content->get_dimensions().width + 23, content->get_dimensions().height});
        // Flipped vertically with bouquets_lesson placement, the balloon hangs below the point and
        // keeps its unflipped x.
        balloon = std::make_unique<HintBalloon>(Kit::kit_app_instance, content, point, false, true, false,
                                                BalloonPlacement::bouquets_lesson);
        click_handler = std::make_unique<detail::ClickHandler>(
            &balloon->content(), boost::bind(&_Impl_::on_click, this, boost::placeholders::_1), false);
    }
    void hide_balloon()
    {
        // The handler holds the address of the balloon's content, so it goes before the balloon.
        click_handler.reset();
        balloon.reset();
    }
    void cut_order_holes(velto::kit::Control& order, Kit::Image* gold, const math::Point2<int>& position)
    {
        // Refilling drops every earlier hole, the roll's included, so only the order and the gold
        // stay bright.
        fill_fader_image(fader);
        const math::Dimensions2<int> size = order.get_dimensions();
        // The order is drawn into a cleared image of its own size, so the hole takes the order's
        // drawn shape; the Graphics is scoped so drawing ends before the image is cut from.
        Kit::MemoryImage rendering;
        rendering.Create(size.width, size.height);
        rendering.Clear();
        {
            Kit::Graphics g(&rendering);
            order.draw_to(&g, 0, 0);
        }
        cut_fader_hole(fader, order.get_absolute_position(), &rendering);
        cut_fader_hole(fader, position, gold);
    }
    // False while no balloon is shown, so a click then never counts as one on the balloon.
    bool click_on_balloon() const { return balloon && balloon->content().hit_test(click_position); }
    void on_click(const math::Point2<int>& position)
    {
        clicked = true;
        click_position = position;
    }
    void close_balloon()
    {
        hold.set(false);
        hide_balloon();
        mode = fading_out;
    }
    void end()
    {
        // Unlike close_balloon there is no fade and nothing is recorded; with mode finished,
        // update returns before it would reach the nulled buyers.
        hide_balloon();
        fader_alpha = 0;
        buyers = nullptr;
        hold.set(false);
        mode = finished;
    }

    TutorialBouquetsScreen& screen;
    LessonSession& session;
    float step;
    BouquetsBuyers* buyers = nullptr;
    std::unique_ptr<HintBalloon> balloon;
    Kit::MemoryImage fader;
    float fader_alpha = 0;
    int mode = waiting_for_buyers;
    Kit::ImagePtr portrait;
    bool clicked = false;
    math::Point2<int> click_position{0, 0};
    std::unique_ptr<detail::ClickHandler> click_handler;
    GameHold hold{session};
};

void TutorialBouquetsScreen::_Impl_::on_first_balloon_click()
{
    // Cleared first, so a click that hits neither the balloon nor a buyer is dropped and the next
    // click is awaited.
    clicked = false;
    if (click_on_balloon()) {
        close_balloon();
        record_tutorial_key(session, tutorial_keys::bouquets_buers_order);
        return;
    }
    velto::kit::Control* order = nullptr;
    boost::shared_ptr<Kit::Image> gold;
    math::Point2<int> position{0, 0};
    if (!buyers->take_comb(click_position, order, gold, position) || !order)
        return;
    // The veil becomes fully opaque at once instead of fading, because its holes change under it.
    fader_alpha = 1;
    cut_order_holes(*order, gold.get(), position);
    const math::Point2<int> at = order->get_absolute_position();
    const math::Dimensions2<int> size = order->get_dimensions();
    // The point is the middle of the order's bottom edge: an order at (600, 120) of size 80 by 40
    // gives (640, 160).
    show_balloon("root/tutorial/@bouquets_buers_comb", {at.x + size.width / 2, at.y + size.height});
    mode = order_balloon;
    screen.control()->mark_dirty();
    record_tutorial_key(session, tutorial_keys::bouquets_buers_order);
    record_tutorial_key(session, tutorial_keys::bouquets_buers_comb);
}

void TutorialBouquetsScreen::_Impl_::update()
{
    // Modes that only wait return and skip the mark_dirty at the end; the fading modes break so
    // the changed veil is redrawn.
    switch (mode) {
    case waiting_for_buyers:
        if (buyers->all_buyers_ready()) {
            hold.set(true);
            mode = fading_in;
        }
        return;
    case fading_in:
        // With a step of 1/60 s the alpha gains about 0.033 a frame, so the fade takes 30 frames,
        // half a second.
        fader_alpha += 2 * step;
        if (fader_alpha >= 1) {
            fader_alpha = 1;
            show_balloon("root/tutorial/@bouquets_buers_order", {710, 360});
            mode = first_balloon;
        }
        break;
    case first_balloon:
        if (clicked)
            on_first_balloon_click();
        return;
    case order_balloon:
        if (clicked) {
            clicked = false;
            if (click_on_balloon())
                close_balloon();
        }
        return;
    case fading_out:
        fader_alpha -= 2 * step;
        if (fader_alpha <= 0) {
            fader_alpha = 0;
            end_hint_screen(screen, session, tutorial_keys::bouquets_buers_order);
            mode = finished;
        }
        break;
    case finished:
        return;
    default:
        // Reachable only through a mode set from outside, such as by set_mode_for_test.
        throw "Unknown mode in tutorial bouquets screen";
    }
    screen.control()->mark_dirty();
}

TutorialBouquetsScreen::TutorialBouquetsScreen(LessonSession& session)
    : BasicScreen(nullptr, std::string()), impl_(std::make_unique<_Impl_>(*this, session))
{
    set_up_hint_screen(*this);
    impl_->setup();
    session.clear_board_selection();
}

TutorialBouquetsScreen::~TutorialBouquetsScreen() = default;

void TutorialBouquetsScreen::end_with_level()
{
    impl_->end();
    control()->mark_dirty();
}

void TutorialBouquetsScreen::on_calculate()
{
    BasicScreen::on_calculate();
    impl_->update();
}

void TutorialBouquetsScreen::on_draw(Kit::Graphics* g) { draw_fader(g, &impl_->fader, impl_->fader_alpha); }

int TutorialBouquetsScreen::mode() const { return impl_->mode; }
float TutorialBouquetsScreen::fader_alpha() const { return impl_->fader_alpha; }
HintBalloon* TutorialBouquetsScreen::balloon() const { return impl_->balloon.get(); }
Kit::MemoryImage& TutorialBouquetsScreen::fader() const { return impl_->fader; }
// Sets the mode without the side effects of the transitions, such as the hold or the balloon.
void TutorialBouquetsScreen::set_mode_for_test(int mode) { impl_->mode = mode; }

}  // namespace velto::petalines
