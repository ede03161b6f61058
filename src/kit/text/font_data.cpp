/*
 * Reads a font descriptor into FontData. Each command line goes through HandleCommand, which
 * builds named layers, definitions and per-character data. A layer keeps its characters in blocks
 * of 256 CharData that are created on first use and indexed by the code's high byte, and it holds
 * an image loaded once per resolved path. Error counts each problem and reports it to the
 * application. A command fails when its handler returns false, when it leaves an invalid-type or
 * size-mismatch mark, or when a report is made while it runs.
 */
#include "kit/text/font_data.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "kit/util/path_util.h"
#include "kit/util/string_util.h"
#include "velto/log/log.h"

#include <algorithm>

namespace Kit {

FontLayer::FontLayer(FontData* owner) : mFontData(owner) {}

// Copies every setting and deep-copies each character block, so a layer made with CreateLayerFrom
// can be edited without changing its source. The owner and the image handle are copied as they
// are.
FontLayer::FontLayer(const FontLayer& other)
    : mFontData(other.mFontData),
      mRequiredTags(other.mRequiredTags),
      mExcludedTags(other.mExcludedTags),
      mImage(other.mImage),
      mDrawMode(other.mDrawMode),
      mOffsetX(other.mOffsetX),
      mOffsetY(other.mOffsetY),
      mSpacing(other.mSpacing),
      mMinPointSize(other.mMinPointSize),
      mMaxPointSize(other.mMaxPointSize),
      mPointSize(other.mPointSize),
      mAscent(other.mAscent),
      mAscentPadding(other.mAscentPadding),
      mHeight(other.mHeight),
      mDefaultHeight(other.mDefaultHeight),
      mLineSpacingOffset(other.mLineSpacingOffset),
      mBaseOrder(other.mBaseOrder)
{
    std::copy(other.mColorMult, other.mColorMult + 4, mColorMult);
    std::copy(other.mColorAdd, other.mColorAdd + 4, mColorAdd);
    for (size_t b = 0; b < mCharData.size(); ++b) {
        if (!other.mCharData[b])
            continue;
        mCharData[b].reset(new CharData[256]);
        std::copy(other.mCharData[b].get(), other.mCharData[b].get() + 256, mCharData[b].get());
    }
}

CharData* FontLayer::GetOrCreateCharData(std::uint32_t c)
{
    // Only 16-bit codes are stored. For example, 0x0141 lands in block 1 at entry 0x41, and block
    // 1 is created if it is missing.
    if (c > 0xFFFF)
        return nullptr;
    auto& block = mCharData[c >> 8];
    if (!block)
        block.reset(new CharData[256]);
    return &block[c & 0xFF];
}

const CharData* FontLayer::FindCharData(std::uint32_t c) const
{
    // Codes beyond 16 bits take the same path as a missing block.
    const auto* block = c <= 0xFFFF ? mCharData[c >> 8].get() : nullptr;
    // A missing block falls back to block 0 at the same low byte: with no block 1, code 0x0141
    // finds the entry of 0x41. The result is null only when block 0 is missing too.
    if (!block)
        block = mCharData[0].get();
    return block ? &block[c & 0xFF] : nullptr;
}

FontData::~FontData()
{
    // Definitions are owned by the map and freed here.
    for (auto& entry : mDefineMap)
        delete entry.second;
    mDefineMap.clear();
}

bool FontData::Load(KitAppBase* app, const std::string& fileName)
{
    // A FontData loads only once: a second call returns false and changes nothing. The first call
    // returns true even when the descriptor fails, and mInitialized records that outcome.
    if (mInitialized)
        return false;
    mApp = app;
    mCurrentLine.clear();
    // The header and current line are set before parsing, so Error can name the file and the line.
    mFontErrorHeader = "Font Descriptor Error in " + fileName + "\r\n";
    mSourceFile = fileName;
    mInitialized = LoadDescriptor(fileName);
    return true;
}

bool FontData::HasDrawableLayer() const
{
    // True when some layer with an image has a character with both a positive advance and a
    // non-empty image rectangle.
    for (const FontLayer& layer : mFontLayerList) {
        if (!layer.mImage)
            continue;
        for (const auto& block : layer.mCharData)
            if (block)
                for (int i = 0; i < 256; ++i)
                    if (block[i].mWidth > 0 && block[i].mImageRect.mWidth > 0)
                        return true;
    }
    return false;
}

namespace {

// UTF-8 of the text cut to at most 255 bytes at a character boundary; characters without a
// UTF-8 form become "?".
std::string ReportText(const std::wstring& text)
{
    // Each character is converted on its own. A piece that would take the text past 255 bytes ends
    // it there, so a multibyte character is never split.
    std::string out;
    for (wchar_t c : text) {
        std::string piece = WStringToString(std::wstring(1, c));
        if (piece.empty() && c != 0)
            piece = "?";
        if (out.size() + piece.size() > 255)
            break;
        out += piece;
    }
    return out;
}

}  // namespace

bool FontData::Error(const std::wstring& text)
{
    // The count is raised before anything else, so commands comparing mErrorCount see every
    // report, with or without an application. Error returns false on every path, so a caller can
    // fail with return Error(...).
    ++mErrorCount;
    DescParserW::Error(text);
    if (!mApp)
        return false;
    std::string report = mFontErrorHeader + ReportText(text);
    // The line text is added only while a descriptor line is current.
    if (!mCurrentLine.empty())
        report += " on Line " + StringPrintf("%d:\r\n\r\n", mCurrentLineNum) + ReportText(mCurrentLine);
    velto::log_line(velto::error_log, report) << std::endl;
    // The popup returns at once in headless runs.
    mApp->ShowErrorPopup(report);
    return false;
}

bool FontData::GetLayer(const DataElement* element, FontLayer** layer)
{
    *layer = nullptr;
    // A list is refused without a report, and the caller marks the command invalid. Names are
    // upper-cased, so layer lookups ignore case.
    if (element->mIsList)
        return false;
    auto it = mFontLayerMap.find(StringToUpper(static_cast<const SingleDataElementW*>(element)->mString));
    if (it == mFontLayerMap.end()) {
        // An unknown layer name produces this report and then the caller's invalid-type mark, so
        // the command fails on both counts.
        Error(L"Undefined Layer");
        return false;
    }
    *layer = it->second;
    return true;
}

// One command being run: its arguments converted on demand, with the marks that decide how it ends.
class FontData::Command {
public:
    // Holds a reference to the command's elements. Element 0 is the command word, so handlers read
    // arguments from index 1.
    Command(FontData& data, const ListDataElement& params) : mData(data), mParams(params.mElementVector) {}

