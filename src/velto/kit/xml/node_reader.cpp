/*
 * Loads XML files into a pugixml document held by PugiXmlNodeReader, merges overlay files
 * registered for the file name, and writes the document back. load reads the bytes through the
 * archive layer, prepares them with detail::prepare_source, parses them and records the encoding,
 * then merges each overlay that can be read and parsed. A missing file returns true without
 * parsing, while a file over the size bound, one that cannot be opened or one that fails to parse
 * throws. save works on a copy, so the rewrites made by prepare_for_writing never touch the
 * reader's document. windows-1251 output is produced by pugixml as UTF-8 and then converted. Every
 * reader shares one static overlay registry.
 */
#include "velto/kit/xml/node_reader.h"

#include "kit/pak/pak_file.h"
#include "kit/resources/xml_parser.h"
#include "velto/errors/exception.h"
#include "velto/kit/io/save_file.h"
#include "velto/kit/xml/detail/overlays.h"
#include "velto/kit/xml/detail/source_text.h"
#include "velto/log/log.h"
#include "velto/text/placeholders.h"

#include <algorithm>
#include <vector>

namespace velto::kit::xml {

namespace {

// CDATA sections, entity escapes, end-of-line normalisation and white space in attribute
// values turned into blanks: pugixml's default set.
constexpr unsigned parse_options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                   pugi::parse_wconv_attribute;
static_assert(parse_options == 116);

// An overlay attribute value may contain this placeholder; it stands for the value the document's
// attribute had before the merge, or for nothing when there was none.
const char* const prev_value_marker = "#prev_value#";

// Text, comments and other node kinds are skipped, so overlays are matched and merged by elements
// alone.
std::vector<pugi::xml_node> element_children(pugi::xml_node node)
{
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            elements.push_back(child);
    return elements;
}

// The overlays of documents read node by node (whole documents keep a list of their own).
detail::OverlayRegistry& node_reader_overlays()
{
    static detail::OverlayRegistry registry;
    return registry;
}

// A missing file is not an error for load, while an unreadable one is, so the two are kept apart.
enum class FileRead { missing, unreadable, too_large, read };

// The whole file through the archive layer, in chunks of 1024 bytes; a file larger than a document
// may be (the bound of the framework's reader) is not read.
FileRead read_document_file(const std::string& name, std::string& bytes)
{
    bytes.clear();
    if (!pak_file_exists(name.c_str()))
        return FileRead::missing;
    PakFile* file = pak_fopen(name.c_str(), "r");
    if (!file)
        return FileRead::unreadable;
    // The size is checked twice: once against pak_flength before reading, and again against the
    // running total while reading, so the limit holds even when more bytes arrive than the
    // reported length.
    constexpr auto limit = static_cast<std::size_t>(Kit::XMLParser::kMaxDocumentBytes);
    if (pak_flength(file) > Kit::XMLParser::kMaxDocumentBytes) {
        pak_fclose(file);
        return FileRead::too_large;
    }
    char chunk[1024];
    // Reading stops when pak_fread returns zero or a negative count.
    for (int n; (n = pak_fread(chunk, 1, sizeof chunk, file)) > 0;) {
        if (bytes.size() + static_cast<std::size_t>(n) > limit) {
            pak_fclose(file);
            bytes.clear();
            return FileRead::too_large;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    pak_fclose(file);
    return FileRead::read;
}

struct Parsed {
    pugi::xml_parse_result result;
    // Holds either a pugi::xml_encoding value or PugiXmlNodeReader::encoding_windows1251.
    int encoding = pugi::encoding_auto;
    std::size_t offset = 0;  // of an error, in the file's bytes
};

Parsed parse_document(pugi::xml_document& document, std::string_view file)
{
    const detail::SourceText source = detail::prepare_source(file);
    Parsed parsed;
    // Prepared windows-1251 sources are parsed as UTF-8. The recorded encoding is then the
    // reader's own windows-1251 code rather than what pugixml detected.
    parsed.result = document.load_buffer(source.bytes.data(), source.bytes.size(), parse_options,
                                         source.windows1251 ? pugi::encoding_utf8 : pugi::encoding_auto);
    parsed.encoding = source.windows1251 ? PugiXmlNodeReader::encoding_windows1251 : parsed.result.encoding;
    // pugixml gives the error offset in the prepared bytes. detail::file_offset maps it back to
    // the file's bytes, and a negative offset counts as 0.
    if (!parsed.result)
        parsed.offset = detail::file_offset(
            file, static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.result.offset, 0)));
    return parsed;
}

std::string with_prev_value(const char* overlay_value, const char* prev_value)
{
    PlaceholderMap marker;
    set_placeholder(marker, prev_value_marker, prev_value);
    std::string value = overlay_value;
    apply_placeholders(marker, value);
    return value;
}

// Attributes of an added overlay subtree have no previous value: the marker becomes empty.
void clear_markers(pugi::xml_node top)
{
    // The walk uses an explicit stack instead of recursion and visits element nodes only, clearing
    // the marker in every attribute of the subtree.
    std::vector<pugi::xml_node> pending{top};
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        for (pugi::xml_attribute attribute : node.attributes())
            attribute.set_value(with_prev_value(attribute.value(), "").c_str());
        for (pugi::xml_node child : element_children(node))
            pending.push_back(child);
    }
}

bool ends_with_dot(const char* name)
{
    const std::string_view text(name);
    return !text.empty() && text.back() == '.';
}

// Each overlay element is matched by its full path of names from the document root. A match
// receives the overlay's attributes: existing ones get the overlay value with the marker resolved
// against their old value, and new ones are appended with the marker cleared. Its children are
// then merged under it. An overlay element with no match is copied, with its whole subtree, to the
// end of its parent's children in the document.
void merge_overlay(pugi::xml_document& document, const pugi::xml_document& overlay)
{
    struct Step {
        pugi::xml_node element;  // of the overlay
        pugi::xml_node parent;   // of the document
        std::string parent_path;
    };
    // Depth first in document order, the same order as a recursive merge.
    std::vector<Step> pending;
    const std::vector<pugi::xml_node> tops = element_children(overlay);
    // The tops are pushed in reverse so that they pop in document order.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        pending.push_back({*it, document, std::string()});

    while (!pending.empty()) {
        Step step = pending.back();
        pending.pop_back();
        const char* name = step.element.name();
        const std::string path = step.parent_path.empty() ? name : step.parent_path + "/" + name;

        pugi::xml_node target;
        // A nameless element or a name ending in "." is never looked up, so it is always appended
        // as a copy.
        if (*name && !ends_with_dot(name))
            target = find_element(document, path);
        if (!target) {
            clear_markers(step.parent.append_copy(step.element));
            continue;
        }
        for (pugi::xml_attribute attribute : step.element.attributes()) {
            pugi::xml_attribute existing = target.attribute(attribute.name());
            if (existing)
                existing.set_value(with_prev_value(attribute.value(), existing.value()).c_str());
            else
                target.append_attribute(attribute.name()).set_value(with_prev_value(attribute.value(), "").c_str());
        }
        const std::vector<pugi::xml_node> children = element_children(step.element);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back({*it, target, path});
    }
}

// Makes the copy of a document that is about to be written read back as it is. A CDATA section
// cannot hold "]]>" (the writer splits it into two sections, and lookups see the first one) nor,
// in windows-1251, a character that the code page lacks (its reference would be read as text):
// such sections become escaped text. Names, and the values of nodes that are no text, have no
// way to carry a missing character: then the document cannot be written, and the fault is
// answered.
std::string prepare_for_writing(pugi::xml_node top, bool windows1251)
{
    // The next sibling is taken before a CDATA section is replaced, because after remove_child the
    // old handle can no longer continue the sibling walk.
    std::vector<pugi::xml_node> pending{top};
    while (!pending.empty()) {
        pugi::xml_node node = pending.back();
        pending.pop_back();
        for (pugi::xml_node child = node.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (child.type() == pugi::node_cdata &&
                (std::string_view(child.value()).find("]]>") != std::string_view::npos ||
                 (windows1251 && !detail::fits_windows1251(child.value())))) {
                // The new text node holds the same value. pugixml escapes text on output, so it
                // reads back unchanged.
                node.insert_child_before(pugi::node_pcdata, child).set_value(child.value());
                node.remove_child(child);
            } else {
                pending.push_back(child);
            }
            child = next;
        }
        // In UTF-8 any character can be written, so the name and value checks apply to
        // windows-1251 only.
        if (!windows1251)
            continue;
        if (!detail::fits_windows1251(node.name()))
            return std::string("the name \"") + node.name() + "\" has characters that windows-1251 lacks";
        // Text and CDATA values are exempt: text is escaped, and any CDATA holding characters
        // windows-1251 lacks was already turned into text above.
        const bool text = node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
        if (!text && !detail::fits_windows1251(node.value()))
            return std::string("the text \"") + node.value() + "\" has characters that windows-1251 lacks";
        for (pugi::xml_attribute attribute : node.attributes())
            if (!detail::fits_windows1251(attribute.name()))
                return std::string("the name \"") + attribute.name() + "\" has characters that windows-1251 lacks";
    }
    return std::string();
}

// Collects pugixml's output in one string, so the whole file can be converted and handed to
// save_file_contents at once.
class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out) : out_(out) {}
    void write(const void* data, std::size_t size) override { out_.append(static_cast<const char*>(data), size); }

