// Reading resource manifests into the records of the framework's resource manager.
#include "kit/app/kit_app_base.h"
#include "kit/resources/resource_manager.h"
#include "kit/resources/xml_parser.h"
#include "kit/util/string_util.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace Kit {

namespace {

using Attributes = std::map<std::wstring, std::wstring>;

// Returns a pointer to the stored value rather than a copy, so that has_attribute, attribute and
// the scans all share one lookup and can tell an absent attribute from an empty one.
const std::wstring* find_attribute(const XMLElement* element, const wchar_t* name)
{
    const auto it = element->mAttributes.find(name);
    return it == element->mAttributes.end() ? nullptr : &it->second;
}

bool has_attribute(const XMLElement* element, const wchar_t* name) { return find_attribute(element, name) != nullptr; }

// The attribute as narrow text; empty when absent or when it holds a character that does not
// convert.
std::string attribute(const XMLElement* element, const wchar_t* name)
{
    // An attribute given as name="" and an absent one both come back empty here; callers that care
    // about presence test has_attribute first.
    const std::wstring* value = find_attribute(element, name);
    return value ? WStringToString(*value) : std::string();
}

// Reads the attribute with a scanf conversion; the value stays when it is absent or unreadable.
template <class T>
void scan_attribute(const XMLElement* element, const wchar_t* name, const char* format, T* value)
{
    // For example volume="0.5" with "%lf" stores 0.5, while volume="loud" matches nothing and
    // leaves the -1 the record started with.
    if (const std::wstring* text = find_attribute(element, name))
        std::sscanf(WStringToString(*text).c_str(), format, value);
}

void int_list_attribute(const XMLElement* element, const wchar_t* name, std::vector<int>* values)
{
    if (const std::wstring* text = find_attribute(element, name))
        WideStringToIntList(*text, values);
}

// The value without one trailing separator.
std::string without_trailing_separator(std::string value)
{
    // Only one separator goes: "data/menu/" becomes "data/menu", and "data/menu//" becomes
    // "data/menu/".
    if (!value.empty() && (value.back() == '/' || value.back() == '\\'))
        value.pop_back();
    return value;
}

// The file name of a path without folder and extension.
std::string file_stem(const std::string& path)
{
    // The extension is cut only after the folder is gone, so a dot in a folder name is never
    // taken: "sounds/click" gives "click", "fonts/main.txt" gives "main", and "a.b/c" gives "c".
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// rfind starting at position 0 can only match at position 0, so this tests the prefix without
// scanning the rest of the text.
bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

int animation_kind(const std::string& text, bool* valid)
{
    // The index into this list is returned, matched in any letter case. valid is only ever set to
    // false, so the caller must start it at true.
    static const char* const kinds[] = {"none", "once", "pingpong", "loop"};
    const std::string lower = StringToLower(text);
    for (int kind = 0; kind < 4; ++kind)
        if (lower == kinds[kind])
            return kind;
    *valid = false;
    return AnimType_None;
}

// Guards the common part of every resource element, as manifests may be read by several
// managers at once.
std::mutex& common_resource_lock()
{
    // A function-local static is built once, on first use, and the language makes that first
    // construction safe when several threads arrive together.
    static std::mutex lock;
    return lock;
}

}  // namespace

// The parser lives only for this call; while it exists every recorded error gets its line and file
// appended.
bool ResourceManager::LoadManifest(const std::string& fileName)
{
    std::unique_ptr<XMLParser> parser(new XMLParser);
    // Errors name the reader's line and file while it exists.
    mXMLParser = parser.get();
    // Declared after the owning pointer, so it is destroyed first: mXMLParser is null again before
    // the parser is deleted, on every return path.
    struct ReaderEnd {
        XMLParser*& reader;
        ~ReaderEnd() { reader = nullptr; }
    } reader_end{mXMLParser};
    // After a failed open the parser reports failure, so the loop below never runs and the later
    // "Expecting" error is dropped, as only the first error is kept.
    if (!mXMLParser->OpenFile(fileName))
        RecordError("Resource file not found: " + fileName);

    XMLElement element;
    // Instructions and text before the first start tag are passed over; only the first start tag
    // decides.
    while (!mXMLParser->HasFailed()) {
        if (!mXMLParser->NextElement(&element)) {
            if (mXMLParser->HasFailed())
                RecordError(WStringToString(mXMLParser->GetErrorText()));
            break;
        }
        if (element.mType != XMLElement::TYPE_START)
            continue;
        if (element.mValue == L"ResourceManifest")
            return ParseManifest();
        break;
    }
    // Another first tag, or none: the sections are still read on from here.
    RecordError("Expecting ResourceManifest tag");
    // The error is recorded already, so whatever ParseManifest reads on, the result is false.
    return ParseManifest();
}

// Reads sections until the document ends, the parser fails or an error stops it. Each Resources
// start tag names the current group and hands the reading to ParseResources, which returns after
// that section's end tag.
bool ResourceManager::ParseManifest()
{
    XMLElement element;
    while (!mXMLParser->HasFailed()) {
        if (!mXMLParser->NextElement(&element))
            break;
        if (element.mType == XMLElement::TYPE_START) {
            if (element.mValue != L"Resources") {
                RecordError("Invalid Section '" + WStringToString(element.mValue) + "'");
                break;
            }
            mCurResGroup = attribute(&element, L"id");
            if (mCurResGroup.empty()) {
                RecordError("No id specified.");
                break;
            }
            // Creates the group's entry even when the section holds no resources, so the group
            // exists for later lookups.
            mResGroupMap[mCurResGroup];
            if (!ParseResources())
                break;
        } else if (element.mType == XMLElement::TYPE_ELEMENT) {
            RecordError("Element Not Expected '" + WStringToString(element.mValue) + "'");
            break;
        }
    }
    // The parser's own failure text is recorded here, unless an earlier error is already kept.
    if (mXMLParser->HasFailed())
        RecordError(WStringToString(mXMLParser->GetErrorText()));
    return !mHasFailed;
}

// Reads the elements of one Resources section up to its end tag. Each resource element must be
// closed right away; the parser turns <Image .../> into a start followed by a matching end.
bool ResourceManager::ParseResources()
{
    XMLElement element;
    for (;;) {
        // The document ending, or the parser failing, inside the section returns false;
        // ParseManifest then records the parser's error if there is one.
        if (!mXMLParser->NextElement(&element))
            return false;
        if (element.mType == XMLElement::TYPE_START) {
            bool ok;
            if (element.mValue == L"Image")
                ok = ParseImageResource(&element);
            else if (element.mValue == L"Sound")
                ok = ParseSoundResource(&element);
            else if (element.mValue == L"Font")
                ok = ParseFontResource(&element);
            else if (element.mValue == L"SetDefaults")
                ok = ParseSetDefaults(&element);
            else
                return RecordError("Invalid Section '" + WStringToString(element.mValue) + "'");
            // The element's parser has recorded its own error already.
            if (!ok)
                return false;
            XMLElement end;
            // A resource element with children or text inside, rather than closed at once, fails
            // here.
            if (!mXMLParser->NextElement(&end) || end.mType != XMLElement::TYPE_END)
                return RecordError("Unexpected element found.");
        } else if (element.mType == XMLElement::TYPE_ELEMENT) {
            return RecordError("Element Not Expected '" + WStringToString(element.mValue) + "'");
        } else if (element.mType == XMLElement::TYPE_END) {
            return true;
        }
    }
}

// With SetDefaults path="data/menu" idprefix="IMAGE_" and an Image with path="title.png" and no
// id, the record gets path "data/menu/title.png" and id "IMAGE_title". The lock covers the whole
// step, from reading the path to filing the record.
bool ResourceManager::ParseCommonResource(XMLElement* element, BaseRes* res, ResMap& map)
{
    std::lock_guard<std::mutex> lock(common_resource_lock());
    const std::string path = attribute(element, L"path");
    if (path.empty())
        return RecordError("No path specified.");

    // The element's complete attribute set is kept with the record, including the ones no parser
    // here reads.
    res->mXMLAttributes = element->mAttributes;
    res->mFromProgram = false;
    // A path starting with "!" names no file, so the default folder is not put in front of it.
    if (path[0] == '!') {
        res->mPath = path;
        res->mFromProgram = path == "!program";
    } else {
        res->mPath = mDefaultPath + path;
    }
    res->mId = mDefaultIdPrefix + (has_attribute(element, L"id") ? attribute(element, L"id") : file_stem(path));
    res->mResGroup = mCurResGroup;

    // The first record with an id keeps it; this one is neither filed nor added to a group, and
    // the caller deletes it.
    if (!map.emplace(res->mId, res).second)
        return RecordError("Resource already defined.");
    // Appended, so a group's list holds its records in manifest order.
    mResGroupMap[mCurResGroup].push_back(res);
    return true;
}

bool ResourceManager::ParseSoundResource(XMLElement* element)
{
    auto* res = new SoundRes(this);
    // The record was not filed, so it belongs to no table and is deleted here.
    if (!ParseCommonResource(element, res, mSoundMap)) {
        delete res;
        return false;
    }
    scan_attribute(element, L"volume", "%lf", &res->mVolume);
    scan_attribute(element, L"pan", "%d", &res->mPanning);
    return true;
}

bool ResourceManager::ParseImageResource(XMLElement* element)
{
    auto* res = new ImageRes;
    if (!ParseCommonResource(element, res, mImageMap)) {
        delete res;
        return false;
    }
    // mApp may be null, in which case no record purges its bits.
    res->mPurgeBits = mApp && mApp->mPurgeBits;
    // Alpha files get the default folder in front whatever they start with, unlike the main path.
    if (has_attribute(element, L"alphaimage"))
        res->mAlphaImage = mDefaultPath + attribute(element, L"alphaimage");
    if (has_attribute(element, L"alphagrid"))
        res->mAlphaGridImage = mDefaultPath + attribute(element, L"alphagrid");
    res->mVariant = attribute(element, L"variant");
    // Only presence counts for these flags, so noalpha="" or noalpha="false" both turn alpha off.
    res->mAlpha = !has_attribute(element, L"noalpha");
    res->mA4R4G4B4 = has_attribute(element, L"a4r4g4b4");
    res->mA8R8G8B8 = has_attribute(element, L"a8r8g8b8");
    res->mMinSubdivide = has_attribute(element, L"minsubdivide");
    // Read as hexadecimal, with no "0x" needed.
    scan_attribute(element, L"alphacolor", "%x", &res->mAlphaColor);
    scan_attribute(element, L"rows", "%d", &res->mRows);
    scan_attribute(element, L"cols", "%d", &res->mCols);
    // The cell grid decides the size of frame maps and frame tables built later.
    if (!ImageGridFits(res->mRows, res->mCols)) {
        // The record stays filed, as every record made before an error does, with a single cell.
        const int rows = res->mRows, cols = res->mCols;
        // The given sizes are saved for the message before the record falls back to one cell.
        res->mRows = res->mCols = 1;
        return RecordError("Image grid of " + std::to_string(rows) + " rows and " + std::to_string(cols) +
                           " columns exceeds " + std::to_string(kMaxImageGridSide) + " a side or " +
                           std::to_string(kMaxImageGridCells) + " cells");
    }

    // With no anim attribute the record is not animated and none of the frame attributes below is
    // read.
    int kind = AnimType_None;
    if (has_attribute(element, L"anim")) {
        bool valid = true;
        kind = animation_kind(attribute(element, L"anim"), &valid);
        // The record is filed already and stays, as every record made before an error does.
        if (!valid)
            return RecordError("Invalid animation type.");
    }
    res->mAnimInfo.mAnimType = kind;
    if (kind != AnimType_None) {
        int begin_delay = 0, end_delay = 0;
        // The frame delay stays at whatever ImageAnimInfo starts with when absent; the begin and
        // end delays default to 0 here.
        scan_attribute(element, L"framedelay", "%d", &res->mAnimInfo.mFrameDelay);
        scan_attribute(element, L"begindelay", "%d", &begin_delay);
        scan_attribute(element, L"enddelay", "%d", &end_delay);
        int_list_attribute(element, L"perframedelay", &res->mAnimInfo.mPerFrameDelay);
        int_list_attribute(element, L"framemap", &res->mAnimInfo.mFrameMap);
        // The larger grid side is passed, so rows="2" with one column gives 2.
        res->mAnimInfo.Compute(std::max(res->mRows, res->mCols), begin_delay, end_delay);
    }
    return true;
}

bool ResourceManager::ParseFontResource(XMLElement* element)
{
    auto* res = new FontRes;
    if (!ParseCommonResource(element, res, mFontMap)) {
        delete res;
        return false;
    }
    res->mImagePath = attribute(element, L"image");
    res->mTags = attribute(element, L"tags");
    // "!sys:Arial" becomes the system font name "Arial"; a font that starts with anything else is
    // loaded from its path.
    if (starts_with(res->mPath, "!sys:")) {
        res->mSysFont = true;
        res->mPath.erase(0, 5);
        // Reset first, so that a missing or unreadable size attribute fails the check below.
        res->mSize = 0;
        scan_attribute(element, L"size", "%d", &res->mSize);
        if (res->mSize < 1)
            return RecordError("SysFont needs point size");
        res->mBold = has_attribute(element, L"bold");
        res->mItalic = has_attribute(element, L"italic");
        res->mShadow = has_attribute(element, L"shadow");
        res->mUnderline = has_attribute(element, L"underline");
    }
    return true;
}

bool ResourceManager::ParseSetDefaults(XMLElement* element)
{
    // The path always ends in exactly one "/": "data/menu" and "data/menu/" both give
    // "data/menu/". The defaults hold for every later element until another SetDefaults replaces
    // them.
    if (has_attribute(element, L"path"))
        mDefaultPath = without_trailing_separator(attribute(element, L"path")) + "/";
    if (has_attribute(element, L"idprefix"))
        mDefaultIdPrefix = without_trailing_separator(attribute(element, L"idprefix"));
    return true;
}

// Returns false so callers can write return RecordError(...). A later error while one is kept
// changes nothing, the kept text included.
bool ResourceManager::RecordError(const std::string& text)
{
    if (mHasFailed)
        return false;
    mHasFailed = true;
    mError = text;
    // Line and file come from the parser only while a manifest is being read; errors recorded at
    // other times carry just the text.
    if (mXMLParser) {
        if (mXMLParser->GetCurrentLineNum() > 0)
            mError += " on Line " + std::to_string(mXMLParser->GetCurrentLineNum());
        if (!mXMLParser->GetFileName().empty())
            mError += " in File '" + mXMLParser->GetFileName() + "'";
    }
    return false;
}

}  // namespace Kit