    const DataElement* Arg(size_t i) const { return mParams[i]; }
    void Invalid() { mInvalid = true; }
    void Mismatch() { mMismatch = true; }

    // An unknown or list name gives null and an invalid mark. Handlers still convert their other
    // arguments, so every bad argument gets marked.
    FontLayer* Layer(size_t i)
    {
        FontLayer* layer = nullptr;
        if (!mData.GetLayer(mParams[i], &layer))
            Invalid();
        return layer;
    }
    // The value is zeroed before parsing, so a failed read leaves 0.
    bool Int(size_t i, int* value)
    {
        *value = 0;
        if (mParams[i]->mIsList ||
            !WideStringToInt(static_cast<const SingleDataElementW*>(mParams[i])->mString, value)) {
            Invalid();
            return false;
        }
        return true;
    }
    // A token's text, unresolved; an empty text for a list.
    bool Token(size_t i, std::wstring* text)
    {
        text->clear();
        if (mParams[i]->mIsList) {
            Invalid();
            return false;
        }
        *text = static_cast<const SingleDataElementW*>(mParams[i])->mString;
        return true;
    }
    // An `exactly` of 0 accepts any count; Ints(2, &rect, 4) requires four numbers.
    bool Ints(size_t i, std::vector<int>* values, size_t exactly = 0)
    {
        if (!mData.DataToIntVector(mParams[i], values) || (exactly && values->size() != exactly)) {
            Invalid();
            return false;
        }
        return true;
    }
    bool Doubles(size_t i, std::vector<double>* values, size_t exactly)
    {
        if (!mData.DataToDoubleVector(mParams[i], values) || values->size() != exactly) {
            Invalid();
            return false;
        }
        return true;
    }
    bool Strings(size_t i, std::vector<std::wstring>* values)
    {
        if (!mData.DataToStringVector(mParams[i], values)) {
            Invalid();
            return false;
        }
        return true;
    }
    bool List(size_t i, ListDataElement* list)
    {
        if (!mData.DataToList(mParams[i], list)) {
            Invalid();
            return false;
        }
        return true;
    }
    // The one 16-bit character of a text, else an invalid mark.
    bool OneChar(const std::wstring& text, std::uint32_t* c)
    {
        if (text.size() != 1 || static_cast<std::uint32_t>(text[0]) > 0xFFFF) {
            Invalid();
            return false;
        }
        *c = static_cast<std::uint32_t>(text[0]);
        return true;
    }

