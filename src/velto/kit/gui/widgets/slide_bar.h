#pragma once
// The GUI layer's slider: a framework slider of a thumb and a track image from the skin that
// reports its value in percent through a call-back. The slide bar registry routes the
// framework's slider notifications to it.
#include "kit/graphics/image.h"
#include "kit/widgets/slider.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

namespace Kit {
class WidgetContainer;
}

namespace velto::kit {

namespace impl {
class Listener;
}

class Slidebar : public Kit::Slider {
public:
    // The thumb image is required: a skin without it raises "Image resource not found: %s".
    Slidebar(Kit::WidgetContainer* parent, const std::string& skin_path);
    // From the two images, with no skin and no size.
    Slidebar(Kit::WidgetContainer* parent, const Kit::ImagePtr& track, const Kit::ImagePtr& thumb);
    // Leaves the registry and the parent.
    ~Slidebar() override;

    // 0..1, clamped; no call-back.
    void set_value(float value);
    void set_percent(int percent);
    // The value in percent, truncated.
    int get_percent() const;
    // Called with the value in percent (0 to 100) when the player moves the slider.
    void set_on_change(boost::function<void(double)> on_change);
    const std::string& skin_path() const;

private:
    friend class impl::Listener;
    // The thumb is read first, so a missing one leaves nothing registered.
    Slidebar(Kit::WidgetContainer* parent, const std::string& skin_path, const Kit::ImagePtr& thumb);
    void changed_(double value);

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

namespace impl {

// The one listener of every slide bar: finds the slide bar by the slider id; an id no longer
// filed is ignored.
class Listener : public Kit::SliderListener {
public:
    void SliderValueChanged(int id, double value) override;
};

}  // namespace impl
}  // namespace velto::kit
