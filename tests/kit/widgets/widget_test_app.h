#pragma once
// Helpers of the framework widget tests: an application whose update step the test scripts,
// with a widget manager of 400 x 300 that a GuiDriver feeds, and a font of fixed advances.
#include "kit/app/kit_app_base.h"
#include "kit/text/font.h"
#include "kit/widgets/widget_manager.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <functional>

namespace widget_test {

class WidgetTestApp : public Kit::KitAppBase {
public:
    WidgetTestApp()
    {
        static test_support::TempDir data;
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        mWidth = 400;
        mHeight = 300;
        test_support::GuiDriver::set_area(*mWidgetManager, mWidth, mHeight);
    }

    // One step: the test's action, then one update of the widgets. False once the step limit
    // is reached, as the real step answers false after shut-down.
    bool UpdateAppStep(bool* updated) override
    {
        ++steps;
        if (on_step)
            on_step(steps);
        mWidgetManager->UpdateFrame();
        if (updated)
            *updated = true;
        return steps < step_limit;
    }

    std::function<void(int)> on_step;
    int steps = 0;
    int step_limit = 1000;
};

// Every character is ten pixels wide except the control characters, which the font cannot draw.
class FixedFont : public Kit::Font {
public:
    FixedFont()
    {
        mAscent = 12;
        mHeight = 16;
    }
    int StringWidth(const std::wstring& text) override
    {
        int width = 0;
        for (wchar_t c : text)
            width += c < 32 ? 0 : 10;
        return width;
    }
};

inline Kit::FontPtr fixed_font() { return boost::make_shared<FixedFont>(); }

}  // namespace widget_test
