/*
 * Reads an XML document whole into a zero-padded byte buffer and returns it one element at a time
 * through NextElement: start tags with their attributes, end tags, text and processing
 * instructions, while comments are read and skipped. OpenFile picks the character reader from a
 * byte-order mark, and an XML declaration can later switch a byte-read document to the
 * Windows-1251 code page. Each NextElement call first tries three quick readers that work straight
 * on ASCII or UTF-8 bytes (a pushed-back end tag, a plain tag, plain text). When they decline
 * without moving the read position, a character-by-character reader takes over. A self-closing tag
 * is returned as its start, with "</name>" pushed back so that the next call returns its end, and
 * mSection holds the open tags joined by "/". Attribute lists of earlier elements are kept and
 * reused, so an element's list is replaced on the next call with that element.
 */
#include "kit/resources/xml_parser.h"

#include "velto/log/log.h"
#include "velto/text/code_page_1251.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kit {

namespace {

// The smallest read ReadDocument makes and the smallest amount it grows the buffer by.
constexpr int minBlock = 64 * 1024;
// Attribute lists of recent elements kept for reuse.
constexpr std::size_t spareListCount = 8;

// Text with its references replaced; most has none and is left as it is.
void DecodeInPlace(std::wstring& text);

// Searching for "&" first spares the rewriting pass for the many names and values without
// references.
void Decode(std::wstring& text)
{
    if (text.find(L'&') != std::wstring::npos)
        DecodeInPlace(text);
}

// What ends a run of plain characters, per byte: non-ASCII everywhere, a quote everywhere;
// outside quotes also blanks, controls and angle brackets, and "=" in attribute names.
constexpr std::uint8_t runStopInQuotes = 1;
constexpr std::uint8_t runStopInText = 2;
constexpr std::uint8_t runStopInName = 4;

// Each byte gets three flag bits, one per run kind: a quote stops all three, "=" stops only name
// runs, a blank or "<" stops text and name runs but not runs inside quotes.
const std::array<std::uint8_t, 256>& RunStops()
{
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const bool always = b >= 0x80 || b == '"';
            const bool outside = always || b <= 0x20 || b == '<' || b == '>';
            t[b] = static_cast<std::uint8_t>((always ? runStopInQuotes : 0) | (outside ? runStopInText : 0) |
                                             (outside || b == '=' ? runStopInName : 0));
        }
        return t;
    }();
    return table;
}

// Exactly "!--", so a comment is recognised the moment its third character arrives, whatever
// follows it.
bool IsCommentOpening(const std::wstring& name)
{
    return name.size() == 3 && name[0] == L'!' && name[1] == L'-' && name[2] == L'-';
}

// Space and the controls from tab to carriage return, the same set SkipBlankBytes passes over.
bool IsBlankByte(unsigned char b) { return b == ' ' || (b >= '\t' && b <= '\r'); }

// The characters of names a plain tag may use.
constexpr std::array<bool, 256> nameBytes = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' || b == '-' ||
               b == '.' || b == ':';
    return t;
}();

// What ends a plain attribute value: a quote, a reference, a line feed (counted), non-ASCII, zero.
constexpr std::array<bool, 256> valueStops = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = b >= 0x80 || b == '"' || b == '&' || b == '\n' || b == 0;
    return t;
}();

// The document is followed by this many zero bytes. Every scan below stops at a zero byte, so it
// needs no test of the document's end; the caller tells a zero of the document from the padding by
// its position. (The widening reads 16 bytes from any position up to the end.)
constexpr std::size_t kPadding = 16;

// The scans test one byte at a time: tokens are short, and a loop whose branch the processor
// predicts runs ahead of a block scan that must compute where the next token starts.
std::size_t SkipBlankBytes(const unsigned char* data, std::size_t p, int& lines)
{
    // The zero padding ends the loop, as zero is below tab; line feeds passed over are added to
    // lines.
    for (;; ++p) {
        const unsigned char b = data[p];
        if (b == ' ')
            continue;
        if (b == '\n')
            ++lines;
        else if (b < '\t' || b > '\r')
            return p;
    }
}

std::size_t SkipNameBytes(const unsigned char* data, std::size_t p)
{
    // Zero is not a name byte, so the padding ends a name at the document's end.
    while (nameBytes[data[p]])
        ++p;
    return p;
}

std::size_t SkipValueBytes(const unsigned char* data, std::size_t p)
{
    // Stops at zero as well, so an unclosed value ends at the padding and the caller tells it from
    // a quote by the byte found.
    while (!valueStops[data[p]])
        ++p;
    return p;
}

// Wide characters above 255 are never name bytes, which also keeps the table index in range.
bool IsNameByte(unsigned int b) { return b < 256 && nameBytes[b]; }

// Names are short: compared inline rather than through the library calls.
template <class A, class B>
bool SameName(const A* a, const A* aEnd, const B* b, const B* bEnd)
{
    // Lengths first, so the loop below only walks names of equal size.
    if (aEnd - a != bEnd - b)
        return false;
    for (; a != aEnd; ++a, ++b)
        if (static_cast<unsigned int>(*a) != static_cast<unsigned int>(*b))
            return false;
    return true;
}

// A name kept as wide characters against a name of the document's bytes, four characters at once:
// the names of a kept attribute list are matched against those of nearly every start tag.
bool SameWideName(const wchar_t* a, std::size_t n, const unsigned char* b, std::size_t bLength)
{
    static_assert(sizeof(wchar_t) == 4);
    // For six characters the loop compares 0 to 3, then the tail compares 2 to 5, overlapping two.
    // For exactly four the loop covers all and i equals n. Fewer than four take the plain loop.
    if (n != bLength)
        return false;
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i zero = _mm_setzero_si128();
        // Four document bytes are zero-extended to four 32-bit lanes and compared with four kept
        // characters; the mask is 0xFFFF only when all 16 bytes agree.
        const auto four_differ = [&](std::size_t i) {
            std::uint32_t bytes;
            std::memcpy(&bytes, b + i, 4);
            const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), zero),
                                                    zero);
            const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            return _mm_movemask_epi8(_mm_cmpeq_epi32(wide, kept)) != 0xFFFF;
        };
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4)
            if (four_differ(i))
                return false;
        // The last characters, overlapping those already compared.
        return i == n || !four_differ(n - 4);
    }