    // Reports the marks; true when the command succeeded.
    bool Finish(int errorsBefore)
    {
        // Only the first mark is reported, invalid before mismatch. With no marks, the command
        // succeeds only if no report was made since errorsBefore, so an Error raised inside a
        // handler fails it.
        if (mInvalid)
            return mData.Error(L"Invalid Paramater Type");
        if (mMismatch)
            return mData.Error(L"List Size Mismatch");
        return mData.mErrorCount == errorsBefore;
    }

    FontData& mData;
    const std::vector<DataElement*>& mParams;
    bool mInvalid = false;
    bool mMismatch = false;
};

namespace {

// A list entry made of exactly n whole numbers.
bool EntryInts(const DataElement* entry, size_t n, int* out)
{
    if (!entry->mIsList)
        return false;
    const auto& elements = static_cast<const ListDataElement*>(entry)->mElementVector;
    if (elements.size() != n)
        return false;
    // Any list element or non-number fails the whole entry, and out may be left partly written.
    for (size_t i = 0; i < n; ++i)
        if (elements[i]->mIsList ||
            !WideStringToInt(static_cast<const SingleDataElementW*>(elements[i])->mString, &out[i]))
            return false;
    return true;
}

}  // namespace

// The name element must be a single token; both callers check that first. Names are upper-cased
// like GetLayer's lookups.
FontLayer* FontData::AddLayer(const DataElement* nameElement, const FontLayer* source)
{
    const std::wstring name = StringToUpper(static_cast<const SingleDataElementW*>(nameElement)->mString);
    if (source)
        mFontLayerList.push_back(*source);
    else
        mFontLayerList.emplace_back(this);
    FontLayer* layer = &mFontLayerList.back();
    // A taken name keeps its layer; the new one stays in the list without a name.
    if (!mFontLayerMap.emplace(name, layer).second)
        Error(L"Layer Already Exists");
    return layer;
}

namespace {

// Setters of one whole number of a layer.
template <int FontLayer::*Field>
bool SetLayerInt(FontData&, FontData::Command& cmd)
{
    // Each setter converts both the layer and the value before checking either, so both failures
    // are marked in one pass. It always returns true and leaves failure to the marks.
    FontLayer* layer = cmd.Layer(1);
    int value;
    if (cmd.Int(2, &value) && layer)
        layer->*Field = value;
    return true;
}

// Setters of one number per character.
template <int CharData::*Field>
bool SetPerChar(FontData&, FontData::Command& cmd)
{
    FontLayer* layer = cmd.Layer(1);
    std::vector<std::wstring> chars;
    std::vector<int> values;
    // A single `&` makes both conversions run even when the first one fails.
    const bool ok = cmd.Strings(2, &chars) & cmd.Ints(3, &values);
    if (!ok || !layer)
        return true;
    // Characters pair with values by position: ["a","b"] with [7,9] sets a to 7 and b to 9. If the
    // counts differ, nothing is changed.
    if (chars.size() != values.size()) {
        cmd.Mismatch();
        return true;
    }
    for (size_t i = 0; i < chars.size(); ++i) {
        std::uint32_t c;
        // A bad entry is marked and skipped, and the remaining entries still apply.
        if (cmd.OneChar(chars[i], &c))
            layer->GetOrCreateCharData(c)->*Field = values[i];
    }
    return true;
}

// Tag lists: the names appended, upper-cased.
template <std::vector<std::wstring> FontLayer::*Field>
bool AddLayerTags(FontData&, FontData::Command& cmd)
{
    FontLayer* layer = cmd.Layer(1);
    std::vector<std::wstring> tags;
    if (cmd.Strings(2, &tags) && layer)
        for (const std::wstring& t : tags)
            (layer->*Field).push_back(StringToUpper(t));
    return true;
}

// The colour transforms: four fractions of 1, each times 255.
template <int (FontLayer::*Field)[4]>
bool SetLayerColor(FontData&, FontData::Command& cmd)
{
    FontLayer* layer = cmd.Layer(1);
    std::vector<double> v;
    if (cmd.Doubles(2, &v, 4) && layer)
        for (int i = 0; i < 4; ++i)
            (layer->*Field)[i] = TruncToInt(v[i] * 255);
    return true;
}

}  // namespace

bool FontData::HandleCommand(const ListDataElement& params)
{
    typedef bool (*Handler)(FontData&, FontData::Command&);
    struct Entry {
        const wchar_t* name;
        // The count includes the command word: Define takes 3 elements, the word, a name and a
        // value.
        size_t count;
        Handler run;
        bool reportsSucceed = false;  // a report of its own does not fail the command
    };
    static const Entry kCommands[] = {
        {L"Define", 3,
         [](FontData& d, Command& cmd) {
             std::wstring name;
             // The name must be a plain token, one that IsLiteralToken rejects.
             if (!cmd.Token(1, &name) || IsLiteralToken(name)) {
                 cmd.Invalid();
                 return true;
             }
             name = StringToUpper(name);
             // Redefining a name frees its old value before the new one is stored.
             auto old = d.mDefineMap.find(name);
             if (old != d.mDefineMap.end()) {
                 delete old->second;
                 d.mDefineMap.erase(old);
             }
             const DataElement* value = cmd.Arg(2);
             DataElement* stored;
             // A list value is parsed into a new list. A single token that names a definition
             // stores a copy of that definition; any other token stores a copy of itself. A parse
             // failure fails the command without reporting marks.
             if (value->mIsList) {
                 auto* list = new ListDataElement;
                 if (!d.ParseDataList(static_cast<const ListDataElement*>(value), list)) {
                     delete list;
                     return false;
                 }
                 stored = list;
             } else if (DataElement* named = d.Dereference(static_cast<const SingleDataElementW*>(value)->mString)) {
                 stored = named->Duplicate();
             } else {
                 stored = value->Duplicate();
             }
             d.mDefineMap[name] = stored;
             return true;
         }},
        {L"CreateHorzSpanRectList", 4,
         [](FontData& d, Command& cmd) {
             std::wstring name;
             std::vector<int> rect, widths;
             const bool ok = cmd.Token(1, &name) & cmd.Ints(2, &rect, 4) & cmd.Ints(3, &widths);
             if (!ok)
                 return true;
             auto* list = new ListDataElement;
             // Lays rectangles side by side starting from rect's x: rect (10,20,0,16) with widths
             // 5 and 7 gives (10,20,5,16) and (15,20,7,16). rect[2] is never read.
             int x = rect[0];
             for (int w : widths) {
                 auto* entry = new ListDataElement;
                 for (int v : {x, rect[1], w, rect[3]})
                     entry->mElementVector.push_back(new SingleDataElementW(WStringPrintf(L"%d", v)));
                 list->mElementVector.push_back(entry);
                 x = static_cast<int>(static_cast<unsigned>(x) + static_cast<unsigned>(w));  // wraps, never traps
             }
             name = StringToUpper(name);
             // Any earlier definition of the name is freed before the new list takes its place.
             auto old = d.mDefineMap.find(name);
             if (old != d.mDefineMap.end())
                 delete old->second;
             d.mDefineMap[name] = list;
             return true;
         }},
        {L"SetDefaultPointSize", 2,
         [](FontData& d, Command& cmd) {
             int value;
             if (cmd.Int(1, &value))
                 d.mDefaultPointSize = value;
             return true;
         }},
        {L"CreateLayer", 2,
         [](FontData& d, Command& cmd) {
             // With reportsSucceed set, a name that is already taken is reported but does not fail
             // the command; a list name fails it through its mark.
             if (cmd.Arg(1)->mIsList)
                 cmd.Invalid();
             else
                 d.AddLayer(cmd.Arg(1), nullptr);
             return true;
         },
         true},
        {L"CreateLayerFrom", 3,
         [](FontData& d, Command& cmd) {
             // The source is looked up first. An unknown source creates nothing and leaves an
             // invalid mark.
             FontLayer* source = cmd.Layer(2);
             if (cmd.Arg(1)->mIsList)
                 cmd.Invalid();
             else if (source)
                 d.AddLayer(cmd.Arg(1), source);
             return true;
         },
         true},
        {L"LayerRequireTags", 3, AddLayerTags<&FontLayer::mRequiredTags>},
        {L"LayerExcludeTags", 3, AddLayerTags<&FontLayer::mExcludedTags>},
        {L"LayerPointRange", 4,
         [](FontData&, Command& cmd) {
             FontLayer* layer = cmd.Layer(1);
             int lo, hi;
             // Both bounds are converted before either is stored, and nothing is stored unless
             // both bounds and the layer are valid.
             if ((cmd.Int(2, &lo) & cmd.Int(3, &hi)) && layer) {
                 layer->mMinPointSize = lo;
                 layer->mMaxPointSize = hi;
             }
             return true;
         }},
        {L"LayerSetPointSize", 3, SetLayerInt<&FontLayer::mPointSize>},
        {L"LayerSetDefaultHeight", 3, SetLayerInt<&FontLayer::mDefaultHeight>},
        {L"LayerSetImage", 3,
         [](FontData& d, Command& cmd) {
             FontLayer* layer = cmd.Layer(1);
             std::wstring text;
             // A value that cannot be taken as a string marks the command even when the layer
             // lookup has already failed.
             if (!d.DataToString(cmd.Arg(2), &text)) {
                 cmd.Invalid();
                 return true;
             }
             if (!layer)
                 return true;
             // A relative path resolves against the descriptor's folder. Images are cached by
             // resolved path, so layers sharing a sheet load it once and palletize it only on that
             // first load.
             const std::string path = ResolvePath(WStringToString(text), GetFileDir(d.mSourceFile, false));
             auto cached = d.mImageMap.find(path);
             ImagePtr image = cached != d.mImageMap.end() ? cached->second
                              : d.mApp                    ? d.mApp->GetImageByPath(path)
                                                          : ImagePtr();
             if (!image)
                 return d.Error(L"Failed to Load Image");
             // A glyph sheet is white at a few coverages: one byte a pixel through a colour table
             // instead of four, for as long as software draws from it.
             if (cached == d.mImageMap.end())
                 if (auto* sheet = dynamic_cast<MemoryImage*>(image.get()))
                     sheet->Palletize();
             layer->mImage = image;
             d.mImageMap[path] = image;
             return true;
         }},
        {L"LayerSetDrawMode", 3,
         [](FontData&, Command& cmd) {
             FontLayer* layer = cmd.Layer(1);
             int mode;
             if (!cmd.Int(2, &mode))
                 return true;
             // Only modes 0 and 1 are accepted.
             if (mode != 0 && mode != 1)
                 cmd.Invalid();
             else if (layer)
                 layer->mDrawMode = mode;
             return true;
         }},
        {L"LayerSetColorMult", 3, SetLayerColor<&FontLayer::mColorMult>},
        {L"LayerSetColorAdd", 3, SetLayerColor<&FontLayer::mColorAdd>},
        {L"LayerSetAscent", 3, SetLayerInt<&FontLayer::mAscent>},
        {L"LayerSetAscentPadding", 3, SetLayerInt<&FontLayer::mAscentPadding>},
        {L"LayerSetLineSpacingOffset", 3, SetLayerInt<&FontLayer::mLineSpacingOffset>},
        {L"LayerSetOffset", 3,
         [](FontData&, Command& cmd) {
             FontLayer* layer = cmd.Layer(1);
             std::vector<int> offset;
             if (cmd.Ints(2, &offset, 2) && layer) {
                 layer->mOffsetX = offset[0];
                 layer->mOffsetY = offset[1];
             }
             return true;
         }},
        {L"LayerSetCharWidths", 4, SetPerChar<&CharData::mWidth>},
        {L"LayerSetSpacing", 3, SetLayerInt<&FontLayer::mSpacing>},
        {L"LayerSetImageMap", 4,
         [](FontData& d, Command& cmd) {
             FontLayer* layer = cmd.Layer(1);
             std::vector<std::wstring> chars;
             ListDataElement rects;
             const bool ok = cmd.Strings(2, &chars) & cmd.List(3, &rects);
             if (!ok || !layer)
                 return true;
             if (chars.size() != rects.mElementVector.size()) {
                 cmd.Mismatch();
                 return true;
             }
             // Rectangles are checked against the layer's image, so LayerSetImage must come before
             // this command for the same layer.
             if (!layer->mImage)
                 return d.Error(L"Layer image not set");
             const int imageWidth = layer->mImage->GetWidth(), imageHeight = layer->mImage->GetHeight();
             for (size_t i = 0; i < chars.size(); ++i) {
                 std::uint32_t c;
                 int r[4];
                 if (!cmd.OneChar(chars[i], &c))
                     continue;
                 if (!EntryInts(rects.mElementVector[i], 4, r)) {
                     cmd.Invalid();
                     continue;
                 }
                 // The sums are taken in long long so large values cannot wrap past the check: on
                 // a 256-wide image, x 250 with width 10 reaches 260 and fails. Entries before the
                 // failing one keep their rectangles.
                 if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || static_cast<long long>(r[0]) + r[2] > imageWidth ||
                     static_cast<long long>(r[1]) + r[3] > imageHeight)
                     return d.Error(L"Image rectangle out of bounds");
                 layer->GetOrCreateCharData(c)->mImageRect = Rect(r[0], r[1], r[2], r[3]);
             }
             // The default height becomes the largest rectangle height plus vertical offset over
             // all the layer's characters, starting from 0: height 16 with offset -2 gives 14.
             // Offsets set by a later LayerSetCharOffsets do not change it.
             int height = 0;
             for (const auto& block : layer->mCharData)
                 if (block)
                     for (int i = 0; i < 256; ++i)
                         height = std::max(height, block[i].mImageRect.mHeight + block[i].mOffsetY);
             layer->mDefaultHeight = height;
             return true;
         }},
        {L"LayerSetCharOffsets", 4,
         [](FontData&, Command& cmd) {
             FontLayer* layer = cmd.Layer(1);
             std::vector<std::wstring> chars;
             ListDataElement offsets;
             const bool ok = cmd.Strings(2, &chars) & cmd.List(3, &offsets);
             if (!ok || !layer)
                 return true;
             if (chars.size() != offsets.mElementVector.size()) {
                 cmd.Mismatch();
                 return true;
             }
             for (size_t i = 0; i < chars.size(); ++i) {
                 std::uint32_t c;
                 int o[2];
                 if (!cmd.OneChar(chars[i], &c))
                     continue;
                 if (!EntryInts(offsets.mElementVector[i], 2, o)) {
                     cmd.Invalid();
                     continue;
                 }
                 // Setting an offset creates the character's data if it is missing.
                 CharData* data = layer->GetOrCreateCharData(c);
                 data->mOffsetX = o[0];
                 data->mOffsetY = o[1];
             }
             return true;
         }},
        {L"LayerSetKerningPairs", 4,
         [](FontData&, Command& cmd) {
             FontLayer* layer = cmd.Layer(1);
             std::vector<std::wstring> pairs;
             std::vector<int> offsets;
             const bool ok = cmd.Strings(2, &pairs) & cmd.Ints(3, &offsets);
             if (!ok || !layer)
                 return true;
             if (pairs.size() != offsets.size()) {
                 cmd.Mismatch();
                 return true;
             }
             for (size_t i = 0; i < pairs.size(); ++i) {
                 const std::wstring& p = pairs[i];
                 // Each pair is two 16-bit characters: the first owns the offset and the second
                 // indexes it.
                 if (p.size() != 2 || static_cast<std::uint32_t>(p[0]) > 0xFFFF ||
                     static_cast<std::uint32_t>(p[1]) > 0xFFFF) {
                     cmd.Invalid();
                     continue;
                 }
                 const std::uint32_t first = static_cast<std::uint32_t>(p[0]);
                 // Only the first character's block is checked, so an entry inside an existing
                 // block takes the offset even if nothing else was set for that character.
                 auto& block = layer->mCharData[first >> 8];
                 if (!block) {
                     // Pairs of a character without data end the command, which then succeeds.
                     cmd.mInvalid = cmd.mMismatch = false;
                     return true;
                 }
                 // Only the low byte is kept, read as signed: -3 stays -3, and 200 becomes -56.
                 block[first & 0xFF].mKerningOffsets[static_cast<std::uint16_t>(p[1])] = static_cast<signed char>(
                     offsets[i] & 0xFF);
             }
             return true;
         }},
        {L"LayerSetBaseOrder", 3, SetLayerInt<&FontLayer::mBaseOrder>},
        {L"LayerSetCharOrders", 4, SetPerChar<&CharData::mOrder>},
    };

    // Element 0 is taken as the command word, and command names are matched without regard to
    // case.
    const std::wstring word = StringToUpper(static_cast<const SingleDataElementW*>(params.mElementVector[0])->mString);
    for (const Entry& entry : kCommands) {
        if (StringToUpper(entry.name) != word)
            continue;
        // The element count is checked before any argument is converted.
        if (params.mElementVector.size() != entry.count)
            return Error(L"Invalid Number of Parameters");
        const int errorsBefore = mErrorCount;
        Command cmd(*this, params);
        // A handler that returns false fails the command at once, without its marks being
        // reported.
        if (!entry.run(*this, cmd))
            return false;
        // For entries with reportsSucceed, the error count is taken now, so only their marks can
        // fail them.
        return cmd.Finish(entry.reportsSucceed ? mErrorCount : errorsBefore);
    }
    return Error(L"Unknown Command");
}

}  // namespace Kit
