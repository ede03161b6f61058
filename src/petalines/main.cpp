// Program entry of Petalines: the application object opens the 800 x 600 window, runs the loop
// until the window is closed and shuts down.
#include "kit/kit_app_base.h"
#include "velto/log.h"

namespace {

class PetalinesApp : public Kit::KitAppBase {
public:
    PetalinesApp()
    {
        mCompanyName = "Veltomark";
        mProductName = "Petalines";
        mTitle = L"Petalines";
        mRegKey = mCompanyName + "\\" + mProductName;
        mWidth = 800;
        mHeight = 600;
    }
};

}  // namespace

int main(int, char**)
{
    PetalinesApp app;
    velto::log_line(velto::message_log, "Petalines starting") << std::endl;
    app.Init();
    app.Start();
    velto::log_line(velto::message_log, "Petalines finished") << std::endl;
    return 0;
}
