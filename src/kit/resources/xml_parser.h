#pragma once
// The framework's small pull reader of XML files, read whole through the pak file functions (so a
// document may lie in an archive or on the disk). The caller asks for one element at a time
// until NextElement answers false, then asks HasFailed. No tree, no DTD, no namespaces; seven
// named entities and numeric character references; the path of open elements is kept as the
// "section" ("a/b/c"). Files with a UTF-16 or UTF-8 byte-order mark are decoded; others are read
// byte per character, through the windows-1251 table once their XML declaration names it.
#include "kit/pak/pak_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kit {

struct XMLElement {
    enum {
        TYPE_NONE = 0,
        TYPE_START = 1,        // a start tag, and the first half of a self-closing tag
        TYPE_END = 2,          // an end tag, and the second half of a self-closing tag
        TYPE_ELEMENT = 3,      // text between tags
        TYPE_INSTRUCTION = 4,  // <? ... ?>
        TYPE_COMMENT = 5,      // read and skipped, never returned
    };
    int mType = TYPE_NONE;
    std::wstring mSection;      // the parser's section when the element began
    std::wstring mValue;        // tag name, text, instruction target or "!--"
    std::wstring mInstruction;  // rest of an instruction after its target
    std::map<std::wstring, std::wstring> mAttributes;
    // The same attributes in the order of the document (a repeated name keeps its first place
    // and takes the last value, as in the map).
    std::vector<std::pair<std::wstring, std::wstring>> mAttributeList;
};

class XMLParser {
public:
    // How the characters of the open file are read.
    enum class Reader { Bytes, Utf16, Utf8, Windows1251 };

    XMLParser() = default;
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // False, with the error text "Unable to open file <name>" and line 0, when it cannot be opened.
    bool OpenFile(const std::string& fileName);
    // The next element; false at the end of the document and on any failure.
    bool NextElement(XMLElement* element);
    bool HasFailed() const { return mHasFailed; }
    std::wstring GetErrorText() const { return mErrorText; }
    int GetCurrentLineNum() const { return mLineNum; }
    std::string GetFileName() const { return mFileName; }
    Reader GetReader() const { return mReader; }

    std::string mFileName;
    std::wstring mErrorText;
    int mLineNum = 0;
    PakFile* mFile = nullptr;  // open only while OpenFile reads the document
    bool mHasFailed = false;
    std::vector<wchar_t> mPushedBack;  // read before the file, last in first out
    std::wstring mSection;

private:
    // The next character: plain ASCII of a byte or UTF-8 document straight from the buffer, the
    // rest through the reader.
    bool GetChar(wchar_t* c, bool* error)
    {
        if (mPushedBack.empty() && mPos < mData.size() && mData[mPos] < 0x80 &&
            (mReader == Reader::Bytes || mReader == Reader::Utf8)) {
            *error = false;
            *c = mData[mPos++];
            mFirstChar = false;
            if (*c == L'\n')
                ++mLineNum;
            return true;
        }
        return GetCharSlow(c, error);
    }
    bool GetCharSlow(wchar_t* c, bool* error);
    // Appends the run of plain ASCII characters that follows and that every state would append
    // to the same text: anything but a quote inside quotes; outside them, no blank, control,
    // quote, angle bracket or (for attribute names) "=".
    void AppendRun(std::wstring& text, bool inQuotes, bool stopAtEquals);
    // Consumes the plain blanks that follow (each would only mark a pending space again).
    void SkipBlanks();
    bool ReadByteChar(wchar_t* c);
    bool ReadUtf16Char(wchar_t* c);
    bool ReadUtf8Char(wchar_t* c, bool* error);
    bool ReadUnit(std::uint16_t* unit);
    bool Fail(const std::wstring& text);
    // Stores an attribute in the map and the ordered list (a repeated name takes the new value),
    // in storage left over from earlier elements where there is some.
    void SetAttribute(XMLElement* element, const std::wstring& name, const std::wstring& value);
    void AppendToList(XMLElement* element, const std::wstring& name, const std::wstring& value);
    // Stores the plain tag's attributes, none of them repeated.
    void SetPlainAttributes(XMLElement* element);
    // Takes the element's attributes apart for reuse.
    void RecycleAttributes(XMLElement* element);
    // A declaration naming windows-1251 switches a byte-read file to that code page.
    void FollowDeclaration(const XMLElement& instruction);
    // Reads a plain start or end tag (ASCII names, double-quoted attributes, single blanks or
    // none where the general reading is simple) straight from the buffer, with the result the
    // general reading would give; false, having consumed nothing, for anything else.
    bool ReadPlainTag(XMLElement* element);
    // Text of plain ASCII words up to the next tag, as the general reading would give it; false,
    // having consumed nothing, for anything else.
    bool ReadPlainText(XMLElement* element);
    // The end tag a self-closing tag pushed back, when it closes the innermost section.
    bool ReadPushedBackEnd(XMLElement* element);

    static constexpr std::size_t kPlainAttributeLimit = 32;

    Reader mReader = Reader::Bytes;
    bool mFirstChar = false;
    bool mByteSwap = false;
    // Values left as they are when the document's storage grows: the read fills them at once.
    template <class T>
    struct UninitializedAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = UninitializedAllocator<U>;
        };
        UninitializedAllocator() = default;
        template <class U>
        UninitializedAllocator(const UninitializedAllocator<U>&) noexcept
        {}
        void construct(T*) noexcept {}
        void construct(T* p, const T& value) noexcept { *p = value; }
    };
    std::vector<unsigned char, UninitializedAllocator<unsigned char>> mData;  // the whole document
    std::size_t mPos = 0;
    std::vector<std::map<std::wstring, std::wstring>::node_type> mSpareNodes;
    std::vector<std::map<std::wstring, std::wstring>> mSpareMaps;
    struct SpareList {
        std::vector<std::pair<std::wstring, std::wstring>> list;
        std::array<std::uint8_t, kPlainAttributeLimit> order;  // where each name stands among them sorted
        bool ordered;                                          // whether the order was known
    };
    std::vector<SpareList> mSpareLists;
    std::vector<std::vector<std::pair<std::wstring, std::wstring>>> mEmptyLists;
    std::vector<std::pair<std::wstring, std::wstring>> mSparePairs;
    std::wstring mAttrName, mAttrValue, mLastAttrName;
    // Byte ranges of the plain tag being read: name begin and end, value begin and end.
    std::array<std::array<std::size_t, 4>, kPlainAttributeLimit> mPlainAttributes;
    std::size_t mPlainCount = 0;
    std::vector<std::size_t> mPlainOrder;  // the plain attributes in the order of their names
    bool mPlainFilled = false;             // whether the element's attributes are the plain ones in that order
};

// Replaces the named entities (lt, amp, gt, quot, apos, nbsp as a plain space, cr as a line
// feed) and the numeric references ("&#10;", "&#x44F;"); any other "&name;", a reference to no
// character included, becomes a lone "&".
std::wstring XMLDecodeString(const std::wstring& text);

}  // namespace Kit
