#include "properties/kit_property_manager.h"

#include "kit/app/kit_app_base.h"
#include "kit/pak/pak_file.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "properties/properties_file.h"
#include "velto/errors/exception.h"
#include "velto/kit/xml/node_reader.h"
#include "velto/log/log.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string_view>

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

// The line of the file's byte at the offset that the node reader's message names, as
// "line <n>: <text of the line>"; empty when the message names none or the file cannot be read.
std::string fault_line(const char* file_name, const std::string& message)
{
    static constexpr std::string_view marker = " error offset: ";
    const std::size_t at = message.find(marker);
    if (at == std::string::npos)
        return std::string();
    const std::size_t offset = std::strtoull(message.c_str() + at + marker.size(), nullptr, 10);
    PakFile* file = pak_fopen(file_name, "rb");
    if (!file)
        return std::string();
    std::string bytes;
    char chunk[4096];
    for (int n; bytes.size() <= offset && (n = pak_fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, static_cast<std::size_t>(n));
    pak_fclose(file);
    const std::size_t end = std::min(offset, bytes.size());
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + end, '\n'));
    const std::size_t begin = bytes.rfind('\n', end == 0 ? 0 : end - 1);
    const std::size_t first = begin == std::string::npos || end == 0 ? 0 : begin + 1;
    std::string text = bytes.substr(first, bytes.find('\n', first) - first);
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    // A long line is cut around the fault.
    constexpr std::size_t shown = 160;
    if (text.size() > shown) {
        const std::size_t column = end - first;
        text = text.substr(column > shown / 2 ? column - shown / 2 : 0, shown);
    }
    return "line " + std::to_string(line) + ": " + text;
}

}  // namespace

KitPropertyManager::~KitPropertyManager() { save(); }

void KitPropertyManager::read_file(const char* file_name)
{
    xml::PugiXmlNodeReader reader;
    try {
        reader.load(file_name);
    } catch (const std::exception& e) {
        // Running on with a part of the values would lose the rest at the next save.
        std::string message = e.what();
        const std::string line = fault_line(file_name, message);
        if (!line.empty())
            message += " (" + line + ")";
        log_line(error_log, message.c_str()) << std::endl;
        raise_runtime_error(throw_location{__FILE__, __LINE__, "velto::kit::KitPropertyManager::read_file"},
                            message.c_str());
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
