#pragma once
// The program's way in: the skin set up for the language, then the framework's logo screen, then
// the loading screen of the group "Common" drawn with the loading art of the skin, and at last the
// screen the caller names. Each step logs its name ("start_logo_screen", "start_loading_screen",
// "start_first_screen") on the default log.
//
//   velto::petalines::set_up_skin(app);
//   velto::petalines::StartScreens start(app, boost::make_shared<FirstScreen>());
//   start.start();                                    // queued: the loop shows the screens
#include "velto/screens/screen.h"

#include <boost/shared_ptr.hpp>

#include <memory>

namespace Kit {
class Graphics;
}

namespace velto::kit {
class App;
}

namespace velto::petalines {

// The skin documents of the language (the publisher document's), the resource manifest
// "xml/resource.xml" and the common skin "xml/common_skin.xml".
void set_up_skin(velto::kit::App& app);

// The loading art: black, the progress indicator's frame for the share loaded and the caption,
// from the skin's group "Loading" (loaded by the constructor). Missing art draws only black.
class LoadingArt {
public:
    LoadingArt();
    ~LoadingArt();
    void draw(Kit::Graphics* g, float progress);

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

class StartScreens {
public:
    StartScreens(velto::kit::App& app, boost::shared_ptr<velto::screens::Screen> first_screen);
    ~StartScreens();
    // Pushes the logo screen.
    void start();

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