#endif
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<unsigned int>(a[i]) != b[i])
            return false;
    return true;
}

// Widens the bytes of the document from begin to end into out, which has room for them.
[[gnu::always_inline]] inline void Widen(const unsigned char* begin, std::size_t n, wchar_t* out)
{
    static_assert(sizeof(wchar_t) == 4);
#if defined(__SSE2__)
    std::size_t i = 0;
    const __m128i zero = _mm_setzero_si128();
    // Sixteen bytes become sixteen characters in four stores. For 23 bytes the first loop does 0
    // to 15, the second 16 to 19, and the switch the last three.
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
        auto* to = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zero));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zero));
    }
    for (; i + 4 <= n; i += 4) {
        std::uint32_t four;
        std::memcpy(&four, begin + i, 4);
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(four));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
    }
    // At most three are left.
    switch (n - i) {
    case 3:
        out[i + 2] = begin[i + 2];
        [[fallthrough]];
    case 2:
        out[i + 1] = begin[i + 1];
        [[fallthrough]];
    case 1:
        out[i] = begin[i];
        break;
    default:
        break;
    }
#else
    std::copy(begin, begin + n, out);
#endif
}

// The text becomes the bytes from begin to end, widened. Its characters are overwritten where it
// is long enough already, which spares filling them first.
[[gnu::always_inline]] inline void AssignWide(std::wstring& text, const unsigned char* begin, const unsigned char* end)
{
    const std::size_t n = static_cast<std::size_t>(end - begin);
    // Resizing only when the length differs leaves the storage untouched for the common case of a
    // same-length value.
    if (text.size() != n)
        text.resize(n);
    Widen(begin, n, text.data());
}

// Closes the section's innermost part when the name is that part's; false, leaving it, otherwise.
// The name holds no "/", so that part is the name at the section's end after a "/" or alone.
bool CloseSectionPart(std::wstring& section, const std::wstring& name)
{
    // With section "a/bc", name "bc" matches after the "/" and leaves "a". Name "c" fails because
    // the character before it is not "/". A name equal to the whole section leaves it empty, and
    // an empty section never matches.
    const std::size_t size = section.size(), n = name.size();
    if (n > size || (n < size && section[size - n - 1] != L'/') || size == 0 ||
        !SameName(section.data() + size - n, section.data() + size, name.data(), name.data() + n))
        return false;
    section.resize(n < size ? size - n - 1 : 0);
    return true;
}

bool IsBlank(wchar_t c)
{
    // ASCII is tested inline; wider characters go to iswspace, which depends on the current
    // locale.
    return c < 0x80 ? c == L' ' || (c >= L'\t' && c <= L'\r') : std::iswspace(static_cast<wint_t>(c)) != 0;
}

// The character of "#65" or "#x41" (the text between "&" and ";"), -1 when it names none. "#0"
// names the NUL character, which the writers use for a NUL in a value.
int NumericReference(std::wstring_view name)
{
    // "#65" reads as decimal and "#x41" as hexadecimal, both giving 65. "#" and "#x" have no
    // digits and give -1.
    if (name.size() < 2 || name[0] != L'#')
        return -1;
    const bool hex = name[1] == L'x' || name[1] == L'X';
    const std::size_t first = hex ? 2 : 1;
    if (first >= name.size())
        return -1;
    std::uint32_t value = 0;
    for (std::size_t i = first; i < name.size(); ++i) {
        const wchar_t c = name[i];
        std::uint32_t digit;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<std::uint32_t>(c - L'0');
        else if (hex && c >= L'a' && c <= L'f')
            digit = static_cast<std::uint32_t>(c - L'a' + 10);
        else if (hex && c >= L'A' && c <= L'F')
            digit = static_cast<std::uint32_t>(c - L'A' + 10);
        else
            return -1;
        value = value * (hex ? 16 : 10) + digit;
        // Stopping as soon as the value passes the largest code point also keeps the
        // multiplication from overflowing.
        if (value > 0x10FFFF)
            return -1;
    }
    // Surrogate halves are not characters on their own.
    if (value >= 0xD800 && value <= 0xDFFF)
        return -1;
    return static_cast<int>(value);
}

}  // namespace

// The map is bound to the list passed in, normally the new element's own, and not to the other
// element's list.
XMLAttributeMap::XMLAttributeMap(const XMLAttributeMap& other, const XMLAttributeList* list)
    : mList(list), mMap(other.mMap), mBuilt(other.mBuilt)
{}

XMLAttributeMap::XMLAttributeMap(XMLAttributeMap&& other, const XMLAttributeList* list) noexcept
    : mList(list), mMap(std::move(other.mMap)), mBuilt(other.mBuilt)
{
    // The source no longer counts as built, so its next GetMap builds again from its own list.
    other.mBuilt = false;
}

XMLAttributeMap& XMLAttributeMap::operator=(const XMLAttributeMap& other)
{
    mMap = other.mMap;
    mBuilt = other.mBuilt;
    return *this;
}

XMLAttributeMap& XMLAttributeMap::operator=(XMLAttributeMap&& other) noexcept
{
    mMap = std::move(other.mMap);
    mBuilt = other.mBuilt;
    other.mBuilt = false;
    return *this;
}

// Built lazily from the list; with a repeated name, the later pair overwrites the earlier one in
// the map.
const XMLAttributeMap::Map& XMLAttributeMap::GetMap() const
{
    if (!mBuilt) {
        mMap.clear();
        for (const auto& [name, value] : *mList)
            mMap.insert_or_assign(name, value);
        mBuilt = true;
    }
    return mMap;
}

XMLAttributeMap::Map& XMLAttributeMap::GetMap()
{
    // Builds through the const form so both share one build path, then hands out the same map for
    // editing.
    std::as_const(*this).GetMap();
    return mMap;
}

// The members one by one: the map stays over this element's own list.
XMLElement::XMLElement(const XMLElement& other) { *this = other; }

XMLElement::XMLElement(XMLElement&& other) noexcept { *this = std::move(other); }

