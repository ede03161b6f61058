/*
 * Holds one XML text document per language file in a pugixml node reader, reads and writes its
 * texts by slash path, tells listeners of changes and keeps a registry of every opened text.
 * LanguageText forwards to _Impl_, which owns the reader, the held file handle and the listener
 * list; load swaps in a new reader, set and remove edit it and mark it dirty, and write puts it
 * back on disk only while locked, dirty and holding the file. The create_missing flag is one
 * static shared by every text.
 */
#include "velto/kit/text/language_text.h"

#include "kit/util/string_util.h"
#include "platform/files.h"
#include "velto/log/log.h"

#include <algorithm>
#include <locale>
#include <vector>

namespace velto::kit {

namespace {

bool create_missing_texts = false;

struct PathParts {
    std::string element;    // the whole path when it names no attribute
    std::string attribute;  // empty for an element path
    bool is_attribute = false;
};

// The last "/@" splits the path: "menu/@title" gives element "menu" and attribute "title", and
// "a/@b/@c" gives element "a/@b" and attribute "c".
PathParts split_path(const std::string& path)
{
    const std::size_t at = path.rfind("/@");
    if (at == std::string::npos)
        return {path, std::string(), false};
    return {path.substr(0, at), path.substr(at + 2), true};
}

std::wstring widen(const std::string& text) { return Kit::StringToWString(text); }

// Characters with no UTF-8 form (lone surrogates, values past U+10FFFF) become U+FFFD rather
// than emptying the whole text.
std::string narrow(const std::wstring& text)
{
    std::wstring clean = text;
    for (wchar_t& c : clean)
        if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = wchar_t(0xFFFD);
    return Kit::WStringToString(clean);
}

std::wstring trimmed(const std::wstring& text)
{
    const std::locale locale;
    auto blank = [&](wchar_t c) { return std::isspace(c, locale); };
    const auto begin = std::find_if_not(text.begin(), text.end(), blank);
    // Searching back only as far as the first kept character makes an all-blank text empty: " play
    // " becomes "play", "   " becomes "".
    const auto end = std::find_if_not(text.rbegin(), std::wstring::const_reverse_iterator(begin), blank).base();
    return std::wstring(begin, end);
}

struct Registry {
    // Held through unique_ptr so destroy_language_texts can drop it and language_texts answers
    // null afterwards.
    std::unique_ptr<LanguageTexts> texts = std::make_unique<LanguageTexts>();
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

}  // namespace

struct LanguageText::_Impl_ {
    std::string file_name;
    bool locked = true;
    bool dirty = false;
    boost::shared_ptr<xml::PugiXmlNodeReader> reader{new xml::PugiXmlNodeReader};
    platform::FileHandle file = platform::invalid_file;
    std::vector<Listener*> listeners;

    void hold()
    {
        // Taking hold twice keeps the first handle, and a text with no file name holds nothing.
        if (file == platform::invalid_file && !file_name.empty())
            file = platform::open_file_held_for_reading(file_name.c_str());
    }
    void let_go()
    {
        if (file != platform::invalid_file)
            platform::close_file(file);
        // Safe to call when nothing is held.
        file = platform::invalid_file;
    }

    // The value of an existing path.
    bool read(const std::string& path, std::wstring& value) const
    {
        const PathParts parts = split_path(path);
        if (parts.is_attribute)
            return xml::get_attribute(*reader, parts.element, parts.attribute, value);
        const pugi::xml_node element = xml::find(*reader, path);
        if (!element)
            return false;
        // Only the element's first plain text child is trimmed and returned; text inside child
        // elements is not part of it.
        value = trimmed(widen(element.child_value()));
        return true;
    }

    // A copy, so that a listener may remove itself while it is told.
    void notify_changed(const std::string& path, const std::wstring& value) const
    {
        for (Listener* listener : std::vector<Listener*>(listeners))
            listener->on_changed(path, value);
    }
    void notify_removed(const std::string& path) const
    {
        for (Listener* listener : std::vector<Listener*>(listeners))
            listener->on_removed(path);
    }