private:
    std::string& out_;
};

}  // namespace

struct PugiXmlNodeReader::_Impl_ {
    pugi::xml_document document;
    int encoding = pugi::encoding_auto;
};

// An empty name leaves the reader empty; any other name is loaded at once, which may throw.
PugiXmlNodeReader::PugiXmlNodeReader(const std::string& file_name) : impl_(std::make_unique<_Impl_>())
{
    if (!file_name.empty())
        load(file_name);
}

PugiXmlNodeReader::~PugiXmlNodeReader() = default;

bool PugiXmlNodeReader::load(const std::string& file_name)
{
    std::string bytes;
    const FileRead read = read_document_file(file_name, bytes);
    // Returning true here skips parsing and overlays; only the encoding is reset to auto.
    if (read == FileRead::missing) {
        impl_->encoding = pugi::encoding_auto;
        return true;
    }
    if (read == FileRead::too_large) {
        const std::string message = "Error loading " + file_name + ": the document holds more than the " +
                                    std::to_string(Kit::XMLParser::kMaxDocumentBytes) +
                                    " bytes a document may hold; it is not read";
        raise_runtime_error(throw_location{__FILE__, __LINE__, "velto::kit::xml::PugiXmlNodeReader::load"},
                            message.c_str());
    }
    Parsed parsed;
    if (read == FileRead::unreadable) {
        // An unreadable file gets pugixml's I/O status, so it throws through the same path as a
        // parse error, with offset 0.
        parsed.result.status = pugi::status_io_error;
    } else {
        parsed = parse_document(impl_->document, bytes);
    }
    if (!parsed.result) {
        const std::string message = "Error loading " + file_name + " error offset: " + std::to_string(parsed.offset) +
                                    " error description: " + parsed.result.description();
        raise_runtime_error(throw_location{__FILE__, __LINE__, "velto::kit::xml::PugiXmlNodeReader::load"},
                            message.c_str());
    }
    impl_->encoding = parsed.encoding;

    // `bytes` is reused for each overlay. Overlays with empty names, or that are missing,
    // unreadable, too large or malformed, are skipped without a message.
    for (const std::string& overlay_name : node_reader_overlays().overlays(file_name)) {
        if (overlay_name.empty() || read_document_file(overlay_name, bytes) != FileRead::read)
            continue;
        pugi::xml_document overlay;
        if (parse_document(overlay, bytes).result)
            merge_overlay(impl_->document, overlay);
    }
    return true;
}

