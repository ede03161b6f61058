#pragma once
// The document of player-visible texts of one language: an XML file whose texts are addressed by
// slash paths. A path names an element, whose text is the value ("menu/play"), or an attribute,
// written element path + "/@" + name ("menu/@title"). Element paths start with the name of the
// top-level element.
//
// The skin reads every label through get; the live property-editing tool changes, creates and
// removes texts and writes the document back. While a text is locked (as it is from the start)
// its file is held open with a shared lock, so that other programs that honour it do not write
// it underneath; save writes only a locked, changed text that holds its file.
#include "velto/kit/xml/node_reader.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>
#include <string>

namespace velto::kit {

class LanguageText {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void on_changed(const std::string& path, const std::wstring& value) = 0;
        virtual void on_removed(const std::string& path) = 0;
    };

    LanguageText();
    ~LanguageText();
    LanguageText(const LanguageText&) = delete;
    LanguageText& operator=(const LanguageText&) = delete;

    // With it on, get of a missing path creates it (empty text, or an attribute holding its own
    // name) instead of answering the path. Off at start; for every text.
    static void set_create_missing(bool on);
    static bool create_missing();

    // Reads the file into a new document (a missing file gives an empty one; a malformed one
    // throws std::runtime_error) and takes hold of the file on disk when locked. Not dirty after.
    void load(const std::string& file_name);
    const std::string& file_name() const;

    bool exists(const std::string& path) const;
    // An element's text without white space at both ends, or an attribute's value; for a missing
    // path, the path itself (or, with create_missing on, what creating it gives).
    std::wstring get(const std::string& path);
    // Sets the text, creating missing elements; an existing attribute moves to the end of its
    // element's attributes, a new one given an empty value holds its own name. Tells the
    // listeners and marks the text dirty (also when nothing else happens).
    void set(const std::string& path, const std::wstring& value);
    // Drops the element with its subtree, or the attribute; tells the listeners and marks the
    // text dirty when something was removed.
    void remove(const std::string& path);

    // Unlocking lets go of the file and refuses saves; locking takes hold of it again.
    void set_locked(bool locked);
    bool locked() const;
    bool dirty() const;
    bool holds_file() const;
    // Writes the document to its file (in the encoding it had) when locked, dirty and holding
    // the file; the hold is let go while writing and taken again. Dirty stays set.
    void save();
    // The same, written to another name; the hold is taken again on the own file.
    void save_to(const std::string& file_name);

    // Listeners are not owned; a listener added twice is told twice and removed once per call.
    void add_listener(Listener* listener);
    void remove_listener(Listener* listener);

    const boost::shared_ptr<xml::PugiXmlNodeReader>& reader() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

using LanguageTextPtr = boost::shared_ptr<LanguageText>;
using LanguageTexts = std::list<LanguageTextPtr>;

// Every text opened so far; made on first use, null once destroyed.
LanguageTexts* language_texts();
// Loads the file into a new text and keeps it in the registry (while there is one). A malformed
// file throws std::runtime_error and registers nothing.
LanguageTextPtr open_language_text(const std::string& file_name);
// Releases the registry with its texts for good (at the end of the application).
void destroy_language_texts();
void save_all_language_texts();
void set_all_language_texts_locked(bool locked);

}  // namespace velto::kit