    void write(const std::string& target)
    {
        if (!locked || !dirty || file == platform::invalid_file)
            return;
        // The hold is let go first so our own lock on the file does not block the write, and it is
        // taken again on file_name, not on target.
        let_go();
        if (!reader->save(target))
            log_line(error_log, "Cannot save language text file ") << target << std::endl;
        hold();
    }
};

LanguageText::LanguageText() : impl_(std::make_unique<_Impl_>()) {}

LanguageText::~LanguageText() { impl_->let_go(); }

void LanguageText::set_create_missing(bool on) { create_missing_texts = on; }
bool LanguageText::create_missing() { return create_missing_texts; }

void LanguageText::load(const std::string& file_name)
{
    // Loaded aside first: a malformed file leaves the text as it was.
    boost::shared_ptr<xml::PugiXmlNodeReader> reader(new xml::PugiXmlNodeReader);
    // If this throws, nothing below has run, so the old reader, hold, name and dirty flag all
    // stay.
    reader->load(file_name);
    impl_->let_go();
    impl_->reader = reader;
    impl_->dirty = false;
    impl_->file_name = file_name;
    if (impl_->locked)
        impl_->hold();
}

const std::string& LanguageText::file_name() const { return impl_->file_name; }

bool LanguageText::exists(const std::string& path) const
{
    std::wstring value;
    return impl_->read(path, value);
}

std::wstring LanguageText::get(const std::string& path)
{
    std::wstring value;
    if (impl_->read(path, value))
        return value;
    if (create_missing_texts) {
        set(path, std::wstring());
        if (impl_->read(path, value))
            return value;
    }
    // The fallback makes a missing label show its path on screen.
    return widen(path);
}

void LanguageText::set(const std::string& path, const std::wstring& value)
{
    if (path.empty())
        return;
    // Set before any early return, so even a refused path such as "menu/@" leaves the text dirty.
    impl_->dirty = true;
    const PathParts parts = split_path(path);
    xml::PugiXmlNodeReader& reader = *impl_->reader;
    pugi::xml_node element;
    if (!exists(path)) {
        if (parts.is_attribute) {
            if (parts.attribute.empty())
                return;
            // The listeners hear the value that was stored, which is the attribute's name when
            // none was given.
            const std::wstring stored = value.empty() ? widen(parts.attribute) : value;
            xml::set_attribute(reader.root(), parts.element, parts.attribute, stored);
            impl_->notify_changed(path, stored);
            return;
        }
        // A missing element path is created here and then falls through to the text assignment
        // below.
        element = xml::create_path(reader, path);
        if (!element)
            return;
    }
    if (parts.is_attribute) {
        element = xml::find(reader, parts.element);
        // Removing before appending is what moves an existing attribute to the end of its
        // element's list.
        element.remove_attribute(parts.attribute.c_str());
        element.append_attribute(parts.attribute.c_str()).set_value(narrow(value).c_str());
    } else {
        if (!element)
            element = xml::find(reader, path);
        element.text().set(narrow(value).c_str());
    }
    // Listeners get the value as passed, before narrow replaced any bad characters.
    impl_->notify_changed(path, value);
}

void LanguageText::remove(const std::string& path)
{
    const PathParts parts = split_path(path);
    bool removed = false;
    if (parts.is_attribute) {
        pugi::xml_node element = xml::find(*impl_->reader, parts.element);
        removed = element && element.attribute(parts.attribute.c_str()) &&
                  element.remove_attribute(parts.attribute.c_str());
    } else {
        const pugi::xml_node element = xml::find(*impl_->reader, path);
        pugi::xml_node parent = element.parent();
        // A missing element gives a null parent, so the chain stays false and no listener is told.
        removed = element && parent && parent.remove_child(element);
    }
    if (!removed)
        return;
    // Listeners are told before dirty is set.
    impl_->notify_removed(path);
    impl_->dirty = true;
}

void LanguageText::set_locked(bool locked)
{
    impl_->locked = locked;
    if (locked)
        impl_->hold();
    else
        impl_->let_go();
}

bool LanguageText::locked() const { return impl_->locked; }
bool LanguageText::dirty() const { return impl_->dirty; }
bool LanguageText::holds_file() const { return impl_->file != platform::invalid_file; }

void LanguageText::save() { impl_->write(impl_->file_name); }
void LanguageText::save_to(const std::string& file_name) { impl_->write(file_name); }

void LanguageText::add_listener(Listener* listener) { impl_->listeners.push_back(listener); }

void LanguageText::remove_listener(Listener* listener)
{
    auto& listeners = impl_->listeners;
    const auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end())
        listeners.erase(it);
}

const boost::shared_ptr<xml::PugiXmlNodeReader>& LanguageText::reader() const { return impl_->reader; }

LanguageTexts* language_texts() { return registry().texts.get(); }

LanguageTextPtr open_language_text(const std::string& file_name)
{
    LanguageTextPtr text(new LanguageText);
    text->load(file_name);
    if (LanguageTexts* texts = language_texts())
        texts->push_back(text);
    return text;
}

void destroy_language_texts() { registry().texts.reset(); }

void save_all_language_texts()
{
    // Each text decides for itself whether to write, by the locked, dirty and held rule in write.
    if (LanguageTexts* texts = language_texts())
        for (const LanguageTextPtr& text : *texts)
            text->save();
}

void set_all_language_texts_locked(bool locked)
{
    if (LanguageTexts* texts = language_texts())
        for (const LanguageTextPtr& text : *texts)
            text->set_locked(locked);
}

}  // namespace velto::kit
