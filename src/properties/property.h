#pragma once
// One named text value of a property set. A property either has its own value or forwards to a
// property of another set (its target), showing that property's value until it is given one of
// its own.
#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdlib>
#include <string>
#include <type_traits>

namespace velto::properties {

class Properties;
class PropertyHolder;

// A subscriber to the changes of a property name: told the new effective value as text.
class PropertyValueUpdaterBase {
public:
    virtual ~PropertyValueUpdaterBase() = default;
    virtual void update(const std::string& value) { (void)value; }
};
using PropertyValueUpdaterPtr = boost::shared_ptr<PropertyValueUpdaterBase>;

// The text conversions the library knows; users bring their own for other types.
inline int property_value_from_text(const std::string& text, int*) { return std::atoi(text.c_str()); }
inline float property_value_from_text(const std::string& text, float*)
{
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}
inline std::string property_value_from_text(const std::string& text, std::string*) { return text; }

// Converts the text and calls the setter. T is the setter's parameter type (int, float or a
// constant reference).
template <class T>
class PropertyValueUpdater : public PropertyValueUpdaterBase {
public:
    using value_type = std::remove_cvref_t<T>;
    using Setter = boost::function<void(T)>;
    using Converter = boost::function<value_type(const std::string&)>;

    explicit PropertyValueUpdater(Setter setter)
        : setter_(std::move(setter)),
          convert_([](const std::string& text) { return property_value_from_text(text, (value_type*)nullptr); })
    {}
    PropertyValueUpdater(Setter setter, Converter convert) : setter_(std::move(setter)), convert_(std::move(convert)) {}

    void update(const std::string& value) override
    {
        if (setter_)
            setter_(convert_(value));
    }

private:
    Setter setter_;
    Converter convert_;
};

class Property : public boost::enable_shared_from_this<Property> {
public:
    Property(std::string name, std::string value);
    ~Property();
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    const std::string& name() const { return name_; }
    // The effective value: the own value of the last property of the forwarding chain.
    const std::string& value() const;
    const std::string& own_value() const { return value_; }
    // A real change ends forwarding for good and notifies the owner's subscribers; setting the
    // current effective value does nothing.
    void set_value(const std::string& text);

    Properties* owner() const { return owner_; }
    Property* target() const { return target_.get(); }
    PropertyHolder* target_holder() const { return target_holder_; }

    void set_not_saved(bool not_saved);
    bool excluded_from_save() const { return not_saved_; }
    // Forwards to a property that is itself saved (then this one is not written).
    bool forwards_to_saved() const { return target_ && !target_->excluded_from_save(); }

    bool is_link() const { return link_; }
    void set_link(bool link) { link_ = link; }

private:
    friend class Properties;
    friend class PropertyHolder;

    // Forwards to target, registered under the holder's set (done by the holder).
    void forward_to_(Property* target, PropertyHolder* holder);
    // Ends forwarding: the registration in the target holder's set goes, the target's current
    // value becomes the own value when keep_value is set.
    void stop_forwarding_(bool keep_value);

    std::string name_;
    std::string value_;
    Properties* owner_ = nullptr;
    // Held so that a target removed from its set cannot leave this property pointing nowhere.
    boost::shared_ptr<Property> target_;
    PropertyHolder* target_holder_ = nullptr;
    bool not_saved_ = false;
    bool link_ = false;
};

using PropertyPtr = boost::shared_ptr<Property>;

}  // namespace velto::properties
