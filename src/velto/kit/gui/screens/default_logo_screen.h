#pragma once
// The framework's logo screen: fixed splash images ("fsdata/splash2", "fsdata/splash1"), then the
// images of the publisher's logo folder ("publisher/logo") and of the game's ("data/logo"), with
// the 3D animations of their subfolders, loaded through the group resource manager in the group
// "default_logo_screen". Files that do not load are skipped. While preload groups are still
// loading, the sequence cannot be cancelled.
#include "velto/kit/gui/screens/logo_fader_screen.h"

#include <memory>
#include <string>
#include <vector>

namespace velto::kit {

class DefaultLogoScreen : public LogoFaderScreen {
public:
    static constexpr const char* group_name = "default_logo_screen";

    DefaultLogoScreen();
    // Releases the group.
    ~DefaultLogoScreen() override;

    // Gathers the entries and asks for their loading, then the base start.
    void start() override;
    // Cancelling is allowed once every preload group is loaded.
    void on_calculate() override;
    // The next entry that loads becomes the one logo of the list.
    void add_logos() override;

    // A group to load (at level 2) while the logos show.
    void add_preload_group(const std::string& group);

    // The entries still to show, in order: images ("image:" + path) and 3D animations ("a3d:" + path).
    std::vector<std::string> entries() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
