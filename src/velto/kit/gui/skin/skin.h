#pragma once
// The skin: the layout and style of every screen (positions, sizes, colours, image and font ids,
// image and 3D animation paths, numbers and flags) read from an XML document and addressed by keys, and the front
// of the language texts through which every text shown to the player is read.
//
// Keys. The document is flattened into one map: an attribute A of an element N inside the
// elements S ("root/app") is found under "root/app/N/@A", the text of an element under the path
// of the elements holding it ("root/app/title"); an attribute of the outermost element gets a key
// that starts with "/". A later element with the same key wins. Callers address a value by a path
// and an attribute name; screens and controls append their "/" suffixes to their own paths.
//
// Overrides. Every typed reader first asks the live property set of the path (the common
// property manager for the common skin, the language manager for the current one) and takes a
// property of that name when there is one; otherwise it reads the skin and registers the value it
// used there as the property's default, so the live editor can show and change it. Registering
// is no edit: it never makes a properties file need a save.
//
// Two skins exist at a time, the current one (per language, with the resource manifests) and
// the common one (shared by all languages). A document that cannot be parsed throws
// std::runtime_error naming the file, the line and the parser's text; a missing one is empty.
#include "kit/graphics/color.h"
#include "kit/graphics/image.h"
#include "kit/text/font.h"
#include "velto/kit/text/language.h"
#include "velto/kit/text/language_text.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"
#include "velto/text/placeholders.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Kit {
class ResourceManager;
}

namespace velto::kit {

namespace a3d {
class Animation;
class AnimationRender;
}  // namespace a3d

class AnimationData;
using AnimationDataPtr = boost::shared_ptr<AnimationData>;

class Skin {
public:
    // The current skin: parses the resource manifests (resource_definitions_file, then the
    // language's one, whose absence is no error) and reads the skin file (an empty name reads
    // nothing).
    Skin(Kit::ResourceManager* resources, const std::string& skin_file, const std::string& language);
    // The common skin when common is set: the document only.
    Skin(Kit::ResourceManager* resources, const std::string& document_file, const std::string& language, bool common);
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    bool is_common() const;
    // The flattened document.
    const std::map<std::string, std::wstring>& values() const;

    // Texts of the current language texts; paths name an element or, with "/@name", an attribute.
    std::wstring text(const std::string& path) const;
    // The text with every occurrence of every key replaced by its value.
    std::wstring format_text(const std::string& path, const WPlaceholderMap& placeholders) const;
    bool text_exists(const std::string& path) const;
    bool text_attribute_exists(const std::string& path, const std::string& name) const;
    void set_text(const std::string& path, const std::wstring& text);
    void remove_text(const std::string& path);
    void remove_text_attribute(const std::string& path, const std::string& name);
    void add_text_listener(LanguageText::Listener* listener);
    void remove_text_listener(LanguageText::Listener* listener);
    // Reads the texts' file again when it changed on the disk, unless the texts are frozen.
    void refresh_texts();
    // Stops looking at the texts' file.
    void freeze_texts();

    // Resource groups of the manifests. A group that fails to load throws its error text (also
    // written to the error log). In skin mode nothing is loaded.
    void load_resources(const std::string& group);
    void unload_resources(const std::string& group);

    // Manifest resources by id: image and font throw when absent, the find forms answer empty.
    // Only loaded resources count, except in skin mode, where a missing one is loaded first.
    Kit::ImagePtr image(const std::string& id);
    Kit::FontPtr font(const std::string& id);
    Kit::ImagePtr find_image(const std::string& id);
    Kit::FontPtr find_font(const std::string& id);

    // Images by file name through the application, the language's copy first. The result, also an
    // empty one, is cached under the name unless dont_cache is set.
    Kit::ImagePtr get_image(const std::string& name, bool dont_cache = false);
    // 3D animations by file name through the group resource manager, the language's copy first;
    // cached as get_image caches.
    boost::shared_ptr<a3d::Animation> get_a3d_animation(const std::string& name, bool dont_cache = false);
    // Images of the group resource manager by path, cached under the normalised path when found.
    Kit::ImagePtr image_by_path(const std::string& path, bool dont_cache = false);
    void clear_image_cache();
    void clear_path_cache();
    void clear_a3d_cache();

    // Frame tables: the image's "_anim.dat" companion when there is one, else its grid.
    AnimationDataPtr image_animation_data(const Kit::ImagePtr& image, bool dont_cache = false);
    AnimationDataPtr named_animation_data(const std::string& name, bool dont_cache = false);
    AnimationDataPtr grid_animation_data(const std::string& name, const math::Dimensions2<int>& image_size,
                                         const math::Dimensions2<int>& grid, bool dont_cache = false);

