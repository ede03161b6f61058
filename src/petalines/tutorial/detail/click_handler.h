#pragma once
// The control the hint screens lay over a balloon's content: it covers the content, carries the
// dagger button at its top right corner and hears of every left press; a press runs the action
// (with the position) when the filter lets it through. The press stays free for other controls.
#include "velto/kit/gui/buttons/image_push_button.h"
#include "velto/kit/gui/control.h"

#include <boost/function.hpp>

namespace velto::petalines::detail {

class ClickHandler : public velto::kit::Control {
public:
    using Action = boost::function<void(const math::Point2<int>& position)>;

    // within_only: only presses inside the handler run the action.
    ClickHandler(velto::kit::Control* content, const Action& action, bool within_only);
    ~ClickHandler() override;

    void test_event(velto::kit::TestResult& result, const velto::kit::events::Event& event) override;
    void process_event(velto::kit::ProcessResult& result, const velto::kit::events::Event& event) override;

    velto::kit::ImagePushButton& dagger() { return dagger_; }

private:
    Action action_;
    bool within_only_;
    velto::kit::ImagePushButton dagger_;
};

}  // namespace velto::petalines::detail
