// The skin's front of the current language texts.
#include "velto/files/file.h"
#include "velto/kit/gui/skin/detail/skin_impl.h"
#include "velto/kit/gui/skin/skin.h"

namespace velto::kit {

std::wstring Skin::text(const std::string& path) const
{
    // Texts are module-wide, not per skin: every Skin reads the same current_language_texts, and
    // with none loaded this returns an empty string.
    const LanguageTextPtr texts = current_language_texts();
    return texts ? texts->get(path) : std::wstring();
}

std::wstring Skin::format_text(const std::string& path, const WPlaceholderMap& placeholders) const
{
    std::wstring result = text(path);
    apply_placeholders(placeholders, result);
    return result;
}

bool Skin::text_exists(const std::string& path) const
{
    const LanguageTextPtr texts = current_language_texts();
    return texts && texts->exists(path);
}

bool Skin::text_attribute_exists(const std::string& path, const std::string& name) const
{
    // Attributes use the form path/@name; for example, "menu/title" with "color" asks for
    // "menu/title/@color".
    return text_exists(path + "/@" + name);
}

void Skin::set_text(const std::string& path, const std::wstring& text)
{
    // Like the other setters here, this does nothing when no texts are loaded.
    if (const LanguageTextPtr texts = current_language_texts())
        texts->set(path, text);
}

void Skin::remove_text(const std::string& path)
{
    if (const LanguageTextPtr texts = current_language_texts())
        texts->remove(path);
}

void Skin::remove_text_attribute(const std::string& path, const std::string& name) { remove_text(path + "/@" + name); }

void Skin::add_text_listener(LanguageText::Listener* listener)
{
    if (const LanguageTextPtr texts = current_language_texts())
        texts->add_listener(listener);
}

void Skin::remove_text_listener(LanguageText::Listener* listener)
{
    if (const LanguageTextPtr texts = current_language_texts())
        texts->remove_listener(listener);
}

void Skin::refresh_texts()
{
    const LanguageTextPtr texts = current_language_texts();
    // Nothing is reloaded once texts are frozen, when no texts are loaded, or when the texts came
    // from no file.
    if (impl_->texts_frozen || !texts || texts->file_name().empty())
        return;
    const std::uint64_t written = file_write_time(texts->file_name().c_str());
    // Texts are reloaded only when the file's write time differs from the one stored at
    // create_skin or at the last reload, and the new time is stored only after load returns.
    if (written == detail::language_texts_write_time())
        return;
    texts->load(texts->file_name());
    detail::language_texts_write_time() = written;
}

void Skin::freeze_texts()
{
    // From here on, refresh_texts never reloads for this skin.
    impl_->texts_frozen = true;
    if (const LanguageTextPtr texts = current_language_texts())
        texts->set_locked(false);
}

}  // namespace velto::kit
