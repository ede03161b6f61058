/*
 * Reads the skin's inputs: resource manifests, for which a missing file is no error, and an XML
 * document flattened into one map of keys to wide texts. Text moves between wide and UTF-8 narrow
 * form through narrow and widen. The current-skin constructor reads the main manifest and then the
 * language one before the document; the common-skin constructor reads only the document. Free
 * helpers split keys and build file names derived from a base name.
 */
#include "velto/kit/gui/skin/skin.h"

#include "kit/resources/resource_manager.h"
#include "kit/resources/xml_parser.h"
#include "velto/errors/exception.h"
#include "velto/files/file.h"
#include "velto/kit/gui/skin/detail/skin_impl.h"
#include "velto/kit/resources/animation_data.h"
#include "velto/log/log.h"
#include "velto/text/text_utils.h"

namespace velto::kit {

namespace detail {

std::string narrow(const std::wstring& text)
{
    std::string out;
    // Empty text skips the converter and yields an empty result.
    if (!text.empty())
        wide_to_multibyte(text.c_str(), static_cast<std::int32_t>(text.size()), out);
    return out;
}

std::wstring widen(const std::string& text)
{
    std::wstring out;
    if (!text.empty())
        multibyte_to_wide(text.c_str(), static_cast<std::int32_t>(text.size()), out);
    return out;
}

}  // namespace detail

namespace {

const char* const skin_source = "src/velto/kit/gui/Skin";

// A missing manifest, the language's one above all, is no error. A damaged one stops the caller: the
// resources it lacks would otherwise fail later under their own names, far from the cause.
void read_manifest(Kit::ResourceManager& resources, const std::string& file_name)
{
    // rfind with position 0 tests whether the error text starts with the prefix; the error is
    // cleared so later loads do not report it again.
    if (resources.LoadManifest(file_name) || resources.GetErrorText().rfind("Resource file not found: ", 0) == 0) {
        resources.ClearError();
        return;
    }
    // An id the program or another manifest defined first keeps that definition: the file is whole.
    if (resources.GetErrorText().rfind("Resource already defined.", 0) == 0) {
        log_line(error_log, resources.GetErrorText().c_str()) << std::endl;
        resources.ClearError();
        return;
    }
    // The message is built before ClearError, which would wipe the text.
    const std::string message = "Error loading " + file_name + ": " + resources.GetErrorText();
    resources.ClearError();
    raise_runtime_error(throw_location{skin_source, __LINE__, "velto::kit::read_manifest"}, message.c_str());
}

}  // namespace

void report_cast_error(const std::string& path, const std::string& name)
{
    // raise_runtime_error does not return.
    const std::string message = "Attempt to read incorrect value of parameter '" + name + "' on a path '" + path + "'";
    raise_runtime_error(
        throw_location{detail::skin_source, __LINE__, "velto::kit::`anonymous-namespace'::report_cast_error"},
        message.c_str());
}

void Skin::_Impl_::load_document(const std::string& file_name)
{
    if (file_name.empty())
        return;
    Kit::XMLParser parser;
    // A missing document is an empty skin.
    if (!parser.OpenFile(file_name))
        return;
    Kit::XMLElement element;
    while (parser.NextElement(&element)) {
        const std::string section = detail::narrow(element.mSection);
        if (element.mType == Kit::XMLElement::TYPE_START) {
            // An element "title" with attribute "x" in section "root/app" gives
            // "root/app/title/@x"; the outermost element has an empty section and gives
            // "/title/@x".
            const std::string prefix = section + "/" + detail::narrow(element.mValue) + "/@";
            for (const auto& attribute : element.mAttributeList)
                values[prefix + detail::narrow(attribute.first)] = attribute.second;
        } else if (element.mType == Kit::XMLElement::TYPE_ELEMENT) {
            // operator[] overwrites, so the later element with the same key wins.
            values[section] = element.mValue;
        }
    }
    if (parser.HasFailed()) {
        // Running with a part of the layout would show broken screens: the caller stops.
        const std::string message = "Error loading " + file_name + " line " +
                                    std::to_string(parser.GetCurrentLineNum()) + ": " +
                                    detail::narrow(parser.GetErrorText());
        raise_runtime_error(throw_location{detail::skin_source, __LINE__, "velto::kit::Skin::load_document"},
                            message.c_str());
    }
}

Skin::Skin(Kit::ResourceManager* resources, const std::string& skin_file, const std::string& language)
    : impl_(std::make_unique<_Impl_>())
{
    impl_->resources = resources;
    // A null resource manager skips both manifests but still reads the document.
    if (resources) {
        read_manifest(*resources, resource_definitions_file());
        const std::string& language_manifest = language_resource_definitions_file();
        // Without a set language manifest its name is derived: "properties/resources.xml" with
        // "de" gives "properties/resources_de.xml". It is read after the main one, so ids it
        // repeats are logged and keep the main definition.
        read_manifest(*resources, language_manifest.empty() ? language_file_name(resource_definitions_file(), language)
                                                            : language_manifest);
    }
    impl_->load_document(skin_file);
}

// The language argument is unused; no manifests are read.
Skin::Skin(Kit::ResourceManager* resources, const std::string& document_file, const std::string&, bool common)
    : impl_(std::make_unique<_Impl_>())
{
    impl_->resources = resources;
    impl_->common = common;
    impl_->load_document(document_file);
}

Skin::~Skin() = default;

bool Skin::is_common() const { return impl_->common; }
const std::map<std::string, std::wstring>& Skin::values() const { return impl_->values; }

std::wstring Skin::value_key(const std::string& path, const std::string& name, const std::wstring& default_value) const
{
    // A plain map lookup: properties are not consulted and nothing is registered.
    const auto found = impl_->values.find(path + "/@" + name);
    return found == impl_->values.end() ? default_value : found->second;
}

std::string key_path(const std::string& key)
{
    // The last "/@" is used: "root/app/@x" gives "root/app" here and "x" from key_attribute.
    const std::size_t at = key.rfind("/@");
    return at == std::string::npos ? key : key.substr(0, at);
}

std::string key_attribute(const std::string& key)
{
    const std::size_t at = key.rfind("/@");
    return at == std::string::npos ? std::string() : key.substr(at + 2);
}

void normalize_resource_path(std::string& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    to_lower(path);
}

namespace {

// Where the extension of the file name starts: its last "." after the last "/"; npos without one.
std::size_t extension_start(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "dir.v2/file" has no extension.
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string::npos : dot;
}

}  // namespace

std::string language_file_name(const std::string& name, const std::string& language)
{
    const std::size_t dot = extension_start(name);
    if (dot == std::string::npos)
        return name + "_" + language;
    // "dir.v2/file" with "de" gives "dir.v2/file_de".
    return name.substr(0, dot) + "_" + language + name.substr(dot);
}

std::string animation_data_file_name(const std::string& image_path)
{
    const std::size_t dot = extension_start(image_path);
    // Without an extension the suffix is appended: "data/img/cell" gives "data/img/cell_anim.dat".
    return (dot == std::string::npos ? image_path : image_path.substr(0, dot)) + "_anim.dat";
}

}  // namespace velto::kit