// mAttributes goes through XMLAttributeMap's assignment, which takes the map and its built flag
// but keeps its binding to this element's list.
XMLElement& XMLElement::operator=(const XMLElement& other)
{
    if (this == &other)
        return *this;
    mType = other.mType;
    mSection = other.mSection;
    mValue = other.mValue;
    mInstruction = other.mInstruction;
    mAttributeList = other.mAttributeList;
    mAttributes = other.mAttributes;
    return *this;
}

XMLElement& XMLElement::operator=(XMLElement&& other) noexcept
{
    if (this == &other)
        return *this;
    mType = other.mType;
    mSection = std::move(other.mSection);
    mValue = std::move(other.mValue);
    mInstruction = std::move(other.mInstruction);
    mAttributeList = std::move(other.mAttributeList);
    mAttributes = std::move(other.mAttributes);
    return *this;
}

// Only a file still open is closed; OpenFile closes its file once the document is read.
XMLParser::~XMLParser()
{
    if (mFile)
        pak_fclose(mFile);
}

// A name already present keeps its place and takes the new value. The first-character test rejects
// most mismatches before the full compare.
void XMLParser::SetAttribute(XMLElement* element, const std::wstring& name, const std::wstring& value)
{
    auto& list = element->mAttributeList;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& a) {
        return a.first.size() == name.size() && a.first[0] == name[0] && a.first == name;
    });
    if (it != list.end()) {
        it->second = value;
        return;
    }
    // A new pair reuses the storage of a spare one when there is any, sparing allocation for its
    // strings.
    if (mSparePairs.empty()) {
        list.emplace_back(name, value);
        return;
    }
    list.push_back(std::move(mSparePairs.back()));
    mSparePairs.pop_back();
    list.back().first = name;
    list.back().second = value;
}

// The element's list is kept whole among the spare lists, at most spareListCount of them. The
// oldest is broken into single pairs when it must make room.
void XMLParser::RecycleAttributes(XMLElement* element)
{
    element->mAttributes.Rebuild();
    auto& list = element->mAttributeList;
    if (list.empty())
        return;
    // Kept whole, so that a later element with the same names in the same order takes it back.
    if (mSpareLists.size() == spareListCount) {
        for (auto& pair : mSpareLists.front())
            mSparePairs.push_back(std::move(pair));
        mSpareLists.erase(mSpareLists.begin());
    }
    mSpareLists.push_back(std::move(list));
    // A moved-from vector is valid but of unspecified contents, so it is emptied before reuse.
    list.clear();
    // An emptied vector with storage, when one is kept, replaces the element's list so its
    // capacity is reused.
    if (!mEmptyLists.empty()) {
        list.swap(mEmptyLists.back());
        mEmptyLists.pop_back();
    }
}

// With "ResourceManifest" open, opening "Resources" gives "ResourceManifest/Resources" and depth
// 2.
void XMLParser::OpenSection(const std::wstring& name)
{
    if (!mSection.empty())
        mSection += L'/';
    mSection += name;
    ++mDepth;
}

bool XMLParser::CloseSection(const std::wstring& name)
{
    if (!CloseSectionPart(mSection, name))
        return false;
    --mDepth;
    return true;
}

// Returns false so callers can write return Fail(...). Every call replaces the error text.
bool XMLParser::Fail(const std::wstring& text)
{
    mHasFailed = true;
    mErrorText = text;
    return false;
}

// Reads the whole document, adds the padding and resets every per-document field; the file itself
// is closed before returning.
bool XMLParser::OpenFile(const std::string& fileName)
{
    if (mFile) {
        pak_fclose(mFile);
        mFile = nullptr;
    }
    mData.clear();
    mSize = 0;
    mPos = 0;
    mRefusal.clear();
    mFile = pak_fopen(fileName.c_str(), "r");
    if (!mFile) {
        mLineNum = 0;
        // Each character is set from the unsigned byte, so bytes above 127 do not become negative
        // wide values where char is signed.
        std::wstring name(fileName.begin(), fileName.end());
        for (size_t i = 0; i < name.size(); ++i)
            name[i] = static_cast<unsigned char>(fileName[i]);
        return Fail(L"Unable to open file " + name);
    }
    const std::int64_t length = pak_flength(mFile);
    // A length above the limit is refused without reading; ReadDocument itself stops past the
    // limit when the length is unknown.
    const bool whole = length <= kMaxDocumentBytes && ReadDocument(length);
    pak_fclose(mFile);
    mFile = nullptr;
    // A refused document still opens successfully: its data is empty and the first NextElement
    // fails with the refusal text.
    if (!whole)
        RefuseDocument(fileName, length > kMaxDocumentBytes ? length : -1);
    mSize = mData.size();
    // The zero bytes every scan stops at; mSize keeps the document's own length.
    mData.resize(mSize + kPadding, 0);

    // The byte-order mark decides the reader; the reader itself consumes it.
    const auto starts = [&](std::initializer_list<unsigned char> mark) {
        return mSize >= mark.size() && std::equal(mark.begin(), mark.end(), mData.begin());
    };
    // Either order of the two-byte mark chooses UTF-16, as ReadUtf16Char sets the byte order from
    // the mark itself. No mark reads bytes as they are.
    mReader = Reader::Bytes;
    if (starts({0xFF, 0xFE}) || starts({0xFE, 0xFF}))
        mReader = Reader::Utf16;
    else if (starts({0xEF, 0xBB, 0xBF}))
        mReader = Reader::Utf8;

    mFileName = fileName;
    mSection.clear();
    mDepth = 0;
    mErrorText.clear();
    mLineNum = 1;
    mHasFailed = false;
    mFirstChar = true;
    mByteSwap = false;
    return true;
}

