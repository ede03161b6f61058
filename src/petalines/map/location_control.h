#pragma once
// A location spot on the scrolling adventure map: the lit location picture, drawn while the
// pointer is over it (or while the map lights it from the navigator bar), with the location's
// name as tooltip; a click reports the location.
#include "kit/graphics/image.h"
#include "velto/kit/gui/control.h"

#include <boost/function.hpp>

#include <string>

namespace velto::petalines {

class LocationControl : public velto::kit::Control {
public:
    // The picture is the skin image of the path; the control takes its size.
    LocationControl(velto::kit::Control* parent, const std::string& name, const std::string& skin_path,
                    const boost::function<void()>& on_click);
    ~LocationControl() override;

    boost::shared_ptr<velto::kit::Tooltip> get_tooltip() override;
    // Every pointer event.
    void test_event(velto::kit::TestResult& result, const velto::kit::events::Event& event) override;
    void process_event(velto::kit::ProcessResult& result, const velto::kit::events::Event& event) override;
    void on_draw(Kit::Graphics* g) override;

    void set_highlighted(bool highlighted);
    bool is_highlighted() const { return highlighted_; }
    bool is_hovered() const { return hovered_; }
    const std::string& name() const { return name_; }

    void set_marked() { marked_ = true; }
    void clear_marked() { marked_ = false; }
    bool is_marked() const { return marked_; }

private:
    boost::function<void()> on_click_;
    Kit::ImagePtr image_;
    std::string name_;
    bool hovered_ = false;
    bool marked_ = false;
    bool highlighted_ = false;
};

}  // namespace velto::petalines
