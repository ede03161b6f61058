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

using XMLAttributeList = std::vector<std::pair<std::wstring, std::wstring>>;

// An element's attributes by name, in the order of their names. The parser keeps each attribute
// once, in the element's list; this map is built from that list when it is first used after the
// parser filled the element, and is from then on a container of its own. Not for use from two
// threads at once, even for reading.
class XMLAttributeMap {
public:
    using Map = std::map<std::wstring, std::wstring>;
    using key_type = Map::key_type;
    using mapped_type = Map::mapped_type;
    using value_type = Map::value_type;
    using size_type = Map::size_type;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    explicit XMLAttributeMap(const XMLAttributeList* list) : mList(list) {}
    // Another element's map, built or not, over this element's list.
    XMLAttributeMap(const XMLAttributeMap& other, const XMLAttributeList* list);
    XMLAttributeMap(XMLAttributeMap&& other, const XMLAttributeList* list) noexcept;
    // Takes the other's state and keeps its own list.
    XMLAttributeMap& operator=(const XMLAttributeMap& other);
    XMLAttributeMap& operator=(XMLAttributeMap&& other) noexcept;

    const Map& GetMap() const;
    Map& GetMap();
    operator const Map&() const { return GetMap(); }

    // Drops what was built: the next use builds the map from the list again.
    void Rebuild() { mBuilt = false; }

    iterator begin() { return GetMap().begin(); }
    iterator end() { return GetMap().end(); }
    const_iterator begin() const { return GetMap().begin(); }
    const_iterator end() const { return GetMap().end(); }
    bool empty() const { return mBuilt ? mMap.empty() : mList->empty(); }
    size_type size() const { return GetMap().size(); }
    iterator find(const std::wstring& name) { return GetMap().find(name); }
    const_iterator find(const std::wstring& name) const { return GetMap().find(name); }
    size_type count(const std::wstring& name) const { return GetMap().count(name); }
    std::wstring& at(const std::wstring& name) { return GetMap().at(name); }
    const std::wstring& at(const std::wstring& name) const { return GetMap().at(name); }
    std::wstring& operator[](const std::wstring& name) { return GetMap()[name]; }
    size_type erase(const std::wstring& name) { return GetMap().erase(name); }
    void clear() { GetMap().clear(); }

    friend bool operator==(const XMLAttributeMap& a, const XMLAttributeMap& b) { return a.GetMap() == b.GetMap(); }
    friend bool operator==(const XMLAttributeMap& a, const Map& b) { return a.GetMap() == b; }

private:
    const XMLAttributeList* mList;
    mutable Map mMap;
    mutable bool mBuilt = false;
};

struct XMLElement {
    enum {
        TYPE_NONE = 0,
        TYPE_START = 1,        // a start tag, and the first half of a self-closing tag
        TYPE_END = 2,          // an end tag, and the second half of a self-closing tag
        TYPE_ELEMENT = 3,      // text between tags
        TYPE_INSTRUCTION = 4,  // <? ... ?>
        TYPE_COMMENT = 5,      // read and skipped, never returned
    };
    XMLElement() = default;
    XMLElement(const XMLElement& other);
    XMLElement(XMLElement&& other) noexcept;
    XMLElement& operator=(const XMLElement& other);
    XMLElement& operator=(XMLElement&& other) noexcept;

    int mType = TYPE_NONE;
    std::wstring mSection;      // the parser's section when the element began
    std::wstring mValue;        // tag name, text, instruction target or "!--"
    std::wstring mInstruction;  // rest of an instruction after its target
    // The attributes in the order of the document (a repeated name keeps its first place and
    // takes the last value).
    XMLAttributeList mAttributeList;
    // The same attributes by name.
    XMLAttributeMap mAttributes{&mAttributeList};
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
    // A document larger than kMaxDocumentBytes is not read: it opens, and the first NextElement
    // fails with the reason (which the log has too), as for a damaged document.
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

