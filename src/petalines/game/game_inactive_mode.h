#pragma once
// A screen shown over the level while play pauses (the survival level's shop at its start): the
// game screen enters it and finishes it once the shown screen has closed.
#include "velto/screens/screen.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace velto::screens {
class ScreenSystem;
}

namespace velto::petalines {

class GameInactiveMode {
public:
    // The call-back may be empty.
    GameInactiveMode(const boost::shared_ptr<velto::screens::Screen>& screen, const boost::function<void()>& finished);

    // Pushes the screen as an overlay.
    void enter(velto::screens::ScreenSystem& screens);
    // Runs the call-back when there is one.
    void finish();

    const boost::shared_ptr<velto::screens::Screen>& screen() const { return screen_; }

private:
    boost::shared_ptr<velto::screens::Screen> screen_;
    boost::function<void()> finished_;
};

}  // namespace velto::petalines
