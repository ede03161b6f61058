/*
 * Keeps resource records of three kinds (images, sounds, fonts) in id maps, plus per-group lists
 * that AddResource fills in declaration order. Loading works one group at a time:
 * StartLoadResources picks the group's list and counts one more load of it, LoadNextResource loads
 * at most one pending record per call, and LoadResources runs that to the end and marks the group
 * loaded. DeleteResources undoes one count and frees the group's content only when no load
 * remains. Images come through the application's GetImageByPath, fonts from font resources or from
 * another record, and sounds from the SoundManager.
 */
#include "kit/resources/resource_manager.h"

#include "imagelib/image_lib.h"
#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "kit/resources/resource_font.h"
#include "kit/sound/sound_manager.h"
#include "kit/text/font_data.h"
#include "kit/text/image_font.h"
#include "kit/text/sys_font.h"
#include "kit/util/string_util.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <memory>

namespace Kit {

namespace {

// Only a MemoryImage counts as loaded; an empty pointer or an image of another kind makes the
// record load again.
bool is_memory_image(const ImagePtr& image) { return dynamic_cast<MemoryImage*>(image.get()) != nullptr; }

// ASCII letters only; every other byte is returned unchanged, independent of locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void delete_all(ResourceManager::ResMap& map)
{
    for (auto& [id, res] : map) {
        // The record's content is freed before the record itself, which the map owns as a raw
        // pointer.
        res->DeleteResource();
        delete res;
    }
    map.clear();
}

}  // namespace

// Orders strings ignoring ASCII case, comparing bytes as unsigned. Example: "Img" against "image"
// differs at 'g' and 'a', so "Img" is not less; "ab" is less than "ABC" because it is a shorter
// prefix.
bool ResourceManager::NoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(lower(a[i])), cb = static_cast<unsigned char>(lower(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

void ResourceManager::SoundRes::DeleteResource()
{
    // Reset to -1 so a second call releases nothing and LoadNextResource treats the sound as
    // pending again.
    if (mSoundId >= 0)
        mManager->ReleaseSound(mSoundId);
    mSoundId = -1;
}

ResourceManager::ResourceManager(KitAppBase* app) : mApp(app) {}

ResourceManager::~ResourceManager()
{
    delete_all(mImageMap);
    delete_all(mSoundMap);
    delete_all(mFontMap);
}

ImagePtr ResourceManager::GetOrLoadImage(const std::string& id)
{
    auto it = mImageMap.find(id);
    if (it == mImageMap.end())
        return ImagePtr();
    auto* res = static_cast<ImageRes*>(it->second);
    if (is_memory_image(res->mImage))
        return res->mImage;
    // Program-made records are never loaded from a file; an unset one stays empty.
    if (res->mFromProgram)
        return ImagePtr();
    return DoLoadImage(res) ? res->mImage : ImagePtr();
}

ImagePtr ResourceManager::GetImage(const std::string& id)
{
    auto it = mImageMap.find(id);
    return it == mImageMap.end() ? ImagePtr() : static_cast<ImageRes*>(it->second)->mImage;
}

FontPtr ResourceManager::GetOrLoadFont(const std::string& id)
{
    auto it = mFontMap.find(id);
    if (it == mFontMap.end())
        return FontPtr();
    auto* res = static_cast<FontRes*>(it->second);
    if (res->mFont)
        return res->mFont;
    if (res->mFromProgram)
        return FontPtr();
    return DoLoadFont(res) ? res->mFont : FontPtr();
}

FontPtr ResourceManager::GetFont(const std::string& id)
{
    auto it = mFontMap.find(id);
    return it == mFontMap.end() ? FontPtr() : static_cast<FontRes*>(it->second)->mFont;
}

int ResourceManager::GetNumResources(const std::string& group)
{
    int total = 0;
    // An empty group counts every record, program-made ones included; a named group counts only
    // its file records.
    for (const ResMap* map : {&mImageMap, &mSoundMap, &mFontMap}) {
        if (group.empty()) {
            total += static_cast<int>(map->size());
            continue;
        }
        for (const auto& [id, res] : *map)
            if (res->mResGroup == group && !res->mFromProgram)
                ++total;
    }
    return total;
}

bool ResourceManager::IsGroupLoaded(const std::string& group) { return mLoadedGroups.count(group) != 0; }

void ResourceManager::MarkGroupLoaded(const std::string& group) { mLoadedGroups.insert(group); }

void ResourceManager::StartLoadResources(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    mCurResGroup = group;
    // An unknown group has no list: nothing is loaded and no empty group is filed.
    auto it = mResGroupMap.find(group);
    mCurResGroupList = it == mResGroupMap.end() ? nullptr : &it->second;
    if (mCurResGroupList)
        mCurResGroupListItr = mCurResGroupList->begin();
    // The count rises even for an unknown group and for a group already loaded, so each
    // StartLoadResources (and so each LoadResources) needs its own DeleteResources.
    ++mGroupLoadCounts[group];
}

bool ResourceManager::LoadResources(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    StartLoadResources(group);
    // A group already loaded returns at once, but its count has still risen.
    if (IsGroupLoaded(group))
        return true;
    // Each call loads at most one record; the loop stops at the first call that returns false,
    // either at the end of the list or after a load that returned false.
    while (LoadNextResource()) {
    }
    if (mHasFailed)
        return false;
    MarkGroupLoaded(group);
    return true;
}

bool ResourceManager::LoadNextResource()
{
    if (mHasFailed || !mCurResGroupList)
        return false;
    while (mCurResGroupListItr != mCurResGroupList->end()) {
        // The iterator moves on before the load, so the next call never retries the record just
        // handled.
        BaseRes* res = *mCurResGroupListItr++;
        if (res->mFromProgram)
            continue;
        switch (res->mType) {
        case ResType_Image: {
            auto* image = static_cast<ImageRes*>(res);
            if (!is_memory_image(image->mImage))
                return DoLoadImage(image);
            break;
        }
        case ResType_Sound: {
            auto* sound = static_cast<SoundRes*>(res);
            if (sound->mSoundId == -1)
                return DoLoadSound(sound);
            break;
        }
        case ResType_Font: {
            auto* font = static_cast<FontRes*>(res);
            if (!font->mFont)
                return DoLoadFont(font);
            break;
        }
        }
    }
    // The end of the list: nothing is left to load.
    return false;
}

void ResourceManager::DeleteResources(const std::string& group)
{
    // A count already at 0 stays there: going negative would keep the group loaded for good
    // after an unbalanced release.
    int& count = mGroupLoadCounts[group];
    if (count > 0)
        --count;
    // Example: a group loaded twice has a count of 2; the first delete leaves 1 and returns, and
    // only the second frees its content.
    if (count != 0)
        return;
    // Only content is freed; records stay in the maps and group lists, so the group can be loaded
    // again.
    DeleteResourceMap(mImageMap, group);
    DeleteResourceMap(mSoundMap, group);
    DeleteResourceMap(mFontMap, group);
    mLoadedGroups.erase(group);
}

void ResourceManager::DeleteResourceMap(ResMap& map, const std::string& group)
{
    // An empty group frees the content of every record in the map.
    for (auto& [id, res] : map)
        if (group.empty() || res->mResGroup == group)
            res->DeleteResource();
}

bool ResourceManager::DoLoadImage(ImageRes* res)
{
    ImagePtr image;
    {
        // The colour of an image that exists only as its alpha file, for this load only.
        struct AlphaColor {
            // The global compose colour applies only during GetImageByPath; the destructor
            // restores its value on leaving the block, even when the call throws.
            explicit AlphaColor(std::uint32_t color) { ImageLib::gAlphaComposeColor = color; }
            ~AlphaColor() { ImageLib::gAlphaComposeColor = 0xFFFFFF; }
        } alpha_color(res->mAlphaColor);
        // The application finds images by path through its group resource manager.
        image = mApp ? mApp->GetImageByPath(res->mPath) : ImagePtr();
    }
    auto* memory_image = dynamic_cast<MemoryImage*>(image.get());
    if (!memory_image)
        return RecordError("Failed to load image: " + res->mPath);

    // Held by its resource and here only: no other record has applied the alpha files to it.
    if (image.use_count() < 3) {
        if (!res->mAlphaImage.empty())
            ApplyAlphaImage(res, image);
        if (!res->mAlphaGridImage.empty())
            ApplyAlphaGrid(res, image);
    }

    res->mImage = image;
    // The record's purge setting replaces the one the image resource set.
    memory_image->mPurgeBits = res->mPurgeBits;
    if (res->mAnimInfo.mAnimType != AnimType_None) {
        // Any earlier animation info owned by the image is deleted before the record's copy
        // replaces it.
        delete image->mAnimInfo;
        image->mAnimInfo = new ImageAnimInfo(res->mAnimInfo);
    }
    image->mNumRows = res->mRows;
    image->mNumCols = res->mCols;
    // Purging comes after the alpha files were applied, so the kept copy includes them.
    if (res->mPurgeBits)
        memory_image->PurgeBits();
    OnResourceLoaded(res);
    return true;
}

namespace {

// The first byte of each alpha pixel becomes the alpha of the image pixel at (x0 + x, y0 + y).
void copy_alpha(std::uint32_t* bits, int pitch, int x0, int y0, const ImageLib::Image& alpha)
{
    const std::uint32_t* source = alpha.GetBits();
    for (int y = 0; y < alpha.GetHeight(); ++y) {
        // The pitch is in pixels. Example: pitch 64, x0 16, y0 8 starts the row at element 8 * 64
        // + 16 = 528; callers make sure the alpha image fits.
        std::uint32_t* row = bits + static_cast<std::size_t>(y0 + y) * pitch + x0;
        // Only the top byte changes; the colour bytes of the image pixel are kept.
        for (int x = 0; x < alpha.GetWidth(); ++x)
            row[x] = (row[x] & 0x00FFFFFF) |
                     ((source[static_cast<std::size_t>(y) * alpha.GetWidth() + x] & 0xFF) << 24);
    }
}

}  // namespace

bool ResourceManager::ApplyAlphaImage(ImageRes* res, const ImagePtr& image)
{
    std::unique_ptr<ImageLib::Image> alpha(ImageLib::LoadImageFile(res->mAlphaImage));
    if (!alpha || !alpha->GetBits())
        return RecordError("Failed to load image: " + res->mAlphaImage);
    // The alpha image must match the colour image exactly in width and height.
    if (alpha->GetWidth() != image->GetWidth() || alpha->GetHeight() != image->GetHeight())
        return RecordError("AlphaImage size mismatch between " + res->mPath + " and " + res->mAlphaImage);
    auto* memory_image = static_cast<MemoryImage*>(image.get());
    copy_alpha(memory_image->GetBits(), image->GetWidth(), 0, 0, *alpha);
    memory_image->mHasTranslucent = true;
    memory_image->BitsChanged();
    return true;
}

bool ResourceManager::ApplyAlphaGrid(ImageRes* res, const ImagePtr& image)
{
    // Integer division: a 100-pixel-wide image with 3 columns has 33-pixel cells at 0, 33 and 66,
    // so the last column of pixels keeps its alpha. With no columns or rows the cell size is 0,
    // and any grid image that loads fails the size check.
    const int cell_width = res->mCols > 0 ? image->GetWidth() / res->mCols : 0;
    const int cell_height = res->mRows > 0 ? image->GetHeight() / res->mRows : 0;
    std::unique_ptr<ImageLib::Image> grid(ImageLib::LoadImageFile(res->mAlphaGridImage));
    if (!grid || !grid->GetBits())
        return RecordError("Failed to load image: " + res->mAlphaGridImage);
    if (grid->GetWidth() != cell_width || grid->GetHeight() != cell_height)
        return RecordError("GridAlphaImage size mismatch between " + res->mPath + " and " + res->mAlphaGridImage);
    auto* memory_image = static_cast<MemoryImage*>(image.get());
    std::uint32_t* bits = memory_image->GetBits();
    // The same grid alpha is stamped into every cell.
    for (int row = 0; row < res->mRows; ++row)
        for (int col = 0; col < res->mCols; ++col)
            copy_alpha(bits, image->GetWidth(), col * cell_width, row * cell_height, *grid);
    memory_image->mHasTranslucent = true;
    memory_image->BitsChanged();
    return true;
}

namespace {

// "Fonts\Title.txt" and "fonts/title.txt" give the same key, so such records share one font.
std::string font_path_key(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return StringToLower(path);
}

}  // namespace

bool ResourceManager::DoLoadFont(FontRes* res)
{
    FontPtr font;
    // A system font is made fresh for each record and is never shared.
    if (res->mSysFont) {
        font = boost::make_shared<SysFont>(res->mPath, res->mSize, res->mBold, res->mItalic, res->mUnderline);
    } else if (res->mImagePath.empty()) {
        // Another record of the same file shares its font.
        const std::string key = font_path_key(res->mPath);
        // The first record in map order that has a loaded font for the same file is reused, so
        // both records hold one font object.
        for (const auto& [id, other] : mFontMap) {
            auto* other_font = static_cast<FontRes*>(other);
            if (other_font != res && other_font->mFont && font_path_key(other_font->mPath) == key) {
                font = other_font->mFont;
                break;
            }
        }
        // "!ref:Title" names the record id "Title"; GetFont gives its font only when that record
        // is already loaded.
        if (!font && res->mPath.rfind("!ref:", 0) == 0) {
            const std::string ref = res->mPath.substr(5);
            font = GetFont(ref);
            if (!font)
                return RecordError("Ref font not found: " + ref);
        } else if (!font) {
            // Through the group resource manager, the font object is the one the "kit::font"
            // resource holds and reloads.
            font = get_font_resource(mApp ? mApp->mGroupResourceManager : nullptr, res->mPath);
            // A missing description is a failed load, not a font record that stays empty.
            if (!font)
                return RecordError("Failed to load font: " + res->mPath);
        }
    }

    if (auto* image_font = dynamic_cast<ImageFont*>(font.get())) {
        // These checks also apply to shared and referenced image fonts.
        if (!image_font->mFontData || !image_font->mFontData->mInitialized)
            return RecordError("Failed to load font: " + res->mPath);
        if (!image_font->mFontData->HasDrawableLayer())
            return RecordError("Failed to load font: " + res->mPath + ": it defines no glyphs to draw");
        if (!res->mTags.empty()) {
            // Tags are cut to 1023 characters and split at commas and blanks. Example: "a, b"
            // gives "a", an empty piece that is skipped, then "b".
            const std::string tags = res->mTags.substr(0, 1023);
            std::size_t start = 0;
            while (start < tags.size()) {
                const std::size_t end = std::min(tags.find_first_of(", \r\n\t", start), tags.size());
                if (end > start)
                    image_font->AddTag(tags.substr(start, end - start));
                start = end + 1;
            }
            // Prepare runs once after all tags are added, and only when the record has tags.
            image_font->Prepare();
        }
    }
    res->mFont = font;
    OnResourceLoaded(res);
    return true;
}

bool ResourceManager::DoLoadSound(SoundRes* res)
{
    SoundManager* sounds = mApp ? mApp->mSoundManager : nullptr;
    if (!sounds)
        return RecordError("Failed to load sound: " + res->mPath);
    // A negative id means no free sound slot.
    const int id = sounds->GetFreeSoundId();
    if (id < 0)
        return RecordError("Out of free sound ids");
    if (!sounds->LoadSound(id, res->mPath))
        return RecordError("Failed to load sound: " + res->mPath);
    // A negative volume or a zero pan leaves the sound's base setting unchanged.
    if (res->mVolume >= 0)
        sounds->SetBaseVolume(id, res->mVolume);
    if (res->mPanning != 0)
        sounds->SetBasePan(id, res->mPanning);
    res->mSoundId = id;
    OnResourceLoaded(res);
    return true;
}

ImagePtr ResourceManager::GetImageThrow(const std::string& id)
{
    const auto it = mImageMap.find(id);
    // A record whose image is not loaded counts as not found.
    if (it != mImageMap.end() && is_memory_image(static_cast<ImageRes*>(it->second)->mImage))
        return static_cast<ImageRes*>(it->second)->mImage;
    RecordError("Image resource not found: " + id);
    // The exception carries the error text in mError.
    throw ResourceManagerException(mError);
}

int ResourceManager::GetSoundThrow(const std::string& id)
{
    const int sound = GetSound(id);
    if (sound != -1)
        return sound;
    RecordError("Sound resource not found: " + id);
    throw ResourceManagerException(mError);
}

FontPtr ResourceManager::GetFontThrow(const std::string& id)
{
    if (FontPtr font = GetFont(id))
        return font;
    RecordError("Font resource not found: " + id);
    throw ResourceManagerException(mError);
}

int ResourceManager::GetSound(const std::string& id)
{
    const auto it = mSoundMap.find(id);
    return it == mSoundMap.end() ? -1 : static_cast<SoundRes*>(it->second)->mSoundId;
}

void ResourceManager::OnResourceLoaded(BaseRes*) {}

bool ResourceManager::AddResource(BaseRes* res)
{
    // Any type other than image or sound goes to the font map.
    ResMap& map = res->mType == ResType_Image ? mImageMap : res->mType == ResType_Sound ? mSoundMap : mFontMap;
    // On a duplicate id the new record is deleted and never joins a group list, so the caller must
    // not use it afterwards.
    if (!map.emplace(res->mId, res).second) {
        delete res;  // the first declaration stays
        return RecordError("Resource already defined.");
    }
    // LoadNextResource follows this list, so records load in the order they were added.
    mResGroupMap[res->mResGroup].push_back(res);
    return true;
}

void ResourceManager::ReleaseSound(int sound_id)
{
    // Without an application or sound manager nothing is released, though DeleteResource still
    // resets the id.
    if (mApp && mApp->mSoundManager)
        mApp->mSoundManager->ReleaseSound(sound_id);
}

}  // namespace Kit
