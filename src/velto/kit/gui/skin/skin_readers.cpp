// The skin's typed readers: a property of the path overrides the skin value, and the value used
// otherwise is registered as the property's default.
#include "velto/errors/exception.h"
#include "velto/kit/a3d/render/animation_render.h"
#include "velto/kit/a3d/streams/resource_a3d.h"
#include "velto/kit/dev/kit_property_holder.h"
#include "velto/kit/gui/skin/detail/skin_impl.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/math/truncate.h"
#include "velto/text/int_list.h"
#include "velto/text/text_utils.h"
#include "velto/time/profile.h"

#include <boost/lexical_cast.hpp>

#include <optional>
#include <vector>

namespace velto::kit {

namespace {

// The skin's integer lists: at most limit numbers, one separator character after each.
std::vector<int> skin_ints(const std::wstring& text, std::size_t limit)
{
    // At most limit numbers are parsed, so a longer list is cut at that count.
    std::vector<int> values;
    parse_int_list(values, detail::narrow(text), limit);
    return values;
}

std::optional<float> to_float(const std::string& text)
{
    float value = 0;
    // The whole text must convert: "12px" and the empty text give no value.
    if (boost::conversion::try_lexical_convert(text, value))
        return value;
    return std::nullopt;
}

// "TRUE" and "True" are true; "yes" and "1" are false.
bool is_true(const std::string& text) { return to_lower_copy(text) == "true"; }

// The three steps of the pair readers: the property, else the skin's two numbers, registered.
template <class T, class Read, class Register>
T pair_reader(bool common, const std::string& path, const std::string& name, const std::wstring& skin_text, Read read,
              Register register_default)
{
    KitPropertyHolder holder(path, common);
    // A property always wins; one its reader cannot parse gives a default T and registers nothing.
    if (const properties::Property* property = holder.find_property(name)) {
        const auto value = read(property->value());
        return value ? *value : T();
    }
    // Three numbers are read so that a value with a third one is not taken as a pair: "1,2,3"
    // falls back to the default, as do one or no numbers.
    const std::vector<int> values = skin_ints(skin_text, 3);
    const T value = values.size() == 2 ? T(values[0], values[1]) : T();
    // The value registered is the one returned, so the editor starts from what the screen shows.
    register_default(holder, value);
    return value;
}

}  // namespace

math::Point2<int> Skin::position(const std::string& path)
{
    return pair_reader<math::Point2<int>>(
        impl_->common, path, "position", value_key(path, "position", L""), read_point,
        [](KitPropertyHolder& holder, const math::Point2<int>& value) { holder.pair_value("position", value); });
}

math::Point2<int> Skin::offset(const std::string& path)
{
    return pair_reader<math::Point2<int>>(
        impl_->common, path, "offset", value_key(path, "offset", L""), read_point,
        [](KitPropertyHolder& holder, const math::Point2<int>& value) { holder.offset_value("offset", value); });
}

math::Dimensions2<int> Skin::dimensions(const std::string& path)
{
    return pair_reader<math::Dimensions2<int>>(impl_->common, path, "dimensions", value_key(path, "dimensions", L""),
                                               read_dimensions,
                                               [](KitPropertyHolder& holder, const math::Dimensions2<int>& value) {
                                                   holder.dimensions_value("dimensions", value);
                                               });
}

Kit::Color Skin::color(const std::string& path)
{
    KitPropertyHolder holder(path, impl_->common);
    if (const properties::Property* property = holder.find_property("color")) {
        const auto value = read_color(property->value());
        return value ? *value : Kit::Color();
    }
    // Up to five numbers are read but only the first four are used; fewer than three leave the
    // default colour.
    const std::vector<int> values = skin_ints(value_key(path, "color", L""), 5);
    Kit::Color value;
    if (values.size() >= 3)
        value = Kit::Color(values[0], values[1], values[2], values.size() > 3 ? values[3] : 255);
    holder.color_value("color", value);
    return value;
}

bool Skin::bool_value(const std::string& path, const std::string& name, bool default_value)
{
    KitPropertyHolder holder(path, impl_->common);
    if (const properties::Property* property = holder.find_property(name))
        return is_true(property->value());
    std::string text = detail::narrow(value_key(path, name, L""));
    // An absent or empty skin value is replaced by the default as text, so the registered property
    // reads "true" or "false".
    if (text.empty())
        text = default_value ? "true" : "false";
    holder.string_value(name, text);
    return is_true(text);
}

std::string Skin::string_value(const std::string& path, const std::string& name, const std::string& default_value)
{
    KitPropertyHolder holder(path, impl_->common);
    if (const properties::Property* property = holder.find_property(name))
        return property->value();
    // The default is widened so it passes through value_key; a stored empty attribute is returned
    // empty, not as the default.
    const std::string text = detail::narrow(value_key(path, name, detail::widen(default_value)));
    holder.string_value(name, text);
    return text;
}

bool Skin::try_string(const std::string& path, const std::string& name, std::string& value)
{
    // The attribute may exist as a property or in the skin; only then is string_value read, so the
    // empty default is never substituted for a missing one.
    if (!attribute_exists(path, name))
        return false;
    value = string_value(path, name, std::string());
    return true;
}

float Skin::float_variator_(const std::string& path, const std::string& name, bool has_default, float default_value)
{
    // Times each call under this name.
    ProfileScope scope("Skin::float_variator_()");
    KitPropertyHolder holder(path, impl_->common);
    // A property that is no number throws even in the _or forms: has_default is not consulted
    // here.
    if (const properties::Property* property = holder.find_property(name)) {
        const std::optional<float> value = to_float(property->value());
        if (!value)
            report_cast_error(path, name);
        return *value;
    }
    // A missing attribute yields L"", which is no number, so it takes the default or throws like a
    // malformed value.
    std::optional<float> value = to_float(detail::narrow(value_key(path, name, L"")));
    if (!value) {
        if (!has_default)
            report_cast_error(path, name);
        value = default_value;
    }
    // The default used is registered too, so the editor shows the value in effect.
    holder.float_value(name, *value);
    return *value;
}

float Skin::float_value(const std::string& path, const std::string& name)
{
    return float_variator_(path, name, false, 0);
}

float Skin::float_value_or(const std::string& path, const std::string& name, float default_value)
{
    return float_variator_(path, name, true, default_value);
}

int Skin::int_value(const std::string& path, const std::string& name)
{
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return math::truncate_to_int32(float_variator_(path, name, false, 0));
}

int Skin::int_value_or(const std::string& path, const std::string& name, int default_value)
{
    return math::truncate_to_int32(float_variator_(path, name, true, static_cast<float>(default_value)));
}

std::string Skin::resource_path(const std::string& path) { return resource_path(path, PlaceholderMap()); }

std::string Skin::resource_path(const std::string& path, const PlaceholderMap& placeholders)
{
    // An empty attribute still yields the folder alone, such as "data/"; "img/a.png" gives
    // "data/img/a.png".
    std::string value = string_value(path, "path", std::string());
    apply_placeholders(placeholders, value);
    return resource_folder() + value;
}

Kit::ImagePtr Skin::background_image(const std::string& path, bool dont_cache)
{
    return background_image(path, PlaceholderMap(), dont_cache);
}

std::string Skin::attribute_file_(const std::string& path, const PlaceholderMap& placeholders)
{
    std::string value = string_value(path, "path", std::string());
    // Unlike resource_path, an empty attribute stays empty and placeholders are not applied.
    if (value.empty())
        return value;
    apply_placeholders(placeholders, value);
    return resource_folder() + value;
}

Kit::ImagePtr Skin::background_image(const std::string& path, const PlaceholderMap& placeholders, bool dont_cache)
{
    const std::string file = attribute_file_(path, placeholders);
    return file.empty() ? Kit::ImagePtr() : get_image(file, dont_cache);
}

boost::shared_ptr<a3d::AnimationRender> Skin::animation_render(const std::string& path)
{
    return animation_render(path, PlaceholderMap());
}

boost::shared_ptr<a3d::AnimationRender> Skin::animation_render(const std::string& path,
                                                               const PlaceholderMap& placeholders)
{
    // A new player is made on each call; with an empty attribute it holds no animation.
    boost::shared_ptr<a3d::AnimationRender> render(new a3d::AnimationRender);
    const std::string file = attribute_file_(path, placeholders);
    if (!file.empty())
        render->set_animation(get_a3d_animation_resource(file));
    return render;
}

Kit::FontPtr Skin::font_for(const std::string& path)
{
    const std::string id = string_value(path, "id", std::string());
    // An empty id returns an empty font without a lookup; a non-empty one goes through font, which
    // throws when it is not loaded.
    return id.empty() ? Kit::FontPtr() : font(id);
}

bool Skin::value_exist(const std::string& key)
{
    ProfileScope scope("Skin::value_exist()");
    // The last "@" splits the key: "root/app/@x" gives path "root/app" (the "/" before "@" is
    // dropped) and name "x".
    const std::size_t at = key.rfind('@');
    if (at == std::string::npos)
        raise_runtime_error(throw_location{"src/velto/kit/gui/Skin", __LINE__, "velto::kit::Skin::value_exist"},
                            "Invalid path at attempt to check up existence of attribute");
    // An "@" at the start gives an empty path instead of a negative length.
    const std::string path = key.substr(0, at == 0 ? 0 : at - 1);
    const std::string name = key.substr(at + 1);
    KitPropertyHolder holder(path, impl_->common);
    if (holder.find_property(name))
        return true;
    // The skin map is searched with the key as given, not as rebuilt from path and name.
    const auto found = impl_->values.find(key);
    if (found == impl_->values.end())
        return false;
    // A value found in the skin is registered as the property's default, as the typed readers do.
    holder.string_value(name, detail::narrow(found->second));
    return true;
}

bool Skin::attribute_exists(const std::string& path, const std::string& name)
{
    // Builds the "path/@name" key that value_exist splits again.
    return value_exist(path + "/@" + name);
}

}  // namespace velto::kit