    // Every element carries its whole section, so a document nested without end would cost the
    // square of its size: deeper or longer sections than any document needs fail the reading.
    static constexpr int kMaxDepth = 256;
    static constexpr std::size_t kMaxSectionLength = 4096;
    // The documents of a game (levels, skins, texts, resources, configurations) are kilobytes to a
    // few megabytes: the shipped ones are 26 KB at most, the game-data document the benchmarks
    // read 3.35 MB. A file twenty times that is no document of the game, and would cost its size
    // several times over in memory.
    static constexpr std::int64_t kMaxDocumentBytes = std::int64_t(64) << 20;

private:
    // The next character: plain ASCII of a byte or UTF-8 document straight from the buffer, the
    // rest through the reader.
    bool GetChar(wchar_t* c, bool* error)
    {
        if (mPushedBack.empty() && mPos < mSize && mData[mPos] < 0x80 &&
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
    // Reads the open file whole (its length, or -1 when unknown); false, having read a little more
    // than kMaxDocumentBytes, for a longer one.
    bool ReadDocument(std::int64_t length);
    // Drops what was read of a document beyond the bound (its length, or -1 when unknown), so that
    // it opens empty and fails at its first element.
    void RefuseDocument(const std::string& fileName, std::int64_t length);
    bool ReadByteChar(wchar_t* c);
    bool ReadUtf16Char(wchar_t* c);
    bool ReadUtf8Char(wchar_t* c, bool* error);
    bool ReadUnit(std::uint16_t* unit);
    bool Fail(const std::wstring& text);
    // Stores an attribute in the list (a repeated name takes the new value), in storage left over
    // from earlier elements where there is some.
    void SetAttribute(XMLElement* element, const std::wstring& name, const std::wstring& value);
    // The attribute list kept from an earlier element whose names are the plain tag's, in the
    // same order; kNoSpareList when none is.
    std::size_t FindSpareList() const;
    // Stores the plain tag's attributes, none of them repeated, in the list FindSpareList found
    // (whose names are then kept) or in new storage.
    void SetPlainAttributes(XMLElement* element, std::size_t spareList);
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
    // Whether an element of a name this long may open inside the current section.
    bool SectionFits(std::size_t nameLength) const
    {
        return mDepth < kMaxDepth && mSection.size() + 1 + nameLength <= kMaxSectionLength;
    }
    void OpenSection(const std::wstring& name);
    // Closes the section's innermost part when the name is that part's; false, leaving it, otherwise.
    bool CloseSection(const std::wstring& name);

    static constexpr std::size_t kPlainAttributeLimit = 32;
    static constexpr std::size_t kNoSpareList = static_cast<std::size_t>(-1);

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
    // The whole document, followed by a few zero bytes that let the plain readers scan in blocks.
    std::vector<unsigned char, UninitializedAllocator<unsigned char>> mData;
    std::size_t mSize = 0;  // of the document
    std::size_t mPos = 0;
    std::wstring mRefusal;  // why the open document was not read; empty when it was
    // Attribute lists of recent elements, kept whole for later elements with the same names.
    std::vector<XMLAttributeList> mSpareLists;
    std::vector<XMLAttributeList> mEmptyLists;
    std::vector<std::pair<std::wstring, std::wstring>> mSparePairs;
    std::wstring mAttrName, mAttrValue, mLastAttrName;
    // Byte ranges of the plain tag being read: name begin and end, value begin and end.
    std::array<std::array<std::size_t, 4>, kPlainAttributeLimit> mPlainAttributes;
    std::size_t mPlainCount = 0;
    std::uint32_t mPlainReferences = 0;  // bit i: value i holds a reference
    int mDepth = 0;                      // elements open in mSection
};

// Replaces the named entities (lt, amp, gt, quot, apos, nbsp as a plain space, cr as a line
// feed) and the numeric references ("&#10;", "&#x44F;"); any other "&name;", a reference to no
// character included, becomes a lone "&".
std::wstring XMLDecodeString(const std::wstring& text);

}  // namespace Kit
