#pragma once
// What makes a buyer's balloon clickable: a transparent control over the balloon's content, a
// top-level widget of the application's widget manager like the balloon itself, that runs its
// call-back on a select press inside it which nothing above has handled yet.
#include "velto/kit/gui/control.h"

#include <boost/function.hpp>

namespace Kit {
class WidgetManager;
}

namespace velto::kit {
class Tooltip;
}

namespace velto::petalines {

class BaloonInputHandler : public kit::Control {
public:
    // Takes the absolute place and size of the balloon's content and joins the manager (none:
    // it stays out of every manager).
    BaloonInputHandler(kit::Tooltip& balloon, const boost::function<void()>& on_click, Kit::WidgetManager* manager);
    // Leaves the widget manager.
    ~BaloonInputHandler() override;

    void test_event(kit::TestResult& result, const kit::events::Event& event) override;
    void process_event(kit::ProcessResult& result, const kit::events::Event& event) override;

private:
    boost::function<void()> on_click_;
    Kit::WidgetManager* manager_;
};

}  // namespace velto::petalines