// For a known length of 100000 the block is 100001, so the single read comes back short and the
// loop ends without a second read. An unknown length reads in 64 KiB blocks, each later block half
// the data so far.
bool XMLParser::ReadDocument(std::int64_t length)
{
    // One read where the length is known, else block by block to the end, the storage growing by
    // half each time so that the copies add up to a few times the document.
    std::size_t block = std::max<std::size_t>(minBlock, length >= 0 ? static_cast<std::size_t>(length) + 1 : 0);
    for (;;) {
        const std::size_t had = mData.size();
        // Stops once more than the limit is read, which makes OpenFile refuse the document.
        if (had > static_cast<std::size_t>(kMaxDocumentBytes))
            return false;
        // Room for the padding as well, so that adding it moves nothing.
        mData.reserve(had + block + kPadding);
        mData.resize(had + block);
        // A negative result from the read counts as nothing read, which ends the loop.
        const int got = std::max(pak_fread(mData.data() + had, 1, static_cast<int>(block), mFile), 0);
        mData.resize(had + static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < block)
            return true;
        block = std::max<std::size_t>(minBlock, mData.size() / 2);
    }
}

void XMLParser::RefuseDocument(const std::string& fileName, std::int64_t length)
{
    mData.clear();
    mData.shrink_to_fit();
    const std::string text = "The document holds " + (length >= 0 ? std::to_string(length) + " bytes, " : "") +
                             "more than the " + std::to_string(kMaxDocumentBytes) + " bytes a document may hold";
    velto::log_line(velto::error_log, fileName) << ": " << text << "; it is not read" << std::endl;
    // The file is there and opens, so callers treat it as they treat a damaged document: the first
    // element fails with this text.
    mRefusal.assign(text.begin(), text.end());
}

// The byte's value becomes the character as it is.
bool XMLParser::ReadByteChar(wchar_t* c)
{
    if (mPos >= mSize)
        return false;
    *c = static_cast<wchar_t>(mData[mPos++]);
    return true;
}

bool XMLParser::ReadUnit(std::uint16_t* unit)
{
    // A last odd byte cannot form a unit: the position moves to the end and reading stops.
    if (mSize - mPos < 2) {
        mPos = mSize;
        return false;
    }
    const unsigned char* b = mData.data() + mPos;
    mPos += 2;
    *unit = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    if (mByteSwap)
        *unit = static_cast<std::uint16_t>((*unit >> 8) | (*unit << 8));
    return true;
}

bool XMLParser::ReadUtf16Char(wchar_t* c)
{
    std::uint16_t unit;
    if (!ReadUnit(&unit))
        return false;
    if (mFirstChar) {
        mFirstChar = false;
        // The bytes FF FE read as 0xFEFF and keep this order; FE FF read as 0xFFFE and set the
        // swap. Only the very first unit is checked, and the mark is skipped.
        if (unit == 0xFEFF || unit == 0xFFFE) {
            mByteSwap = unit == 0xFFFE;
            if (!ReadUnit(&unit))
                return false;
        }
    }
    // A trail half with no lead half before it ends reading.
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        std::uint16_t trail;
        if (!ReadUnit(&trail) || trail < 0xDC00 || trail > 0xDFFF)
            return false;
        // The pair is kept whole as one character.
        *c = static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00));
        return true;
    }
    *c = static_cast<wchar_t>(unit);
    return true;
}

// Decodes one UTF-8 character and reports malformed bytes through error; the end of the document
// returns false with error false. A U+FEFF that is the very first character is skipped.
bool XMLParser::ReadUtf8Char(wchar_t* c, bool* error)
{
    for (;;) {
        *error = true;
        // error is set before each character, so every early return below reports malformed input.
        const int b = mPos < mSize ? mData[mPos++] : -1;
        if (b < 0) {
            *error = false;
            return false;
        }
        std::uint32_t value;
        int follow;
        if (b < 0x80) {
            value = static_cast<std::uint32_t>(b);
            follow = 0;
        } else if ((b & 0xE0) == 0xC0) {
            value = b & 0x1F;
            follow = 1;
        } else if ((b & 0xF0) == 0xE0) {
            value = b & 0x0F;
            follow = 2;
        } else if ((b & 0xF8) == 0xF0) {
            value = b & 0x07;
            follow = 3;
        } else if ((b & 0xFC) == 0xF8) {
            value = b & 0x03;
            follow = 4;
        } else {
            return false;
        }
        for (int i = 0; i < follow; ++i) {
            const int n = mPos < mSize ? mData[mPos++] : -1;
            if (n < 0 || (n & 0xC0) != 0x80)
                return false;
            // Forms longer than their value needs.
            if (i == 0 && ((follow == 1 && b < 0xC2) || (follow == 2 && b == 0xE0 && n < 0xA0) ||
                           (follow == 3 && b == 0xF0 && n < 0x90) || (follow == 4 && b == 0xF8 && n < 0x88)))
                return false;
            // Six bits per follow byte: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            value = (value << 6) | static_cast<std::uint32_t>(n & 0x3F);
        }
        if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF || value > 0x10FFFF)
            return false;
        const bool first = mFirstChar;
        mFirstChar = false;
        *error = false;
        if (value == 0xFEFF && first)
            continue;
        *c = static_cast<wchar_t>(value);
        return true;
    }
}

// Pushed-back characters come first, taken from the back, which is why end tags are pushed back
// last character first. Line feeds are counted here for both sources.
bool XMLParser::GetCharSlow(wchar_t* c, bool* error)
{
    *error = false;
    if (!mPushedBack.empty()) {
        *c = mPushedBack.back();
        mPushedBack.pop_back();
    } else if (mPos >= mSize) {
        return false;
    } else {
        bool ok = false;
        switch (mReader) {
        case Reader::Bytes:
            ok = ReadByteChar(c);
            break;
        case Reader::Windows1251:
            ok = ReadByteChar(c);
            if (ok)
                *c = velto::windows1251_to_char(static_cast<unsigned char>(*c));
            break;
        case Reader::Utf16:
            ok = ReadUtf16Char(c);
            break;
        case Reader::Utf8:
            ok = ReadUtf8Char(c, error);
            break;
        }
        if (!ok)
            return false;
    }
    if (*c == L'\n')
        ++mLineNum;
    return true;
}

