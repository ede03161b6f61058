#include "properties/kit_property_manager.h"

#include "kit/app/kit_app_base.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "properties/properties_file.h"
#include "velto/kit/xml/node_reader.h"
#include "velto/log.h"

#include <exception>

namespace velto::kit {

namespace {

void report_not_saved(const std::string& file_name)
{
    const std::string text = "Properties was not saved: " + file_name;
    log_line(error_log, text.c_str()) << std::endl;
    Kit::KitAppBase* app = Kit::kit_app_instance;
    if (app && app->mHWnd && app->mDebugKeysEnabled)
        platform::message_box(app->mHWnd, text, "Error", MB_ICONINFORMATION);
}

// Moves the written temporary file into place, keeping the old file as the backup.
bool replace_with_backup(const std::string& file, const std::string& temporary, const std::string& backup)
{
    const bool had_file = platform::path_exists(file.c_str());
    platform::delete_file(backup.c_str());
    if (had_file && !platform::move_file(file.c_str(), backup.c_str()))
        return false;
    if (platform::move_file(temporary.c_str(), file.c_str()))
        return true;
    if (had_file)
        platform::move_file(backup.c_str(), file.c_str());
    return false;
}

}  // namespace

KitPropertyManager::~KitPropertyManager() { save(); }

void KitPropertyManager::read_file(const char* file_name)
{
    xml::PugiXmlNodeReader reader;
    try {
        reader.load(file_name);
    } catch (const std::exception& e) {
        log_line(error_log, "Properties file is damaged; what precedes the fault is read: ") << e.what() << std::endl;
    }
    properties::read_properties_document(*this, reader.root());
}

void KitPropertyManager::write_file(const char* file_name)
{
    const std::string file = platform::resolve_path(file_name);
    const std::string temporary = file + ".tmp";
    const std::string backup = file + ".bak";
    if (platform::path_exists(file.c_str()) && platform::is_read_only(file.c_str()))
        platform::make_writable(file.c_str());
    platform::delete_file(temporary.c_str());

    xml::PugiXmlNodeReader document;
    document.set_encoding(pugi::encoding_auto);
    properties::write_properties_document(property_sets(), document.root());
    // The node reader's save creates missing folders and writes through a file of its own.
    if (document.save(temporary) && replace_with_backup(file, temporary, backup))
        return;
    platform::delete_file(temporary.c_str());
    report_not_saved(file_name);
}

}  // namespace velto::kit
