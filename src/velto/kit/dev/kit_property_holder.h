#pragma once
// The GUI layer's property holders: one object's typed view of the property set of its skin path
// in the common or the language property manager (property_manager_selecter.h). Every read first
// moves a property of that name that sits in the other manager into the holder's own, so a value
// always ends up in the manager of the holder that reads it.
//
// Points and sizes are read from texts of at least two integers ("12; 34", "12,34"), colours from
// at least three (alpha 255 unless given); a text that does not hold enough gives the default. A
// holder whose manager is not registered has no set and answers its defaults.
#include "kit/graphics/color.h"
#include "properties/property_holder.h"
#include "velto/kit/dev/property_value_texts.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <string>

namespace velto::kit {

class KitPropertyHolder : public properties::PropertyHolder {
public:
    // The common manager or the language manager.
    KitPropertyHolder(const std::string& path, bool common);
    KitPropertyHolder(const std::string& path, const std::string& manager_id);
    ~KitPropertyHolder() override;

    const std::string& manager_id() const { return manager_id_; }

    std::string
    string_value(const std::string& name, const std::string& default_value,
                 const properties::PropertyValueUpdaterPtr& updater = properties::PropertyValueUpdaterPtr()) override;
    using properties::PropertyHolder::bool_value;
    using properties::PropertyHolder::float_value;
    using properties::PropertyHolder::int_value;

    math::Point2<int>
    pair_value(const std::string& name, const math::Point2<int>& default_value,
               const properties::PropertyValueUpdaterPtr& updater = properties::PropertyValueUpdaterPtr());
    math::Dimensions2<int>
    dimensions_value(const std::string& name, const math::Dimensions2<int>& default_value,
                     const properties::PropertyValueUpdaterPtr& updater = properties::PropertyValueUpdaterPtr());
    math::Point2<int>
    offset_value(const std::string& name, const math::Point2<int>& default_value,
                 const properties::PropertyValueUpdaterPtr& updater = properties::PropertyValueUpdaterPtr());
    Kit::Color color_value(const std::string& name, const Kit::Color& default_value,
                           const properties::PropertyValueUpdaterPtr& updater = properties::PropertyValueUpdaterPtr());

    // Moves the property of that name into this holder's manager when it sits in the other one.
    void take_property(const std::string& name);
    // The property of that name in the holder's set or its bases, after take_property; null
    // without one.
    properties::Property* find_property(const std::string& name);

private:
    KitPropertyHolder(properties::PropertyManager* manager, const std::string& path, std::string manager_id);

    std::string manager_id_;
};

// A holder of a rectangle, its "position" and "dimensions" properties, that the live editing
// overlay can frame, hit-test and move.
class RectanglePropertyHolderBase : public KitPropertyHolder {
public:
    using KitPropertyHolder::KitPropertyHolder;

    virtual math::Point2<int> position() = 0;
    virtual math::Dimensions2<int> dimensions() = 0;
    virtual void set_position(const math::Point2<int>& point) = 0;
    virtual void set_dimensions(const math::Dimensions2<int>& size) = 0;
    // Where the overlay draws the rectangle.
    virtual math::Point2<int> screen_position() = 0;
    // Whether the overlay offers the rectangle at all.
    virtual bool is_editable() = 0;
};

// The rectangle as its two properties hold it. It creates both (position (0, 0), size (50, 50))
// when nothing provided them and stays registered with an installed overlay for its whole life.
class RectanglePropertyHolder : public RectanglePropertyHolderBase {
public:
    RectanglePropertyHolder(const std::string& path, const std::string& manager_id);
    ~RectanglePropertyHolder() override;

    // (0, 0) and (0, 0) when the property does not hold two integers.
    math::Point2<int> position() override;
    math::Dimensions2<int> dimensions() override;
    // Store "x; y" and "w; h"; the current value changes nothing.
    void set_position(const math::Point2<int>& point) override;
    void set_dimensions(const math::Dimensions2<int>& size) override;
    math::Point2<int> screen_position() override { return position(); }
    bool is_editable() override { return true; }

private:
    void register_rectangle_();
    void store_(const std::string& name, const std::string& text);
};

}  // namespace velto::kit
