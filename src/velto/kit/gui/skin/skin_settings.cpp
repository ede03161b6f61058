// The skin module's process-wide state: file settings, the screen size, the two skins and the
// current language texts.
#include "velto/files/file.h"
#include "velto/kit/config/config_store.h"
#include "velto/kit/gui/skin/detail/skin_impl.h"
#include "velto/kit/gui/skin/skin.h"

#include <memory>

namespace velto::kit {

namespace {

// All module settings live in one function-local static that is created on first use; the string
// defaults apply until a setter replaces them.
struct Settings {
    std::string skin_file;
    std::string common_skin_file;
    std::string language_text_file;
    std::string resource_definitions_file = "properties/resources.xml";
    std::string language_resource_definitions_file;
    std::string resource_folder = "data/";
    // Stays {0, 0} until set_screen_size is called, and nothing here checks the values given.
    std::pair<int, int> screen_size{0, 0};
    std::unique_ptr<Skin> skin;
    std::unique_ptr<Skin> common_skin;
    LanguageTextPtr texts;
    // Holds the language text file's write time, read at create_skin; refresh_texts compares
    // against it to decide whether to reload.
    std::uint64_t texts_write_time = 0;
};

Settings& settings()
{
    static Settings instance;
    return instance;
}

// The previous skin goes only once its successor is made, so a successor that throws leaves the
// previous one in place.
void replace(std::unique_ptr<Skin>& slot, std::unique_ptr<Skin> next) { slot.swap(next); }

}  // namespace

void set_skin_file(const std::string& name) { settings().skin_file = name; }
void set_common_skin_file(const std::string& name) { settings().common_skin_file = name; }
void set_language_text_file(const std::string& name) { settings().language_text_file = name; }
void set_resource_definitions_file(const std::string& name) { settings().resource_definitions_file = name; }
void set_language_resource_definitions_file(const std::string& name)
{
    settings().language_resource_definitions_file = name;
}

void set_resource_folder(const std::string& folder)
{
    settings().resource_folder = folder;
    // A trailing slash is added when missing: "assets" becomes "assets/", "assets/" is kept as it
    // is, and an empty folder becomes "/".
    if (folder.empty() || folder.back() != '/')
        settings().resource_folder += '/';
}

const std::string& skin_file() { return settings().skin_file; }
const std::string& common_skin_file() { return settings().common_skin_file; }
const std::string& language_text_file() { return settings().language_text_file; }
const std::string& resource_definitions_file() { return settings().resource_definitions_file; }
const std::string& language_resource_definitions_file() { return settings().language_resource_definitions_file; }
const std::string& resource_folder() { return settings().resource_folder; }

void set_screen_size(int width, int height) { settings().screen_size = {width, height}; }
std::pair<int, int> screen_size() { return settings().screen_size; }

void create_skin(Kit::ResourceManager* resources)
{
    // The skin is built before the texts are opened, so if the Skin constructor throws, both the
    // old skin and the old texts stay.
    replace(settings().skin, std::make_unique<Skin>(resources, skin_file(), language()));
    settings().texts = open_language_text(language_text_file());
    settings().texts_write_time = file_write_time(language_text_file().c_str());
    const ConfigStore* config = application_config();
    // Missing-path creation is turned on only when an application config exists and its debug flag
    // is true; otherwise it is set to false.
    LanguageText::set_create_missing(config && config->get_bool("debug/@create_path_in_language_xml", false));
}

void create_common_skin(Kit::ResourceManager* resources)
{
    replace(settings().common_skin, std::make_unique<Skin>(resources, common_skin_file(), language(), true));
}

void create_skin_and_load(Kit::ResourceManager* resources, const std::string& group)
{
    // If load_resources throws, the newly made skin stays installed.
    create_skin(resources);
    skin()->load_resources(group);
}

void create_common_skin_and_load(Kit::ResourceManager* resources, const std::string& group)
{
    create_common_skin(resources);
    common_skin()->load_resources(group);
}

void destroy_skin() { settings().skin.reset(); }
void destroy_common_skin() { settings().common_skin.reset(); }
// Returns null before create_skin or after destroy_skin, so callers check the result, as
// AnimationSpot::load does.
Skin* skin() { return settings().skin.get(); }
Skin* common_skin() { return settings().common_skin.get(); }
LanguageTextPtr current_language_texts() { return settings().texts; }

// Returned by reference so that Skin::refresh_texts can update the stored time in place.
std::uint64_t& detail::language_texts_write_time() { return settings().texts_write_time; }

}  // namespace velto::kit
