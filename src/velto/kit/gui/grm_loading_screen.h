#pragma once
// What a basic screen needs of the loading screen it pushes in front of itself: the groups to
// load and the call that shows the screen when they are loaded. The loading itself and its
// progress bar belong to the derived loading screens.
#include "velto/kit/gui/basic_screen.h"

#include <boost/function.hpp>

#include <set>
#include <string>

namespace velto::kit {

class GrmLoadingScreen : public BasicScreen {
public:
    using FinishedCallback = boost::function<void()>;

    void set_groups(const std::set<std::string>& groups) { groups_ = groups; }
    const std::set<std::string>& groups() const { return groups_; }
    void set_finished_callback(const FinishedCallback& callback) { on_finished_ = callback; }
    const FinishedCallback& finished_callback() const { return on_finished_; }

private:
    FinishedCallback on_finished_;
    std::set<std::string> groups_;
};

}  // namespace velto::kit