namespace {

// The character a reference's name stands for: a named entity, a numeric reference, or "&".
wchar_t ReferencedCharacter(std::wstring_view name)
{
    // Unknown names and unreadable numbers both come back as "&". "nbsp" becomes a plain space and
    // "cr" a line feed.
    static constexpr struct {
        std::wstring_view name;
        wchar_t c;
    } entities[] = {{L"lt", L'<'},    {L"amp", L'&'},  {L"gt", L'>'}, {L"quot", L'"'},
                    {L"apos", L'\''}, {L"nbsp", L' '}, {L"cr", L'\n'}};
    if (!name.empty() && name[0] == L'#') {
        const int code = NumericReference(name);
        return code < 0 ? L'&' : static_cast<wchar_t>(code);
    }
    for (const auto& e : entities)
        if (name == e.name)
            return e.c;
    return L'&';
}

// A reference is never shorter than what it stands for, so the text is rewritten where it lies.
void DecodeInPlace(std::wstring& text)
{
    wchar_t* const begin = text.data();
    const std::size_t size = text.size();
    std::size_t read = 0, write = 0;
    while (read < size) {
        const wchar_t c = begin[read];
        const wchar_t* semi = nullptr;
        if (c == L'&') {
            // References are short: looked for inline rather than through the library call.
            for (const wchar_t *s = begin + read + 1, *end = begin + size; s != end; ++s)
                if (*s == L';') {
                    semi = s;
                    break;
                }
        }
        if (!semi) {
            begin[write++] = c;
            ++read;
            continue;
        }
        const std::size_t end = static_cast<std::size_t>(semi - begin);
        begin[write++] = ReferencedCharacter(std::wstring_view(begin + read + 1, end - read - 1));
        read = end + 1;
    }
    text.resize(write);
}

}  // namespace

// The decoding works on a copy, leaving the input as it was.
std::wstring XMLDecodeString(const std::wstring& text)
{
    std::wstring out = text;
    DecodeInPlace(out);
    return out;
}

// After GetChar has taken one character, the bytes that follow up to the next stop are taken at
// once. Only byte and UTF-8 readers qualify, and only with nothing pushed back, as those bytes are
// the characters themselves.
void XMLParser::AppendRun(std::wstring& text, bool inQuotes, bool stopAtEquals)
{
    if (!mPushedBack.empty() || (mReader != Reader::Bytes && mReader != Reader::Utf8))
        return;
    const unsigned char* data = mData.data();
    const std::size_t size = mSize;
    // Inside quotes only a quote or a non-ASCII byte ends the run. For names and unquoted values
    // "=" ends it too, so an attribute name stops before its "=".
    const std::uint8_t stops = inQuotes ? runStopInQuotes : stopAtEquals ? runStopInName : runStopInText;
    std::size_t end = mPos;
    while (end < size && !(RunStops()[data[end]] & stops))
        ++end;
    // Line feeds inside quotes are counted here, as these bytes never pass through GetCharSlow;
    // outside quotes a line feed stops the run and is counted there.
    if (inQuotes)
        mLineNum += static_cast<int>(std::count(data + mPos, data + end, '\n'));
    // Widened in place: appending the byte range would build a temporary string first.
    const std::size_t had = text.size();
    text.resize(had + (end - mPos));
    std::copy(data + mPos, data + end, text.data() + had);
    mPos = end;
}

// Called after GetChar returned a blank: the rest of the blank run is passed over at once, its
// line feeds counted.
void XMLParser::SkipBlanks()
{
    if (!mPushedBack.empty() || (mReader != Reader::Bytes && mReader != Reader::Utf8) || mPos >= mSize)
        return;
    mPos = SkipBlankBytes(mData.data(), mPos, mLineNum);
}

// Only a byte-read document whose xml declaration names Windows-1251 switches readers; later bytes
// are then translated by the code page.
void XMLParser::FollowDeclaration(const XMLElement& instruction)
{
    // Only a byte-read file can be in a code page; the declaration is plain ASCII.
    if (mReader != Reader::Bytes || instruction.mValue != L"xml")
        return;
    std::string text;
    // Characters above ASCII become "?" so the narrow text handed to the library stays ASCII.
    for (wchar_t c : instruction.mInstruction)
        text += c < 0x80 ? static_cast<char>(c) : '?';
    if (velto::is_windows1251_name(velto::declared_encoding(text)))
        mReader = Reader::Windows1251;
}

// "</ab>" lies as ">ba/<": ">" first, the name reversed, then "/" and "<". At least four
// characters means a name of one or more.
bool XMLParser::ReadPushedBackEnd(XMLElement* element)
{
    // "</name>" lies last character first.
    const std::vector<wchar_t>& back = mPushedBack;
    const std::size_t size = back.size();
    if (size < 4 || back[0] != L'>' || back[size - 2] != L'/' || back[size - 1] != L'<')
        return false;
    for (std::size_t i = 1; i + 2 < size; ++i)
        if (!IsNameByte(static_cast<unsigned int>(back[i])))
            return false;
    // The name between "</" and ">", back in reading order (assigning the reversed range would
    // build a temporary string first).
    std::wstring& name = element->mValue;
    // For ">ba/<", size 5, the name holds 2 characters and comes out as "ab".
    name.resize(size - 3);
    std::reverse_copy(back.begin() + 1, back.end() - 2, name.begin());
    // The value is cleared on failure, as NextElement expects of a quick reader that declines.
    if (!CloseSection(element->mValue)) {
        element->mValue.clear();
        return false;
    }
    element->mType = XMLElement::TYPE_END;
    mPushedBack.clear();
    return true;
}

// Searches from the newest list back. A list matches when it has as many names as the tag just
// scanned and each matches in order, so only the values need writing.
std::size_t XMLParser::FindSpareList() const
{
    const unsigned char* data = mData.data();
    for (std::size_t m = mSpareLists.size(); m-- > 0;) {
        const auto& spare = mSpareLists[m];
        if (spare.size() != mPlainCount)
            continue;
        std::size_t i = 0;
        while (i < mPlainCount &&
               SameWideName(spare[i].first.data(), spare[i].first.size(), data + mPlainAttributes[i][0],
                            mPlainAttributes[i][1] - mPlainAttributes[i][0]))
            ++i;
        if (i == mPlainCount)
            return m;
    }
    return kNoSpareList;
}

