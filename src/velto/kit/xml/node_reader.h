#pragma once
// The XML document the GUI layer reads, edits in place and writes back (language texts,
// property documents): a pugixml document read through the archive layer, so that it may lie in
// a mounted archive or on the disk. It remembers the encoding of its file, so that a save writes
// the same one, and merges the overlay documents registered for its file name after loading.
//
// Overlays: an overlay's elements are matched to the document's by their element path. A
// matched element takes the overlay's attributes, where "#prev_value#" in a value stands for
// the value it replaces; an unmatched element (and any element whose name ends with ".") is
// added with its whole subtree.
//
// pugixml keeps text as UTF-8 here; the path functions below take paths as UTF-8 and values as
// wide text.
#include "velto/kit/xml/path.h"

#include <pugixml.hpp>

#include <memory>
#include <string>

namespace velto::kit::xml {

class PugiXmlNodeReader {
public:
    // The encoding codes are pugixml's (pugi::xml_encoding; 0 detects on reading and writes
    // UTF-8), plus this one for documents in windows-1251.
    static constexpr int encoding_windows1251 = 1251;

    // An empty document; with a name, loaded from that file (which may throw, see load).
    explicit PugiXmlNodeReader(const std::string& file_name = std::string());
    ~PugiXmlNodeReader();
    PugiXmlNodeReader(const PugiXmlNodeReader&) = delete;
    PugiXmlNodeReader& operator=(const PugiXmlNodeReader&) = delete;

    // Parses the file, then merges the overlays registered for its name; answers true. A missing
    // file leaves the document as it is, with encoding 0. A file that cannot be parsed or read
    // throws std::runtime_error "Error loading <name> error offset: <n> error description: <text>".
    bool load(const std::string& file_name);
    // Writes the document indented by two blanks in the stored encoding (a byte-order mark for
    // Unicode), through a temporary file; false when it cannot be written. Text that a CDATA
    // section could not carry back is written as escaped text; in windows-1251, a name with a
    // character the code page lacks makes the save fail (logged) and leaves the file as it was.
    bool save(const std::string& file_name) const;

    // The document node, parent of the top-level element.
    pugi::xml_node root() const;
    int encoding() const;
    void set_encoding(int encoding);

    // Registers an overlay file for a document file name.
    static void add_overlay(const std::string& document, const std::string& overlay);

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

// The first element, in document order, whose chain of names from the node is the path (empty:
// the node itself); a null node when there is none.
pugi::xml_node find_element(pugi::xml_node node, const std::string& path);
pugi::xml_node find(const PugiXmlNodeReader& reader, const std::string& path);

// False when the element or its attribute is missing.
bool get_attribute(const PugiXmlNodeReader& reader, const std::string& element_path, const std::string& name,
                   std::wstring& value);
void remove_attribute(PugiXmlNodeReader& reader, const std::string& element_path, const std::string& name);

// Appends an element of that name as the node's last child; returns the node it was given.
pugi::xml_node append_child(pugi::xml_node node, const std::string& name);

// Walks the path from the node, taking the first child element of each name and appending one
// where there is none; the last segment is always appended as a new element, which is returned.
// An empty path gives the node; an empty segment gives a null node.
pugi::xml_node create_path(pugi::xml_node node, const std::string& path);
pugi::xml_node create_path(PugiXmlNodeReader& reader, const std::string& path);

// Finds or creates each level of a path whose segments may carry an XPath predicate ("item[3]"),
// querying from the document node: a level that no element satisfies gets elements named like
// the segment without its last bracketed part until it does; "item[3]" creates up to three.
// A predicate that new elements cannot satisfy gets one attempt, which is undone and logged;
// the result is then a null node, as for an empty segment or a path that is no XPath. An empty
// path gives the document node.
pugi::xml_node ensure_path(PugiXmlNodeReader& reader, const std::string& path);

// The element of the path, searched from the node's document node and created with create_path
// when missing, gets an attribute of that name with the value; an attribute of that name that
// the element has already keeps its value. Returns the element.
pugi::xml_node set_attribute(pugi::xml_node node, const std::string& element_path, const std::string& name,
                             const std::wstring& value);

// The names the screen layer uses for create_path and ensure_path.
inline pugi::xml_node find_or_create_element(PugiXmlNodeReader& reader, const std::string& path)
{
    return create_path(reader, path);
}
inline pugi::xml_node find_or_create_indexed_element(PugiXmlNodeReader& reader, const std::string& path)
{
    return ensure_path(reader, path);
}

}  // namespace velto::kit::xml
