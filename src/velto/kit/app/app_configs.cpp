// The application's documents at start-up: the publisher document and the two configurations.
#include "kit/pak/pak_file.h"
#include "kit/resources/xml_parser.h"
#include "platform/folders.h"
#include "velto/kit/app/app.h"
#include "velto/kit/app/detail/app_impl.h"
#include "velto/kit/app/detail/program_documents.h"
#include "velto/kit/config/config_store.h"
#include "velto/kit/io/path_manager.h"
#include "velto/kit/net/web_statistics.h"
#include "velto/kit/text/language.h"
#include "velto/kit/xml/document.h"
#include "velto/log/log.h"

namespace velto::kit {

namespace {

// A relative path, so it resolves against the current folder, which the App constructor makes the
// program folder when it can; its presence is checked through the archives.
constexpr const char* publisher_document = "./publisher/app.xml";
// The application configuration's key for the statistics host; load_configs passes the host on
// only when this key is present.
constexpr const char* web_statistics_host_key = "web_statistics/@host";

// The executable's folder and file name; both empty when its path is unknown.
void split_module_path(std::string& folder, std::string& file)
{
    const std::string exe = platform::module_path();
    const std::size_t cut = exe.find_last_of("/\\");
    // A path without any separator leaves the folder empty and keeps the whole path as the file
    // name, so "foo.exe" gives "" and "foo.exe"; an empty path gives two empty strings.
    folder = cut == std::string::npos ? std::string() : exe.substr(0, cut);
    file = cut == std::string::npos ? exe : exe.substr(cut + 1);
}

// The document parses to its end without a fault.
bool well_formed(const std::string& file)
{
    Kit::XMLParser parser;
    // A file that cannot be opened counts as not well formed.
    if (!parser.OpenFile(file))
        return false;
    Kit::XMLElement element;
    // The loop body is empty: it only drives the parser to the end, so that HasFailed reports a
    // fault met anywhere in the document.
    while (parser.NextElement(&element)) {
    }
    return !parser.HasFailed();
}

// Language codes and publisher names become folder names: only letters, digits, "-" and "_".
bool plain_name(const std::wstring& value, std::string& out)
{
    // Values that are empty or longer than 32 characters are refused before any character is
    // looked at.
    if (value.empty() || value.size() > 32)
        return false;
    out.clear();
    for (wchar_t c : value) {
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                           c == L'-' || c == L'_';
        // One character outside ASCII letters, digits, "-" and "_" refuses the whole value, and
        // out may then hold only part of it.
        if (!plain)
            return false;
        // Only ASCII characters get here, so narrowing to char keeps their values.
        out += static_cast<char>(c);
    }
    return true;
}

// The attribute of the element, added with the default when missing.
const xml::Attribute& ensure_attribute(xml::Node& element, const char* name, const wchar_t* fallback, bool& changed)
{
    // An attribute that is present is returned unchanged; changed is only ever set to true, never
    // cleared, so the caller gathers it over several calls.
    if (const xml::Attribute* present = element.find_attribute(name))
        return *present;
    changed = true;
    return element.add_attribute(name, fallback);
}

}  // namespace

void App::load_app_config()
{
    const bool language_known = language_set();
    // With the language and the publisher both known, the document is not read at all.
    if (language_known && !impl_->publisher.empty())
        return;

    xml::Document document;
    bool changed = false;
    if (!pak_file_exists(publisher_document)) {
        // A missing document is no error: it is built below from the defaults and marked for
        // writing.
        changed = true;
    } else if (!well_formed(publisher_document) || !xml::read_nodes(document, publisher_document)) {
        log_line(error_log, "Cannot read ")
            << publisher_document << "; language and publisher stay as they are" << std::endl;
        return;
    }

    xml::NodePtr app = xml::find_child(document.roots(), "app");
    if (!app) {
        app = xml::create_path(document.roots(), "app");
        changed = true;
    }
    const xml::Attribute& language = ensure_attribute(*app, "language", L"en", changed);
    const xml::Attribute& publisher = ensure_attribute(*app, "publisher", L"veltomark", changed);
    std::string text;
    // A language that is already set is not replaced by the one in the document.
    if (!language_known) {
        if (!plain_name(language.value, text) || !set_language(text))
            log_line(error_log, publisher_document) << ": the language is no plain code; \"en\" is used" << std::endl;
    }
    if (impl_->publisher.empty()) {
        if (plain_name(publisher.value, text)) {
            impl_->publisher = text;
        } else {
            log_line(error_log, publisher_document)
                << ": the publisher is no plain name; \"veltomark\" is used" << std::endl;
            impl_->publisher = "veltomark";
        }
    }

    // Only a document that was created or completed is offered for writing; write_if_changed gets
    // the new bytes, the save and the check of whether the program folder may be written.
    if (changed) {
        const std::string file = publisher_document;
        detail::write_if_changed(
            file, xml::to_bytes(document), [&] { return xml::save(document, file); },
            [this](const std::string& path) { return can_write_program_file(path); });
    }
}

void App::load_configs()
{
    load_app_config();
    // The postfix is set on every call, before the early return, because it contains the publisher
    // that load_app_config may just have set; for example "Veltomark/Foo/veltomark".
    PathManager::set_user_postfix(mCompanyName + "/" + mProductName + "/" + impl_->publisher);
    if (impl_->configs_loaded)
        return;
    // The flag is set before the loading, so a failed load is not tried again; the destructor
    // saves the user configuration only when this flag is set.
    impl_->configs_loaded = true;

    if (ConfigStore* store = application_config()) {
        const std::string file = app_config_path();
        // A failed load is only logged, and the store is used as it stands.
        if (!store->load(file))
            log_line(error_log, "Cannot load application configuration file ") << file << std::endl;
        // The application configuration is written back only when loading added values that the
        // file did not have.
        if (store->values_added())
            detail::write_if_changed(
                file, store->to_bytes(), [&] { return store->save(file); },
                [this](const std::string& path) { return can_write_program_file(path); });
    }
    // The user's own copy lives in the per-user folder, so it is always written.
    load_user_config(user_config_path(), user_config_default_path());

    // The statistics client posts only to a host the application configuration names.
    if (const ConfigStore* store = application_config())
        if (const ConfigStore::Pair* host = store->find(web_statistics_host_key))
            net::web_statistics().set_host(host->second.text());
    // Called whether or not a host was found.
    start_web_statistics();
}

std::string App::app_config_path() const
{
    std::string folder, file;
    split_module_path(folder, file);
    if (file.empty())
        return application_config_file_name("_velto");
    return folder + "/config/" + application_config_file_name(impl_->config_name);
}

std::string App::user_config_path() const
{
    std::string name = impl_->config_name;
    if (name.empty()) {
        std::string folder;
        split_module_path(folder, name);
        // With no configuration name set, the executable's file name as split off (extension
        // included) is used, and "config" when that is empty too.
        if (name.empty())
            name = "config";
    }
    return PathManager::make_path("config") + "/" + user_config_file_name(name);
}

std::string App::user_config_default_path() const
{
    std::string folder, file;
    split_module_path(folder, file);
    // Unlike user_config_path, this uses the configuration name as it is, even when it is empty.
    return (folder.empty() ? std::string("config") : folder + "/config") + "/" +
           user_config_file_name(impl_->config_name);
}

// Checks only whether the file's folder can be written; derived applications may override this.
bool App::can_write_program_file(const std::string& file) { return detail::folder_writable(file); }

}  // namespace velto::kit