// With a matched list only values are rewritten, its names being equal already. Otherwise each
// pair is taken from the spare pairs or made new, and its name written too.
void XMLParser::SetPlainAttributes(XMLElement* element, std::size_t spareList)
{
    const unsigned char* data = mData.data();
    auto& list = element->mAttributeList;
    const bool named = spareList != kNoSpareList;
    if (named) {
        auto& spare = mSpareLists[spareList];
        // After the swap the spare slot holds the element's emptied list, which is kept for reuse
        // while fewer than spareListCount are kept.
        list.swap(spare);
        if (mEmptyLists.size() < spareListCount)
            mEmptyLists.push_back(std::move(spare));
        mSpareLists.erase(mSpareLists.begin() + static_cast<std::ptrdiff_t>(spareList));
    }
    for (std::size_t i = 0; i < mPlainCount; ++i) {
        const std::size_t* range = mPlainAttributes[i].data();
        if (!named) {
            if (mSparePairs.empty()) {
                list.emplace_back();
            } else {
                list.push_back(std::move(mSparePairs.back()));
                mSparePairs.pop_back();
            }
            AssignWide(list[i].first, data + range[0], data + range[1]);
        }
        AssignWide(list[i].second, data + range[2], data + range[3]);
        // Bit i marks the attribute whose value held an "&" when scanned.
        if (mPlainReferences >> i & 1)
            DecodeInPlace(list[i].second);
    }
}

// "  hello   world <" becomes "hello world": leading blanks and those before "<" are dropped, and
// each run between words becomes one space.
bool XMLParser::ReadPlainText(XMLElement* element)
{
    if ((mReader != Reader::Bytes && mReader != Reader::Utf8) || !mPushedBack.empty() || mPos >= mSize)
        return false;
    const unsigned char* data = mData.data();
    const std::size_t size = mSize;
    int lines = 0;
    std::size_t p = SkipBlankBytes(data, mPos, lines);
    // Text that starts at a "<" is a tag, left to the tag readers.
    if (p >= size || data[p] == '<')
        return false;
    // Words of plain ASCII up to the next "<", each run of blanks between them read as one space.
    // Written straight into the text, sized first for all the bytes up to that "<".
    const void* opening = std::memchr(data + p, '<', size - p);
    // Text running to the document's end, with no "<" after it, is left to the general reader.
    if (!opening)
        return false;
    const std::size_t end = static_cast<std::size_t>(static_cast<const unsigned char*>(opening) - data);
    std::wstring& text = element->mValue;
    text.resize(end - p);
    wchar_t* const out = text.data();
    std::size_t n = 0;
    bool references = false;
    const auto& stops = RunStops();
    for (;;) {
        // The word ends at a blank, at the "<" or at a character plain text does not take.
        for (unsigned char b; !(stops[b = data[p]] & runStopInText); ++p) {
            references |= b == '&';
            out[n++] = b;
        }
        if (p == end)
            break;
        // A word ended by anything but a blank, such as a quote, ">", a control or a non-ASCII
        // byte, is left to the general reader.
        if (!IsBlankByte(data[p])) {
            text.clear();
            return false;
        }
        p = SkipBlankBytes(data, p, lines);
        if (p == end)
            break;
        out[n++] = L' ';
    }
    text.resize(n);
    if (references)
        DecodeInPlace(text);
    element->mType = XMLElement::TYPE_ELEMENT;
    // The "<" is consumed and pushed back, so the next call's ReadPlainTag starts the tag without
    // scanning for it again.
    mPushedBack.push_back(L'<');
    mLineNum += lines;
    mPos = p + 1;
    // From here on a U+FEFF is a character, not a mark to skip.
    mFirstChar = false;
    return true;
}

bool XMLParser::ReadPlainTag(XMLElement* element)
{
    if ((mReader != Reader::Bytes && mReader != Reader::Utf8) || mPos > mSize)
        return false;
    // The "<" that ReadPlainText pushed back stands in for the one in the document.
    const bool pushedOpening = mPushedBack.size() == 1 && mPushedBack[0] == L'<';
    if (!mPushedBack.empty() && !pushedOpening)
        return false;
    // Past the document's end lie zero bytes, which no test below takes for anything else.
    const unsigned char* data = mData.data();
    const std::size_t size = mSize;
    std::size_t p = mPos;
    int lines = 0;
    if (!pushedOpening) {
        p = SkipBlankBytes(data, p, lines);
        // At the document's end the padding's zero is found, which is not "<".
        if (data[p] != '<')
            return false;
        ++p;
    }
    const bool endTag = data[p] == '/';
    if (endTag)
        ++p;
    const std::size_t nameBegin = p;
    p = SkipNameBytes(data, p);
    const std::size_t nameEnd = p;
    // An empty name declines tags such as "<!--" and "<?xml", as "!" and "?" are not name bytes.
    if (nameBegin == nameEnd)
        return false;

    bool selfClosing = false;
    mPlainCount = 0;
    mPlainReferences = 0;
    if (endTag) {
        // An end tag must close right after its name; "</a >" goes to the general reader.
        if (data[p] != '>')
            return false;
        ++p;
    } else {
        // Takes only name="value" attributes, each after a blank, with double quotes; unquoted or
        // single-quoted values, and blanks around "=", are declined.
        bool afterValue = false, valueHasReference = false;
        for (;;) {
            if (data[p] == '>') {
                ++p;
                break;
            }
            if (data[p] == '/') {
                // Right after a quote the general reading decodes the last value twice.
                if (data[p + 1] != '>' || (afterValue && valueHasReference))
                    return false;
                selfClosing = true;
                p += 2;
                break;
            }
            if (!IsBlankByte(data[p]))
                return false;
            p = SkipBlankBytes(data, p, lines);
            afterValue = false;
            // Blanks before ">" or "/>" are allowed.
            if (data[p] == '>' || data[p] == '/')
                continue;
            const std::size_t attrBegin = p;
            p = SkipNameBytes(data, p);
            if (p == attrBegin || data[p] != '=' || data[p + 1] != '"')
                return false;
            const std::size_t attrEnd = p;
            p += 2;
            const std::size_t valueBegin = p;
            valueHasReference = false;
            for (;;) {
                p = SkipValueBytes(data, p);
                if (data[p] == '"')
                    break;
                // A position past the document means no closing quote; a non-ASCII byte needs the
                // character readers.
                if (p >= size || data[p] >= 0x80)
                    return false;
                valueHasReference |= data[p] == '&';
                // Line feeds inside a value are added to lines here.
                lines += data[p] == '\n';
                ++p;
            }
            // More attributes than the limit go to the general reader, keeping the bit of each
            // within mPlainReferences.
            if (mPlainCount == kPlainAttributeLimit)
                return false;
            if (valueHasReference)
                mPlainReferences |= std::uint32_t(1) << mPlainCount;
            std::size_t* range = mPlainAttributes[mPlainCount++].data();
            range[0] = attrBegin;
            range[1] = attrEnd;
            range[2] = valueBegin;
            range[3] = p;
            // Steps over the closing quote.
            ++p;
            afterValue = true;
        }
    }

    // A repeated name is left to the general reading. The names of a list kept from an earlier
    // element are known to differ.
    const std::size_t spareList = mPlainCount > 0 ? FindSpareList() : kNoSpareList;
    if (spareList == kNoSpareList) {
        // Each name against those before it; a repeated name declines the tag.
        for (std::size_t i = 0; i < mPlainCount; ++i) {
            const std::size_t* a = mPlainAttributes[i].data();
            for (std::size_t j = 0; j < i; ++j) {
                const std::size_t* b = mPlainAttributes[j].data();
                if (SameName(data + a[0], data + a[1], data + b[0], data + b[1]))
                    return false;
            }
        }
    }

    // A section past the bounds is left to the general reading, which fails on it.
    if (!endTag && !SectionFits(nameEnd - nameBegin))
        return false;
    // The name is written only now, after all the declining tests have passed.
    AssignWide(element->mValue, data + nameBegin, data + nameEnd);
    if (endTag) {
        // A mismatched end tag is declined so that the general reader reports it.
        if (!CloseSection(element->mValue)) {
            element->mValue.clear();
            return false;
        }
        element->mType = XMLElement::TYPE_END;
        mPushedBack.clear();
    } else {
        element->mType = XMLElement::TYPE_START;
        SetPlainAttributes(element, spareList);
        if (selfClosing) {
            // "</name>", last character first.
            const std::size_t n = element->mValue.size();
            mPushedBack.resize(n + 3);
            wchar_t* back = mPushedBack.data();
            back[0] = L'>';
            std::reverse_copy(element->mValue.begin(), element->mValue.end(), back + 1);
            back[n + 1] = L'/';
            back[n + 2] = L'<';
        } else {
            mPushedBack.clear();
        }
        OpenSection(element->mValue);
    }
    // Lines and position change only on success, so a declined tag leaves the general reader
    // starting where this one did.
    mLineNum += lines;
    mPos = p;
    mFirstChar = false;
    return true;
}

