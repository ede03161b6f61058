/*
 * A one-balloon hint runs as a four-state machine that on_calculate advances once per frame. First
 * the veil's alpha rises by twice the step. Then the balloon and a click handler over its content
 * appear, and the screen waits for the flag that the click sets. Finally the alpha falls back, and
 * end_hint_screen records the key and pops the screen. All state lives in _Impl_, which holds the
 * game through a GameHold that the constructor sets and that end() releases.
 */
#include "petalines/tutorial/tutorial_simple_screen.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "petalines/tutorial/detail/click_handler.h"
#include "petalines/tutorial/hint_balloon.h"
#include "petalines/tutorial/tutorial_screen_setup.h"
#include "petalines/tutorial/tutorial_session.h"

#include <boost/bind/bind.hpp>

namespace velto::petalines {

struct TutorialSimpleScreen::_Impl_ {
    _Impl_(TutorialSimpleScreen& screen, TutorialSession& session, const boost::shared_ptr<Kit::MemoryImage>& fader,
           const std::wstring& text, const math::Point2<int>& point, const std::string& hint_name, bool flip_horizontal,
           bool flip_vertical)
        : screen(screen),
          session(session),
          step(hint_step(Kit::kit_app_instance)),
          text(text),
          point(point),
          flip_horizontal(flip_horizontal),
          flip_vertical(flip_vertical),
          hint_name(hint_name),
          fader(fader),
          portrait(balloon_portrait())
    {}
    // A screen destroyed in the middle of the hint still releases the game's hold, because end()
    // runs here too.
    ~_Impl_() { end(); }

    void update();
    void show_balloon();
    void hide_balloon()
    {
        // The handler goes before the balloon so that it never outlives the balloon content it was
        // built over.
        click_handler.reset();
        balloon.reset();
    }
    void on_balloon_click() { clicked = true; }
    // Idempotent: the level's end and the screen's destruction both end the hint.
    void end()
    {
        hide_balloon();
        // Setting finished makes later updates return at once, so a lesson ended with its level
        // never fades in again.
        fader_alpha = 0;
        mode = finished;
        hold.set(false);
    }

    TutorialSimpleScreen& screen;
    TutorialSession& session;
    float step;
    std::unique_ptr<HintBalloon> balloon;
    std::wstring text;
    math::Point2<int> point;
    bool flip_horizontal, flip_vertical;
    std::string hint_name;
    boost::shared_ptr<Kit::MemoryImage> fader;
    float fader_alpha = 0;
    int mode = fading_in;
    Kit::ImagePtr portrait;
    bool clicked = false;
    std::unique_ptr<detail::ClickHandler> click_handler;
    // Declared after session, so the reference GameHold takes is already bound when it is
    // initialised.
    GameHold hold{session};
};

void TutorialSimpleScreen::_Impl_::show_balloon()
{
    // Any earlier balloon is dropped first, so a repeated call replaces it instead of keeping two.
    hide_balloon();
    auto content = make_balloon_content(portrait, text);
    // Room for the click handler's dagger.
    content->set_dimensions({content->get_dimensions().width + 23, content->get_dimensions().height});
    balloon = std::make_unique<HintBalloon>(Kit::kit_app_instance, content, point, flip_horizontal, flip_vertical, true,
                                            BalloonPlacement::simple_hint);
}

void TutorialSimpleScreen::_Impl_::update()
{
    switch (mode) {
    case fading_in:
        // With a step of 0.05 the alpha grows by 0.1 per frame and reaches 1 after ten frames; the
        // next branch clamps any overshoot.
        fader_alpha += 2 * step;
        if (fader_alpha >= 1) {
            fader_alpha = 1;
            show_balloon();
            // Created only after show_balloon, since it needs the new balloon's content; the click
            // merely sets a flag that the waiting branch reads on the next frame.
            click_handler = std::make_unique<detail::ClickHandler>(&balloon->content(),
                                                                   boost::bind(&_Impl_::on_balloon_click, this), true);
            mode = waiting;
        }
        break;
    case waiting:
        if (clicked) {
            hide_balloon();
            mode = fading_out;
        }
        // Nothing on screen changes while waiting, so this branch returns without marking the
        // control dirty.
        return;
    case fading_out:
        fader_alpha -= 2 * step;
        if (fader_alpha <= 0) {
            fader_alpha = 0;
            end_hint_screen(screen, session, hint_name.c_str());
            // Finished after the pop, so any further call does nothing and the key is recorded
            // only once.
            mode = finished;
        }
        break;
    case finished:
        return;
    default:
        throw "Unknown mode in tutorial ill flower";
    }
    // Reached only from the two fading branches, whose alpha changed this frame.
    screen.control()->mark_dirty();
}

TutorialSimpleScreen::TutorialSimpleScreen(TutorialSession& session, const boost::shared_ptr<Kit::MemoryImage>& fader,
                                           const std::wstring& text, const math::Point2<int>& point,
                                           const std::string& hint_name, bool flip_horizontal, bool flip_vertical)
    : BasicScreen(nullptr, std::string()),
      impl_(std::make_unique<_Impl_>(*this, session, fader, text, point, hint_name, flip_horizontal, flip_vertical))
{
    set_up_hint_screen(*this);
    session.clear_board_selection();
    // The game is held from construction on, before the first fade step, and stays held until
    // end() runs.
    impl_->hold.set(true);
}

TutorialSimpleScreen::~TutorialSimpleScreen() = default;

void TutorialSimpleScreen::end_with_level()
{
    impl_->end();
    control()->mark_dirty();
}

void TutorialSimpleScreen::on_calculate()
{
    BasicScreen::on_calculate();
    impl_->update();
}

// Only the veil is drawn, at the current alpha; after end() that alpha is 0.
void TutorialSimpleScreen::on_draw(Kit::Graphics* g) { draw_fader(g, impl_->fader.get(), impl_->fader_alpha); }

int TutorialSimpleScreen::mode() const { return impl_->mode; }
float TutorialSimpleScreen::fader_alpha() const { return impl_->fader_alpha; }
float TutorialSimpleScreen::step() const { return impl_->step; }
HintBalloon* TutorialSimpleScreen::balloon() const { return impl_->balloon.get(); }
velto::kit::Control* TutorialSimpleScreen::click_handler() const { return impl_->click_handler.get(); }
void TutorialSimpleScreen::set_mode_for_test(int mode) { impl_->mode = mode; }

}  // namespace velto::petalines
