// The kinds' services over the game's skin: the goal flights on the gather effect controller, the
// star bursts on star explosion controls and the goal counter on the goal gauge.
#include "petalines/controls/hud/covered_cells_progress_control.h"
#include "petalines/controls/hud/picture_tooltip.h"
#include "petalines/effects/effect_layers.h"
#include "petalines/effects/skin_effects.h"
#include "petalines/levels/kinds/kind_services.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/text/placeholders.h"

#include <boost/make_shared.hpp>

#include <utility>

namespace velto::petalines {

namespace {

// Adapts the goal-flight service to a gather effect controller held by shared pointer, which
// controller() hands out so that other holders keep the same controller alive.
class SkinGoalFlights : public GoalFlights {
public:
    explicit SkinGoalFlights(FlyPetalinesEffectLayer& layer)
        : controller_(boost::make_shared<GatherEffectController>(&layer))
    {
        // The layer is given only the controller's raw pointer; ownership stays with the shared
        // pointer held here and with whoever took controller().
        layer.add_visualizer(controller_.get());
    }

    void add_flight(const Kit::ImagePtr& image, const math::Point2<int>& from, const math::Point2<int>& to,
                    const math::Dimensions2<int>& size, FlightLanding landing) override
    {
        // The landing call-back is moved on to the controller rather than copied.
        controller_->add_flight(image, from, to, size, std::move(landing));
    }
    void clear() override { controller_->clear(); }
    boost::shared_ptr<Controller> controller() override { return controller_; }

private:
    boost::shared_ptr<GatherEffectController> controller_;
};

// Sparkles backed by a star explosion control made as a child of parent from the prefix and the
// number of variants; update returns whatever the control's update returns.
class SkinSparkles : public Sparkles {
public:
    SkinSparkles(kit::Control* parent, const std::string& prefix, std::int32_t variants)
        : control_(parent, prefix, variants)
    {}

    void add_explosion(const math::Point2<int>& point, std::int32_t count, std::int32_t speed, float spread,
                       std::int32_t distance) override
    {
        control_.add_explosion(point, count, speed, spread, distance);
    }
    bool update(float dt) override { return control_.update(dt); }

private:
    StarExplosionControl control_;
};

// Goal counter backed by the progress control laid out at the skin path
// "root/remove_spec_cell_progress"; hint_key_ names the skin text of its tooltip.
class SkinProgress : public SpecCellsProgress {
public:
    explicit SkinProgress(std::string hint_key)
        : control_("root/remove_spec_cell_progress"), hint_key_(std::move(hint_key))
    {}

    void set_total(std::int32_t total) override { control_.set_total(total); }
    void set_current(std::int32_t current) override { control_.set_current(current); }
    void increment() override { control_.increment(); }
    void set_icon(const Kit::ImagePtr& icon) override { control_.set_icon(icon); }
    // The screen gets a pointer to the member control, which lives exactly as long as this object.
    void attach_to(kit::Control* screen) override { screen->add_child(&control_); }
    math::Point2<int> icon_center() const override
    {
        // The icon centre is relative to the control, so the control's absolute position is added:
        // a control at (300, 20) with its icon centre at (16, 16) gives (316, 36).
        const math::Point2<int> at = control_.get_absolute_position();
        return {at.x + control_.icon_center().x, at.y + control_.icon_center().y};
    }
    math::Dimensions2<int> icon_size() const override { return control_.icon_size(); }
    void set_tooltip_icon(const Kit::ImagePtr& icon) override { tooltip_icon_ = icon; }
    // A new tooltip each time.
    void set_cells_left(std::int32_t left) override
    {
        WPlaceholderMap placeholders;
        // The hint text's "%left%" is replaced by the number of cells still to cover.
        set_placeholder(placeholders, L"%left%", left);
        const kit::Skin* skin = kit::skin();
        // Without a skin the tooltip text is empty; the picture is the icon last given to
        // set_tooltip_icon, null if none was.
        control_.set_tooltip(hud::make_picture_tooltip(
            control_, tooltip_icon_, 1.0f, skin ? skin->format_text(hint_key_, placeholders) : std::wstring()));
    }

private:
    RemoveSpecCellsProgressControl control_;
    std::string hint_key_;
    Kit::ImagePtr tooltip_icon_;
};

boost::shared_ptr<GoalFlights> make_flights(FlyPetalinesEffectLayer& layer)
{
    return boost::make_shared<SkinGoalFlights>(layer);
}

std::unique_ptr<Sparkles> make_sparkles(kit::Control* parent, const std::string& prefix, std::int32_t variants)
{
    return std::make_unique<SkinSparkles>(parent, prefix, variants);
}

std::unique_ptr<SpecCellsProgress> make_progress(const std::string& hint_key)
{
    return std::make_unique<SkinProgress>(hint_key);
}

}  // namespace

// Points the three factories of the kind services at this file's makers; each factory call builds
// a new object.
void set_skin_effects(KindServices& services)
{
    services.flights = &make_flights;
    services.sparkles = &make_sparkles;
    services.progress = &make_progress;
}

}  // namespace velto::petalines
