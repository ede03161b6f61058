// The delayed widget fader: the widget joins the widget manager once the delay has been counted,
// only once until stopped, and leaves it when stopped, disabled or destroyed.
#include "petalines/screens/effects/delayed_widget_fader.h"

#include "kit/widgets/widget.h"
#include "petalines/screens/effects/effects_test_support.h"

#include <gtest/gtest.h>

using velto::petalines::DelayedWidgetFader;

namespace {

// Test factory and its record. made counts every call to the factory, including calls that return
// no control. last holds the control it returned most recently.
struct Faders {
    explicit Faders(bool make = true) : make_(make) {}

    DelayedWidgetFader::Factory factory()
    {
        return [this]() -> boost::shared_ptr<velto::kit::Control> {
            ++made;
            if (!make_)
                return {};
            last = boost::make_shared<velto::kit::Control>();
            return last;
        };
    }
    // True only when a control was made and its widget is in the small app's widget manager.
    bool shown(effects_test::SmallApp& small) const
    {
        return last && small.manager.HasWidget(static_cast<Kit::Widget*>(last->get_widget()));
    }

    int made = 0;
    boost::shared_ptr<velto::kit::Control> last;

private:
    bool make_;
};

TEST(DelayedWidgetFader, ShowsTheWidgetOnceTheDelayHasPassedAndThenCountsNoMore)
{
    effects_test::SmallApp small;
    Faders faders;
    DelayedWidgetFader fader;
    fader.init(&small.app, 2.0f, faders.factory());
    // 1.0 + 0.9 = 1.9 s stays below the 2 s delay. The next 0.2 s reaches 2.1 s and makes the
    // widget.
    fader.update(1.0f);
    fader.update(0.9f);
    EXPECT_EQ(faders.made, 0);
    EXPECT_FALSE(fader.fader());
    fader.update(0.2f);
    EXPECT_EQ(faders.made, 1);
    EXPECT_TRUE(faders.shown(small));
    EXPECT_EQ(fader.fader(), faders.last);
    // Once started, further updates neither count nor call the factory again.
    for (int i = 0; i < 5; ++i)
        fader.update(5.0f);
    EXPECT_EQ(faders.made, 1) << "started: nothing more until stopped";

    // stop takes the widget out of the manager, forgets it and resets the counted time to zero.
    fader.stop();
    EXPECT_FALSE(faders.shown(small));
    EXPECT_FALSE(fader.fader());
    EXPECT_EQ(fader.elapsed(), 0);
    // After the stop, one 2.5 s update reaches the 2 s delay.
    fader.update(2.5f);
    EXPECT_EQ(faders.made, 2) << "stopped, it counts anew";
    EXPECT_TRUE(faders.shown(small));
}

// A factory that returns an empty pointer still counts as the start, so later updates do not call
// it again until stop.
TEST(DelayedWidgetFader, AFactoryWithoutAWidgetIsNotAskedAgainUntilStopped)
{
    effects_test::SmallApp small;
    Faders faders(false);
    DelayedWidgetFader fader;
    fader.init(&small.app, 1.0f, faders.factory());
    fader.update(1.5f);
    fader.update(1.5f);
    EXPECT_EQ(faders.made, 1);
    EXPECT_FALSE(fader.fader());
    fader.stop();
    // After the stop, 1.0 s equals the 1 s delay and is enough, so reaching the delay exactly
    // starts the fader.
    fader.update(1.0f);
    EXPECT_EQ(faders.made, 2);
}

// Lowering the delay to 2 s with 3 s already counted starts nothing, even on the next update at 4
// s. Raising it to 4 s lets 3 + 1 = 4 s reach it.
TEST(DelayedWidgetFader, DelayLoweredBelowTheCountedTimeStartsNothing)
{
    effects_test::SmallApp small;
    Faders faders;
    DelayedWidgetFader fader;
    fader.init(&small.app, 10.0f, faders.factory());
    fader.update(3.0f);
    fader.set_delay(2.0f);
    EXPECT_EQ(fader.elapsed(), 3.0f) << "the counted time is kept";
    fader.update(1.0f);
    EXPECT_EQ(faders.made, 0);

    fader.set_delay(4.0f);
    fader.update(1.0f);
    EXPECT_EQ(faders.made, 1) << "a delay above the counted time goes on counting";
}

// disable removes the shown widget and stops the count. Enabling again counts anew, so 1 s reaches
// the 1 s delay and makes a second widget. Leaving the block destroys the fader, which takes its
// widget out.
TEST(DelayedWidgetFader, DisablingStopsAndStopsCountingAndDestructionTakesTheWidgetOut)
{
    effects_test::SmallApp small;
    Faders faders;
    {
        DelayedWidgetFader fader;
        fader.init(&small.app, 1.0f, faders.factory());
        fader.update(1.0f);
        EXPECT_TRUE(faders.shown(small));
        fader.disable();
        EXPECT_FALSE(faders.shown(small));
        EXPECT_FALSE(fader.is_enabled());
        fader.update(5.0f);
        EXPECT_EQ(faders.made, 1);
        fader.set_enabled(true);
        fader.update(1.0f);
        EXPECT_EQ(faders.made, 2);
        EXPECT_TRUE(faders.shown(small));
    }
    EXPECT_FALSE(faders.shown(small));
}

}  // namespace
