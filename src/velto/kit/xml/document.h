#pragma once
// A small XML object model: a document is a list of top-level nodes, each with a name, its
// attributes, its text and its child nodes. Documents are read with the framework's XML reader
// and written by our own writer, indented and escaped, in UTF-8 (with a byte-order mark) or in
// windows-1251:
//
//   <?xml version="1.0" encoding="utf-8"?>
//   (empty line)
//   <root
//     b="2"
//     a="1"
//   >
//     <child/>
//     <text>
//       some text
//     </text>
//   </root>
//
// Attributes are written one per line in the order they were added; lines end with CR LF.
//
// Overlays registered for a document's file name are merged after reading: an overlay node
// whose path of names exists in the document (taking the first node of each name on the way)
// gives its attributes to that node; any other node, and every node whose name ends with ".",
// is added with its whole subtree.
#include "velto/kit/xml/path.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velto::kit::xml {

struct Attribute {
    std::string name;
    std::wstring value;
    // The rank of the attribute among its node's attributes when it was added; the writer
    // writes attributes by it.
    std::int32_t order = 0;
};

// The value read the C library's way (leading blanks and a sign allowed, the number ends at the
// first other character); text that is no number gives 0. Integers beyond 32 bits saturate.
std::int32_t attribute_as_int(const Attribute& attribute);
float attribute_as_float(const Attribute& attribute);
// True for the exact text "true".
bool attribute_as_bool(const Attribute& attribute);

class Node;
using NodePtr = boost::shared_ptr<Node>;
using NodeList = std::vector<NodePtr>;

class Node {
public:
    // Attributes by name (byte order).
    using AttributeSet = std::map<std::string, Attribute, std::less<>>;

    Node() = default;
    explicit Node(std::string node_name) : name(std::move(node_name)) {}

    std::string name;    // UTF-8
    std::wstring value;  // the element's text
    NodeList children;   // in document order

    const AttributeSet& attributes() const { return attributes_; }
    // The attributes in the order they were added.
    std::vector<const Attribute*> ordered_attributes() const;
    const Attribute* find_attribute(std::string_view name) const;
    Attribute* find_attribute(std::string_view name);
    // Adds the attribute after the others; one of that name that exists keeps its value.
    Attribute& add_attribute(const std::string& name, const std::wstring& value);
    // Replaces the value of the attribute of that name, or adds it after the others.
    Attribute& set_attribute(const std::string& name, const std::wstring& value);
    void remove_attribute(std::string_view name);

private:
    AttributeSet attributes_;
};

class Document {
public:
    // Encoding codes of the written file.
    static constexpr std::int32_t windows1251 = 0;
    static constexpr std::int32_t utf8 = 1;

    // An empty document; documents the program makes itself are written in UTF-8.
    Document() = default;
    // Reads the file with read_nodes; one that cannot be opened leaves the document empty.
    explicit Document(const std::string& file_name);

    NodeList& roots() { return roots_; }
    const NodeList& roots() const { return roots_; }
    std::int32_t encoding() const { return encoding_; }
    void set_encoding(std::int32_t encoding) { encoding_ = encoding; }

private:
    NodeList roots_;
    std::int32_t encoding_ = utf8;
};

// Replaces the document's nodes with the file's, then merges the overlays registered for the
// name. The encoding becomes utf8 for a file that starts with the UTF-8 byte-order mark, else
// windows1251. False when the file cannot be opened; a file that is no well-formed XML keeps the
// nodes read before the fault, which is logged.
bool read_nodes(Document& document, const std::string& file_name);
// The same for a document that is no use in part: false when the file cannot be opened, is no
// well-formed XML, is cut inside an element or nests too deep, with the reason in `fault`.
bool read_whole_nodes(Document& document, const std::string& file_name, std::string& fault);
// Writes the document through a temporary file, creating missing folders; false when it cannot
// be written, or (logged) when a name holds a character that the encoding lacks, which no
// reference can stand for in a name. The old file then stays as it was.
bool save(const Document& document, const std::string& file_name);
// The document's file text, as save writes it.
std::string to_bytes(const Document& document);
// A name (UTF-8 in memory) as the writer writes it in the encoding (Document::utf8 or
// Document::windows1251), unescaped.
std::string encode_name(const std::string& name, std::int32_t encoding);
// Whether the encoding holds every character of the name.
bool name_fits(const std::string& name, std::int32_t encoding);
// An attribute value or element text as the writer writes it: escaped so that it reads back as
// it was, in the encoding's bytes (characters windows-1251 lacks as numeric references).
std::string encode_text(const std::wstring& value, std::int32_t encoding);

// Registers an overlay file for a document file name.
void add_overlay(const std::string& document, const std::string& overlay);

// The node reached by the path of names, taking the first node of each name (a later sibling of
// the same name is not tried); null when missing or for an empty segment.
NodePtr find_child(const NodeList& nodes, const std::string& path);
// The same below a node.
NodePtr find_child(const Node& node, const std::string& path);

// False when the element or its attribute is missing.
bool get_attribute(const Document& document, const std::string& element_path, const std::string& name,
                   std::wstring& value);
void remove_attribute(Document& document, const std::string& element_path, const std::string& name);

// Walks the path, skipping empty segments, taking the first node of each name or appending one;
// the last segment always gets a new node, which is returned (null for a path without names).
NodePtr create_path(NodeList& nodes, const std::string& path);
// The element of the path (made with create_path when missing) gets the attribute when it has
// none of that name; an existing one keeps its value. Returns the element.
NodePtr set_attribute(NodeList& nodes, const std::string& element_path, const std::string& name,
                      const std::wstring& value);
// A new node of that name appended to the parent's children.
NodePtr add_child(Node& parent, const std::string& name);

}  // namespace velto::kit::xml