// Loops only to skip comments. Returns false at the clean end of the document or after failing,
// with the reason in the error text.
bool XMLParser::NextElement(XMLElement* element)
{
    using E = XMLElement;
    for (;;) {
        // Every call starts the element afresh, recording the section open before this element.
        element->mType = E::TYPE_NONE;
        element->mSection = mSection;
        element->mInstruction.clear();
        // The previous call's attribute list is moved out before any reader fills a new one.
        RecycleAttributes(element);
        // The quick readers write the whole value when they succeed and leave it empty when they
        // do not; the value's storage is overwritten rather than emptied first.
        if (ReadPushedBackEnd(element) || ReadPlainTag(element) || ReadPlainText(element))
            return true;
        // The quick readers declined: the general reader builds the value from empty.
        element->mValue.clear();

        bool inQuotes = false, quoteClosed = false, spacePending = false;
        bool attrNameStarted = false, inAttrValue = false;
        // Whether the value's last character stood inside double quotes: a quoted value is
        // data to its closing quote, so its final "/" does not close the element.
        bool valueEndsQuoted = false;
        std::wstring& attrName = mAttrName;
        std::wstring& attrValue = mAttrValue;
        std::wstring& lastAttrName = mLastAttrName;
        attrName.clear();
        attrValue.clear();
        lastAttrName.clear();

        // Names and values are decoded once, here, as they are stored.
        auto completeAttribute = [&] {
            Decode(attrName);
            Decode(attrValue);
            SetAttribute(element, attrName, attrValue);
            attrName.clear();
            attrValue.clear();
            inAttrValue = false;
            valueEndsQuoted = false;
        };

        bool finished = false;
        while (!finished) {
            wchar_t c;
            bool malformed;
            // A refused document fails with its refusal text. A malformed character fails as
            // illegal, and an element cut off by the end fails as well. Ending between elements
            // just returns false.
            if (!GetChar(&c, &malformed)) {
                if (!mRefusal.empty())
                    return Fail(mRefusal);
                if (malformed)
                    Fail(L"Illegal Character");
                if (element->mType != E::TYPE_NONE)
                    Fail(L"Unexpected End of File");
                return false;
            }
            int& kind = element->mType;

            // A comment collects its text until "-->", which is removed; the comment is never
            // returned.
            if (kind == E::TYPE_COMMENT) {
                std::wstring& text = element->mInstruction;
                text += c;
                if (c == L'>' && text.size() >= 3 && text[text.size() - 2] == L'-' && text[text.size() - 3] == L'-') {
                    text.resize(text.size() - 3);
                    finished = true;
                }
                continue;
            }
            if (kind == E::TYPE_INSTRUCTION) {
                // For <?xml version="1.0"?> the characters before the first blank form the value
                // "xml", and the blank onward goes to the instruction, leaving " version="1.0""
                // once "?>" is removed.
                std::wstring& text = element->mInstruction.empty() && !IsBlank(c) ? element->mValue
                                                                                  : element->mInstruction;
                text += c;
                if (c == L'>' && text.size() >= 2 && text[text.size() - 2] == L'?') {
                    text.resize(text.size() - 2);
                    finished = true;
                    FollowDeclaration(*element);
                }
                continue;
            }

            bool ordinary = false;
            // Quotes toggle quoted reading. The quote character itself is kept only in text, while
            // in tags it is dropped.
            if (c == L'"') {
                inQuotes = !inQuotes;
                if (!inQuotes)
                    quoteClosed = true;
                ordinary = kind == E::TYPE_NONE || kind == E::TYPE_ELEMENT;
            } else if (inQuotes) {
                ordinary = true;
            } else if (c == L'<') {
                // A "<" ends a text element and is pushed back to start the next tag.
                if (kind == E::TYPE_ELEMENT) {
                    mPushedBack.push_back(L'<');
                    finished = true;
                } else if (kind == E::TYPE_NONE) {
                    kind = E::TYPE_START;
                } else {
                    return Fail(L"Unexpected '<'");
                }
            } else if (c == L'>') {
                if (kind == E::TYPE_START) {
                    quoteClosed = false;
                    bool selfClosing = false;
                    // A tag closes itself in three ways: a lone "/" read as an attribute name, as
                    // in <a x="1" />; an unquoted last value ending in "/", as in <a x=1/>; or a
                    // name ending in "/", as in <a/>.
                    if (attrName.size() == 1 && attrName[0] == L'/') {
                        selfClosing = true;
                    } else {
                        bool completedHere = false, slashQuoted = false;
                        if (!attrName.empty()) {
                            // Decoded so that it compares equal to the stored name, which
                            // completeAttribute decodes.
                            lastAttrName = attrName;
                            Decode(lastAttrName);
                            slashQuoted = valueEndsQuoted;
                            completeAttribute();
                            completedHere = true;
                        }
                        if (!lastAttrName.empty() && !slashQuoted) {
                            auto& list = element->mAttributeList;
                            const auto last = std::find_if(list.begin(), list.end(),
                                                           [&](const auto& a) { return a.first == lastAttrName; });
                            if (last != list.end() && !last->second.empty() && last->second.back() == L'/') {
                                std::wstring& v = last->second;
                                // The stored value, decoded once already, is decoded again without
                                // its "/".
                                v = XMLDecodeString(v.substr(0, v.size() - 1));
                                selfClosing = true;
                            }
                        }
                        // A "/" ending the name counts only when no attribute was completed at
                        // this ">".
                        if (!completedHere && !element->mValue.empty() && element->mValue.back() == L'/') {
                            element->mValue.pop_back();
                            selfClosing = true;
                        }
                    }
                    if (selfClosing) {
                        // "</name>", pushed back last character first.
                        mPushedBack.push_back(L'>');
                        mPushedBack.insert(mPushedBack.end(), element->mValue.rbegin(), element->mValue.rend());
                        mPushedBack.push_back(L'/');
                        mPushedBack.push_back(L'<');
                        attrName.clear();
                    }
                    if (!SectionFits(element->mValue.size()))
                        return Fail(L"Elements Nested Deeper Than " + std::to_wstring(kMaxDepth) + L" Levels Or " +
                                    std::to_wstring(kMaxSectionLength) + L" Characters");
                    OpenSection(element->mValue);
                    finished = true;
                } else if (kind == E::TYPE_END) {
                    // An end tag with no section open.
                    if (mSection.empty())
                        return Fail(L"Unexpected End");
                    if (!CloseSection(element->mValue)) {
                        // The error names the innermost open tag, the part after the section's
                        // last "/".
                        const std::size_t slash = mSection.rfind(L'/');
                        return Fail(L"End '" + element->mValue + L"' Doesn't Match Start '" +
                                    mSection.substr(slash == std::wstring::npos ? 0 : slash + 1) + L"'");
                    }
                    finished = true;
                } else {
                    return Fail(L"Unexpected '>'");
                }
            } else if (c == L'/' && kind == E::TYPE_START && element->mValue.empty()) {
                kind = E::TYPE_END;
            } else if (c == L'?' && kind == E::TYPE_START && element->mValue.empty()) {
                kind = E::TYPE_INSTRUCTION;
            } else if (IsBlank(c)) {
                // A blank becomes a pending space, written only when another ordinary character
                // follows, so blanks at the start and end of text are dropped.
                if (!element->mValue.empty())
                    spacePending = true;
                SkipBlanks();
            } else if (c <= 0x20) {
                return Fail(L"Illegal Character");
            } else {
                ordinary = true;
            }
            if (!ordinary)
                continue;

            if (kind == E::TYPE_NONE)
                kind = E::TYPE_ELEMENT;
            if (kind == E::TYPE_ELEMENT || kind == E::TYPE_END) {
                if (spacePending) {
                    element->mValue += L' ';
                    spacePending = false;
                }
                element->mValue += c;
                AppendRun(element->mValue, inQuotes, false);
            } else if (kind == E::TYPE_START) {
                // In <a x = "1" y="2"> the first blank starts the attribute names. A blank after
                // "x" waits to see whether "=" follows, and a blank after a value or a closed
                // quote completes that attribute.
                if (spacePending) {
                    if (!attrNameStarted) {
                        attrNameStarted = true;
                        inAttrValue = false;
                    } else if (!inAttrValue) {
                        if (c != L'=') {
                            completeAttribute();
                            lastAttrName.clear();
                        }
                    } else if (!attrValue.empty() || quoteClosed) {
                        completeAttribute();
                        lastAttrName.clear();
                    }
                    spacePending = false;
                }
                if (!attrNameStarted) {
                    element->mValue += c;
                    // "<!--" opens a comment whatever follows it.
                    if (IsCommentOpening(element->mValue))
                        kind = E::TYPE_COMMENT;
                    else if (element->mValue[0] != L'!')
                        AppendRun(element->mValue, inQuotes, false);
                } else if (c == L'=' && !inQuotes) {
                    // quoteClosed is reset so that only a quote closed inside this value can
                    // complete it.
                    inAttrValue = true;
                    quoteClosed = false;
                } else if (inAttrValue) {
                    attrValue += c;
                    // Records whether the value's last character was quoted, which decides whether
                    // a final "/" closes the tag.
                    valueEndsQuoted = inQuotes;
                    AppendRun(attrValue, inQuotes, true);
                } else {
                    attrName += c;
                    AppendRun(attrName, inQuotes, true);
                }
            }
        }

        if (!attrName.empty())
            completeAttribute();
        // The element's name or text is decoded once it is complete.
        Decode(element->mValue);
        // A comment loops to read the next element.
        if (element->mType != E::TYPE_COMMENT)
            return true;
    }
}

}  // namespace Kit