    // The attributes "position", "offset", "dimensions" and "color" of the path: two integers
    // ((0, 0) otherwise); a colour of at least three (alpha 255 unless a fourth is given; opaque
    // black otherwise). Numbers are separated by one character: "10,20" and "10; 20" are (10, 20),
    // "10 20" is (10, 0).
    math::Point2<int> position(const std::string& path);
    math::Point2<int> offset(const std::string& path);
    math::Dimensions2<int> dimensions(const std::string& path);
    Kit::Color color(const std::string& path);
    // True exactly for the text "true" in any letter case; a missing value gives the default.
    bool bool_value(const std::string& path, const std::string& name, bool default_value);
    std::string string_value(const std::string& path, const std::string& name, const std::string& default_value);
    // True, with the value, when the attribute exists.
    bool try_string(const std::string& path, const std::string& name, std::string& value);
    // The whole text as a number; a value that is no number throws (see report_cast_error), or
    // gives the default in the _or forms. A property that is no number throws in every form.
    float float_value(const std::string& path, const std::string& name);
    float float_value_or(const std::string& path, const std::string& name, float default_value);
    // The float truncated toward zero; beyond the int range (and NaN), INT32_MIN as x86 converts.
    int int_value(const std::string& path, const std::string& name);
    int int_value_or(const std::string& path, const std::string& name, int default_value);

    // The "path" attribute with the placeholders filled in, after resource_folder ("data/").
    std::string resource_path(const std::string& path);
    std::string resource_path(const std::string& path, const PlaceholderMap& placeholders);
    // get_image of resource_path; empty when the attribute is.
    Kit::ImagePtr background_image(const std::string& path, bool dont_cache = false);
    Kit::ImagePtr background_image(const std::string& path, const PlaceholderMap& placeholders,
                                   bool dont_cache = false);
    // A new player, holding the 3D animation of resource_path from the group resource manager when
    // the attribute is not empty. The a3d cache is not used: the manager shares the scene itself.
    boost::shared_ptr<a3d::AnimationRender> animation_render(const std::string& path);
    boost::shared_ptr<a3d::AnimationRender> animation_render(const std::string& path,
                                                             const PlaceholderMap& placeholders);
    // The font of the "id" attribute; empty when the attribute is, throws when it is not loaded.
    Kit::FontPtr font_for(const std::string& path);

    // Whether the value of the key ("path/@name") exists as a property or in the skin; a key
    // without "@" throws.
    bool value_exist(const std::string& key);
    bool attribute_exists(const std::string& path, const std::string& name);
    // The skin's own value of path + "/@" + name, without looking at properties.
    std::wstring value_key(const std::string& path, const std::string& name, const std::wstring& default_value) const;

private:
    // resource_path, but empty when the "path" attribute is.
    std::string attribute_file_(const std::string& path, const PlaceholderMap& placeholders);
    float float_variator_(const std::string& path, const std::string& name, bool has_default, float default_value);

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

// File settings, read when the skins are created. The language is the GUI layer's language code
// (velto/kit/text/language.h).
void set_skin_file(const std::string& name);
void set_common_skin_file(const std::string& name);
void set_language_text_file(const std::string& name);
void set_resource_definitions_file(const std::string& name);           // default "properties/resources.xml"
void set_language_resource_definitions_file(const std::string& name);  // default: derived, see language_file_name
// Appends "/" when missing.
void set_resource_folder(const std::string& folder);  // default "data/"
const std::string& skin_file();
const std::string& common_skin_file();
const std::string& language_text_file();
const std::string& resource_definitions_file();
const std::string& language_resource_definitions_file();
const std::string& resource_folder();

// The size screens centre their controls in; (0, 0) until set.
void set_screen_size(int width, int height);
std::pair<int, int> screen_size();

// Replace the current skin (and its language texts, opened from language_text_file) or the
// common skin; the _and_load forms then load a resource group on the new skin.
void create_skin(Kit::ResourceManager* resources);
void create_common_skin(Kit::ResourceManager* resources);
void create_skin_and_load(Kit::ResourceManager* resources, const std::string& group);
void create_common_skin_and_load(Kit::ResourceManager* resources, const std::string& group);
void destroy_skin();
void destroy_common_skin();
Skin* skin();
Skin* common_skin();
// The language texts of the current skin (empty before create_skin).
LanguageTextPtr current_language_texts();

// The part of a key before its last "/@" (the whole key without one) and the part after it.
std::string key_path(const std::string& key);
std::string key_attribute(const std::string& key);
// Backslashes become "/" and the text is lower-cased through the locale.
void normalize_resource_path(std::string& path);
// "_" + language inserted before the extension: "xml/resource.xml" and "de" give
// "xml/resource_de.xml"; a name without an extension gets it at its end.
std::string language_file_name(const std::string& name, const std::string& language);
// The frame table beside an image: "data/img/cell.png" gives "data/img/cell_anim.dat".
std::string animation_data_file_name(const std::string& image_path);
// Throws "Attempt to read incorrect value of parameter '<name>' on a path '<path>'".
[[noreturn]] void report_cast_error(const std::string& path, const std::string& name);

}  // namespace velto::kit
