/*
 * Builds the skinned slider and routes its changes to a call-back. Each Slidebar takes an id from
 * the class registry and hands the shared listener to the framework slider. When the framework
 * reports a change, Listener looks up the id and calls changed_, which scales the 0..1 value to
 * percent. The _Impl_ base removes the widget from the registry and its parent when it is
 * destroyed.
 */
#include "velto/kit/gui/widgets/slide_bar.h"

#include "kit/widgets/widget_container.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/widgets/detail/skin_reading.h"
#include "velto/kit/gui/widgets/widget_registry.h"

namespace velto::kit {

namespace {

using SlidebarRegistry = WidgetRegistry<Slidebar, impl::Listener>;

SlidebarRegistry& slide_bars() { return SlidebarRegistry::instance(); }

}  // namespace

struct Slidebar::_Impl_ : RegisteredWidget<Slidebar, impl::Listener> {
    using RegisteredWidget::RegisteredWidget;

    boost::function<void(double)> on_change;
};

Slidebar::Slidebar(Kit::WidgetContainer* parent, const std::string& skin_path)
    : Slidebar(parent, skin_path, detail::current_skin().image(skin_path + "/thumb"))
{}

// The id is filed in the base initialiser, before impl_ exists; if place_from_skin or AddWidget
// throws afterwards, impl_'s destructor takes it out again.
Slidebar::Slidebar(Kit::WidgetContainer* parent, const std::string& skin_path, const Kit::ImagePtr& thumb)
    : Kit::Slider(detail::current_skin().find_image(skin_path + "/track"), thumb, slide_bars().add(this),
                  slide_bars().listener()),
      impl_(std::make_unique<_Impl_>(skin_path, parent, this))
{
    detail::place_from_skin(*this, detail::current_skin(), skin_path);
    if (parent)
        parent->AddWidget(this);
}

Slidebar::Slidebar(Kit::WidgetContainer* parent, const Kit::ImagePtr& track, const Kit::ImagePtr& thumb)
    : Kit::Slider(track, thumb, slide_bars().add(this), slide_bars().listener()),
      impl_(std::make_unique<_Impl_>(std::string(), parent, this))
{
    if (parent)
        parent->AddWidget(this);
}

Slidebar::~Slidebar() = default;

void Slidebar::set_value(float value) { SetValue(value); }

// Whole percent to the 0..1 value: 45 gives 0.45.
void Slidebar::set_percent(int percent) { SetValue(percent / 100.0); }

// A hair above the product keeps a value set in whole percent at that percent (0.29 * 100 is
// 28.999...) while real fractions are still cut off.
int Slidebar::get_percent() const { return static_cast<int>(mVal * 100 + 1e-6); }

// swap takes over the new call-back, and the old one leaves with the argument.
void Slidebar::set_on_change(boost::function<void(double)> on_change) { impl_->on_change.swap(on_change); }

const std::string& Slidebar::skin_path() const { return impl_->skin_path; }

// Scales to percent, so 0.375 reaches the call-back as 37.5; nothing is called while no call-back
// is set.
void Slidebar::changed_(double value)
{
    if (impl_->on_change)
        impl_->on_change(value * 100);
}

namespace impl {

void Listener::SliderValueChanged(int id, double value)
{
    if (Slidebar* bar = slide_bars().find(id))
        bar->changed_(value);
}

}  // namespace impl
}  // namespace velto::kit
