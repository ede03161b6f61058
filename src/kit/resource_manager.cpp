/*
 * Keeps image, sound and font records in three id-keyed maps, with each group's list holding the
 * same pointers, and loads them group by group. LoadResources resets the error and calls
 * StartLoadResources, which picks the group's list and adds one use. It then repeats
 * LoadNextResource, where each step hands one unloaded record to DoLoadImage or DoLoadSound
 * through the application. DeleteResources drops a use and frees a group's loaded objects only at
 * zero use. Records live until destruction, and the first failure stays in mError.
 */
#include "kit/resource_manager.h"

#include "kit/kit_app_base.h"
#include "kit/memory_image.h"
#include "kit/sound_manager.h"

namespace Kit {

namespace {

// An image counts as loaded only when it is a MemoryImage. A null pointer or any other image type
// reads as not loaded, so GetOrLoadImage and LoadNextResource load it again.
bool is_memory_image(const ImagePtr& image) { return dynamic_cast<MemoryImage*>(image.get()) != nullptr; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// DeleteResource runs before delete so a sound record gives its id back. The group lists share
// these pointers and are not freed separately.
void delete_all(ResourceManager::ResMap& map)
{
    for (auto& [id, res] : map) {
        res->DeleteResource();
        delete res;
    }
    map.clear();
}

}  // namespace

// Compares ASCII-lowered bytes as unsigned, so "Abc" < "abd" because 'c' comes before 'd'. On an
// equal prefix the shorter string comes first, so "ab" < "ABC", and "Main" and "MAIN" are one key.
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
    if (mSoundId >= 0)
        mManager->ReleaseSound(mSoundId);
    // Setting -1 marks the record unloaded for LoadNextResource and keeps a second call from
    // releasing the id twice.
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

// An empty group adds the map sizes, so records from the program count too. Example: three images
// in "Init", one of them from the program, give 3 for "" and 2 for "Init".
int ResourceManager::GetNumResources(const std::string& group)
{
    int total = 0;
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
    // The count rises on every call, even for an unknown group or one already loaded. A repeated
    // LoadResources returns true at once but still needs its own DeleteResources.
    ++mGroupLoadCounts[group];
}

bool ResourceManager::LoadResources(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    StartLoadResources(group);
    if (IsGroupLoaded(group))
        return true;
    // Each step loads at most one record. The loop ends when the list is done or at the first
    // failed load, which leaves mHasFailed set and the group unmarked.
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
    return false;
}

void ResourceManager::DeleteResources(const std::string& group)
{
    // A count already at 0 stays there: going negative would keep the group loaded for good
    // after an unbalanced release.
    int& count = mGroupLoadCounts[group];
    if (count > 0)
        --count;
    if (count != 0)
        return;
    // Example: two LoadResources calls give a count of 2. The first DeleteResources leaves 1 and
    // frees nothing, and the second reaches 0 and frees the loaded objects; the records stay, so
    // the group can load again.
    DeleteResourceMap(mImageMap, group);
    DeleteResourceMap(mSoundMap, group);
    DeleteResourceMap(mFontMap, group);
    mLoadedGroups.erase(group);
}

void ResourceManager::DeleteResourceMap(ResMap& map, const std::string& group)
{
    for (auto& [id, res] : map)
        if (group.empty() || res->mResGroup == group)
            res->DeleteResource();
}

bool ResourceManager::DoLoadImage(ImageRes* res)
{
    // The application finds images by path through its group resource manager.
    ImagePtr image = mApp ? mApp->GetImageByPath(res->mPath) : ImagePtr();
    // Anything but a MemoryImage, including null without an application, is a failure, and the
    // record keeps its old image.
    if (!is_memory_image(image))
        return RecordError("Failed to load image: " + res->mPath);
    res->mImage = image;
    OnResourceLoaded(res);
    return true;
}

bool ResourceManager::DoLoadFont(FontRes* res)
{
    RecordError("Failed to load font: " + res->mPath);
    return false;
}

bool ResourceManager::DoLoadSound(SoundRes* res)
{
    SoundManager* sounds = mApp ? mApp->mSoundManager : nullptr;
    // Without an application or sound manager the id is -1, which takes the error branch before
    // sounds is used.
    const SoundId id = sounds ? sounds->GetFreeSoundId() : -1;
    if (id < 0)
        return RecordError("Out of free sound ids");
    if (!sounds->LoadSound(id, res->mPath))
        return RecordError("Failed to load sound: " + res->mPath);
    if (res->mVolume >= 0.0)
        sounds->SetBaseVolume(id, res->mVolume);
    if (res->mPan != 0)
        sounds->SetBasePan(id, res->mPan);
    res->mSoundId = id;
    OnResourceLoaded(res);
    return true;
}

void ResourceManager::OnResourceLoaded(BaseRes*) {}

bool ResourceManager::RecordError(const std::string& text)
{
    // Only the first message since the last reset is kept; later failures just keep mHasFailed
    // set.
    if (!mHasFailed)
        mError = text;
    mHasFailed = true;
    return false;
}

bool ResourceManager::AddResource(BaseRes* res)
{
    ResMap& map = res->mType == ResType_Image ? mImageMap : res->mType == ResType_Sound ? mSoundMap : mFontMap;
    if (!map.emplace(res->mId, res).second) {
        delete res;  // the first declaration stays
        return RecordError("Resource already defined.");
    }
    // Appending keeps declaration order, which is the order LoadNextResource loads a group in.
    mResGroupMap[res->mResGroup].push_back(res);
    return true;
}

void ResourceManager::ReleaseSound(int sound_id)
{
    if (mApp && mApp->mSoundManager)
        mApp->mSoundManager->ReleaseSound(sound_id);
}

}  // namespace Kit
