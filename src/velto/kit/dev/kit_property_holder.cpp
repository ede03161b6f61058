/*
 * Builds holders over a skin path's set and reads typed values through string_value. Each typed
 * read writes its default as text, and string_value pulls the property over from the other manager
 * and hands the read to the base holder. The typed read then parses the answer and records the use
 * for the live editor. The rectangle holder makes its two properties through those reads once,
 * then reads and writes them directly.
 */
#include "velto/kit/dev/kit_property_holder.h"

#include "properties/property_manager.h"
#include "properties/property_view.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/dev/visual_holders.h"
#include "velto/kit/dev/visual_holders_manager.h"

#include <optional>

namespace velto::kit {

namespace {

// The set a holder reads; an unregistered manager gives none.
properties::Properties* set_of(properties::PropertyManager* manager, const std::string& path)
{
    // Without a manager the holder gets no set, which makes every typed read answer its default.
    return manager ? manager->find_or_create_properties(path) : nullptr;
}

// The typed reads: the default written as its text, the stored text read back, the default again
// when the text does not hold enough numbers. The use is recorded for the live editor as its kind.
template <class T, class Read>
T typed_read(KitPropertyHolder& holder, const std::string& name, const T& default_value,
             const properties::PropertyValueUpdaterPtr& updater, const char* kind, Read read)
{
    if (!holder.properties())
        return default_value;
    // Example: a default point (3, 4) goes in as "3; 4". A stored "12" holds only one integer, so
    // (3, 4) comes back, while "12; 34; 56" gives (12, 34).
    const std::optional<T> value = read(holder.string_value(name, property_text(default_value), updater));
    // Recorded only while a view registry is installed, under the holder's name and the property's
    // name; offsets use the same "position" kind as points.
    if (properties::property_view_registry && holder.properties())
        properties::property_view_registry->add(holder.name(), name, properties::make_property_view(kind));
    return value ? *value : default_value;
}

}  // namespace

// The base always gets a manager, the fallback one when the given manager is null, but its set
// stays null in that case.
KitPropertyHolder::KitPropertyHolder(properties::PropertyManager* manager, const std::string& path,
                                     std::string manager_id)
    : properties::PropertyHolder(manager ? manager : fallback_property_manager(), nullptr, set_of(manager, path)),
      manager_id_(std::move(manager_id))
{}

// The stored id follows the flag even when that manager is not registered, so take_property still
// knows which side the holder belongs to.
KitPropertyHolder::KitPropertyHolder(const std::string& path, bool common)
    : KitPropertyHolder(common_or_lang_property_manager(common), path,
                        common ? common_property_manager_id : lang_property_manager_id)
{}

KitPropertyHolder::KitPropertyHolder(const std::string& path, const std::string& manager_id)
    : KitPropertyHolder(property_manager(manager_id), path, manager_id)
{}

KitPropertyHolder::~KitPropertyHolder() { manager_id_.clear(); }

void KitPropertyHolder::take_property(const std::string& name)
{
    if (!properties())
        return;
    // Only the two known ids move anything: a common holder pulls the name from the language
    // manager, and a language holder pulls it from the common one. Any other id leaves both
    // managers alone.
    if (manager_id_ == common_property_manager_id)
        move_property(this->name(), name, true);
    else if (manager_id_ == lang_property_manager_id)
        move_property(this->name(), name, false);
}

properties::Property* KitPropertyHolder::find_property(const std::string& name)
{
    take_property(name);
    return properties() ? properties()->property(name) : nullptr;
}

std::string KitPropertyHolder::string_value(const std::string& name, const std::string& default_value,
                                            const properties::PropertyValueUpdaterPtr& updater)
{
    // Every typed read passes through here, so each one moves the property before reading it.
    take_property(name);
    return properties::PropertyHolder::string_value(name, default_value, updater);
}

math::Point2<int> KitPropertyHolder::pair_value(const std::string& name, const math::Point2<int>& default_value,
                                                const properties::PropertyValueUpdaterPtr& updater)
{
    return typed_read(*this, name, default_value, updater, "position", read_point);
}

math::Dimensions2<int> KitPropertyHolder::dimensions_value(const std::string& name,
                                                           const math::Dimensions2<int>& default_value,
                                                           const properties::PropertyValueUpdaterPtr& updater)
{
    return typed_read(*this, name, default_value, updater, "dimensions", read_dimensions);
}

math::Point2<int> KitPropertyHolder::offset_value(const std::string& name, const math::Point2<int>& default_value,
                                                  const properties::PropertyValueUpdaterPtr& updater)
{
    return typed_read(*this, name, default_value, updater, "position", read_point);
}

Kit::Color KitPropertyHolder::color_value(const std::string& name, const Kit::Color& default_value,
                                          const properties::PropertyValueUpdaterPtr& updater)
{
    return typed_read(*this, name, default_value, updater, "color", read_color);
}

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, const std::string& manager_id)
    : RectanglePropertyHolderBase(path, manager_id)
{
    register_rectangle_();
}

RectanglePropertyHolder::~RectanglePropertyHolder()
{
    if (KitVisualHoldersManager* overlay = visual_holders_manager())
        overlay->unregister_holder(this);
}

void RectanglePropertyHolder::register_rectangle_()
{
    if (KitVisualHoldersManager* overlay = visual_holders_manager())
        overlay->register_holder(this);
    // These reads are for their side effect only: through string_value they move or create both
    // properties, so position() and dimensions() find them later.
    pair_value("position", math::Point2<int>(0, 0));
    dimensions_value("dimensions", math::Dimensions2<int>(50, 50));
}

math::Point2<int> RectanglePropertyHolder::position()
{
    // Read directly, with no move and no default written, so a missing or malformed property gives
    // (0, 0).
    const properties::Property* property = properties() ? properties()->property("position") : nullptr;
    const auto point = property ? read_point(property->value()) : std::nullopt;
    return point ? *point : math::Point2<int>();
}

math::Dimensions2<int> RectanglePropertyHolder::dimensions()
{
    const properties::Property* property = properties() ? properties()->property("dimensions") : nullptr;
    const auto size = property ? read_dimensions(property->value()) : std::nullopt;
    return size ? *size : math::Dimensions2<int>();
}

void RectanglePropertyHolder::store_(const std::string& name, const std::string& text)
{
    // A missing property is not created, so the set call then does nothing.
    if (properties::Property* property = properties() ? properties()->property(name) : nullptr)
        property->set_value(text);
}

void RectanglePropertyHolder::set_position(const math::Point2<int>& point) { store_("position", property_text(point)); }

void RectanglePropertyHolder::set_dimensions(const math::Dimensions2<int>& size)
{
    store_("dimensions", property_text(size));
}

}  // namespace velto::kit