bool PugiXmlNodeReader::save(const std::string& file_name) const
{
    const bool windows1251 = impl_->encoding == encoding_windows1251;
    pugi::xml_document document;
    // reset copies the reader's document, so prepare_for_writing can rewrite the copy freely.
    document.reset(impl_->document);
    const std::string fault = prepare_for_writing(document, windows1251);
    if (!fault.empty()) {
        log_line(error_log, "Cannot save ") << file_name << ": " << fault << std::endl;
        return false;
    }
    std::string bytes;
    StringWriter writer(bytes);
    // Because pugixml cannot write windows-1251, the declaration is suppressed and written by
    // hand, and the file gets no byte-order mark.
    if (windows1251) {
        // pugixml has no windows-1251: written as UTF-8, then through our table.
        document.save(writer, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
        bytes = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" + detail::utf8_to_windows1251(bytes);
    } else {
        // A code outside pugixml's xml_encoding range is written with encoding_auto, which pugixml
        // writes as UTF-8.
        const bool known = impl_->encoding >= pugi::encoding_auto && impl_->encoding <= pugi::encoding_latin1;
        const auto encoding = known ? static_cast<pugi::xml_encoding>(impl_->encoding) : pugi::encoding_auto;
        document.save(writer, "  ", pugi::format_indent | pugi::format_write_bom, encoding);
    }
    return save_file_contents(file_name, bytes);
}

// Returns the document node itself, which is the start of every path lookup in node_paths.cpp.
pugi::xml_node PugiXmlNodeReader::root() const { return impl_->document; }
int PugiXmlNodeReader::encoding() const { return impl_->encoding; }
void PugiXmlNodeReader::set_encoding(int encoding) { impl_->encoding = encoding; }

// The registry is shared by all readers, so the overlay applies to every later load of that file
// name.
void PugiXmlNodeReader::add_overlay(const std::string& document, const std::string& overlay)
{
    node_reader_overlays().add(document, overlay);
}

}  // namespace velto::kit::xml
