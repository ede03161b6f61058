/*
 * Turns a Document into the bytes of its file and saves it. to_bytes writes the XML declaration (a
 * byte-order mark before it for UTF-8; any other encoding is declared as windows-1251), then each
 * root through Writer. Writer puts every attribute on its own line one level deeper and writes an
 * element's text after its children. Names pass through encode_name, text through escape and then
 * encode_text. save first looks for an element or attribute name that the encoding cannot hold,
 * and when it finds one it logs and returns false without writing anything.
 */
#include "kit/util/string_util.h"
#include "velto/kit/io/save_file.h"
#include "velto/kit/xml/detail/source_text.h"
#include "velto/kit/xml/document.h"
#include "velto/log/log.h"
#include "velto/text/code_page_1251.h"

namespace velto::kit::xml {

namespace {

// Written after the declaration, before every attribute and child, and before an element's text
// and its closing tag.
constexpr std::string_view line_break = "\r\n";
constexpr std::string_view indent_unit = "  ";

// Every character that could end a value or be lost on reading is written as a reference
// ("&" too, so that the text reads back as it was); control characters, line breaks included,
// as numeric references, which every XML reader reads back. A character that no encoding can
// hold becomes U+FFFD.
std::wstring escape(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
        case L'&':
            out += L"&amp;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'\'':
            out += L"&apos;";
            break;
        default:
            // A tab, line feed or carriage return comes out as "&#9;", "&#10;" or "&#13;". The
            // test for zero matters where wchar_t is signed.
            if (c >= 0 && c < 0x20)
                out += L"&#" + std::to_wstring(static_cast<int>(c)) + L";";
            else if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                out += wchar_t(0xFFFD);
            else
                out += c;
            break;
        }
    }
    return out;
}

// Appends to the caller's string. The encoding only chooses how names and text become bytes.
class Writer {
public:
    Writer(std::string& out, std::int32_t encoding) : out_(out), encoding_(encoding) {}

    void node(const Node& node, int depth)
    {
        // A nameless node is skipped together with its whole subtree; unwritable_name skips it the
        // same way.
        if (node.name.empty())
            return;
        indent(depth);
        out_ += '<';
        name(node.name);
        const auto attributes = node.ordered_attributes();
        // An element "b" with x="1" at depth 1 gives "  <b\r\n    x=\"1\"\r\n  />": the closing
        // bracket sits on its own line, at the element's indentation.
        if (!attributes.empty()) {
            out_ += line_break;
            for (const Attribute* attribute : attributes) {
                indent(depth + 1);
                name(attribute->name);
                out_ += "=\"";
                text(attribute->value);
                out_ += '"';
                out_ += line_break;
            }
            indent(depth);
        }
        // Self-closing only when the element has neither children nor text.
        if (node.children.empty() && node.value.empty()) {
            out_ += "/>";
            return;
        }
        out_ += '>';
        for (const NodePtr& child : node.children) {
            out_ += line_break;
            this->node(*child, depth + 1);
        }
        // Text that is mixed with child elements is written after all of them, on its own indented
        // line.
        if (!node.value.empty()) {
            out_ += line_break;
            indent(depth + 1);
            text(node.value);
        }
        out_ += line_break;
        indent(depth);
        out_ += "</";
        name(node.name);
        out_ += '>';
    }

private:
    void indent(int depth)
    {
        for (int i = 0; i < depth; ++i)
            out_ += indent_unit;
    }
    void name(const std::string& text) { out_ += encode_name(text, encoding_); }
    void text(const std::wstring& value) { out_ += encode_text(value, encoding_); }

    std::string& out_;
    std::int32_t encoding_;
};

}  // namespace

// UTF-8 names pass unchanged. Any other encoding converts the name through wide text to
// windows-1251, which is why save checks every name with name_fits first.
std::string encode_name(const std::string& name, std::int32_t encoding)
{
    return encoding == Document::utf8 ? name : wide_to_windows1251(Kit::StringToWString(name));
}

std::string encode_text(const std::wstring& value, std::int32_t encoding)
{
    // Escaping comes before the conversion, so the encoder only sees references and characters
    // that are allowed in the text.
    const std::wstring escaped = escape(value);
    return encoding == Document::utf8 ? Kit::WStringToString(escaped)
                                      : detail::wide_to_windows1251_with_references(escaped);
}

std::string to_bytes(const Document& document)
{
    std::string out;
    if (document.encoding() == Document::utf8)
        out += "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    else
        out += "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
    out += line_break;
    out += line_break;
    Writer writer(out, document.encoding());
    // Roots follow one another with no line break between them, and the output ends right after
    // the last closing tag.
    for (const NodePtr& node : document.roots())
        writer.node(*node, 0);
    return out;
}

namespace {

// The first name of the nodes that the encoding cannot hold; empty when there is none.
std::string unwritable_name(const NodeList& nodes, std::int32_t encoding)
{
    // Depth first, in document order: a node's name, then its attribute names, then its children's
    // names.
    for (const NodePtr& node : nodes) {
        if (node->name.empty())
            continue;  // not written
        if (!name_fits(node->name, encoding))
            return node->name;
        for (const auto& [name, attribute] : node->attributes())
            if (!name_fits(name, encoding))
                return name;
        std::string below = unwritable_name(node->children, encoding);
        if (!below.empty())
            return below;
    }
    return std::string();
}

}  // namespace

// Every encoding other than UTF-8 is treated as windows-1251 here.
bool name_fits(const std::string& name, std::int32_t encoding)
{
    return encoding == Document::utf8 || detail::fits_windows1251(name);
}

bool save(const Document& document, const std::string& file_name)
{
    // The check runs before to_bytes, so a refused save leaves the file untouched. The answer of
    // save_file_contents is returned otherwise.
    const std::string name = unwritable_name(document.roots(), document.encoding());
    if (!name.empty()) {
        log_line(error_log, "Cannot save ")
            << file_name << ": the name \"" << name << "\" has characters that windows-1251 lacks" << std::endl;
        return false;
    }
    return save_file_contents(file_name, to_bytes(document));
}

}  // namespace velto::kit::xml
