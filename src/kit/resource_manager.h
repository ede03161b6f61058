#pragma once
// The framework's resource manager: records of images, sounds and fonts by id, grouped as the
// resource manifests declare them, loaded group by group with a use count per group.
#include "kit/font.h"
#include "kit/image.h"

#include <list>
#include <map>
#include <set>
#include <string>

namespace Kit {

class KitAppBase;

class ResourceManager {
public:
    enum ResType { ResType_Image = 0, ResType_Sound = 1, ResType_Font = 2 };

    struct BaseRes {
        virtual ~BaseRes() {}
        // Releases the loaded object; the record stays.
        virtual void DeleteResource() = 0;

        ResType mType = ResType_Image;
        std::string mId;
        std::string mResGroup;
        std::string mPath;
        std::map<std::wstring, std::wstring> mXMLAttributes;
        bool mFromProgram = false;  // path "!program": never loaded from a file
    };
    struct ImageRes : BaseRes {
        ImageRes() { mType = ResType_Image; }
        void DeleteResource() override { mImage.reset(); }
        ImagePtr mImage;
    };
    struct SoundRes : BaseRes {
        explicit SoundRes(ResourceManager* manager) : mManager(manager) { mType = ResType_Sound; }
        void DeleteResource() override;
        ResourceManager* mManager;
        int mSoundId = -1;
        double mVolume = -1.0;  // below 0: the sound manager's base volume stays
        int mPan = 0;
    };
    struct FontRes : BaseRes {
        FontRes() { mType = ResType_Font; }
        void DeleteResource() override
        {
            mFont.reset();
            mImage.reset();
        }
        FontPtr mFont;
        ImagePtr mImage;
    };

    // Byte-wise by id.
    typedef std::map<std::string, BaseRes*> ResMap;
    typedef std::list<BaseRes*> ResList;
    typedef std::map<std::string, ResList> ResGroupMap;
    // The run-time library's case-insensitive order.
    struct NoCaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    explicit ResourceManager(KitAppBase* app);
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Lookups by id. The Get forms never load; the GetOrLoad forms load a record that is not
    // loaded yet (never one that comes from the program).
    ImagePtr GetOrLoadImage(const std::string& id);
    ImagePtr GetImage(const std::string& id);
    FontPtr GetOrLoadFont(const std::string& id);
    FontPtr GetFont(const std::string& id);

    // Records of a group that come from files; with an empty name, every record.
    int GetNumResources(const std::string& group);
    bool IsGroupLoaded(const std::string& group);

    virtual void DeleteResources(const std::string& group);
    virtual void DeleteResourceMap(ResMap& map, const std::string& group);
    virtual bool DoLoadImage(ImageRes* res);
    virtual bool DoLoadFont(FontRes* res);
    virtual bool DoLoadSound(SoundRes* res);
    virtual bool LoadNextResource();
    virtual void OnResourceLoaded(BaseRes* res);
    virtual void StartLoadResources(const std::string& group);
    virtual void MarkGroupLoaded(const std::string& group);
    virtual bool LoadResources(const std::string& group);

    bool HadError() const { return mHasFailed; }
    const std::string& GetErrorText() const { return mError; }

protected:
    // Keeps the first error since the last reset; always false.
    bool RecordError(const std::string& text);
    // Takes ownership of a record and files it under its id and at the end of its group's list.
    // An id already taken keeps its first record: the new one is deleted and an error recorded.
    bool AddResource(BaseRes* res);
    // Frees a loaded sound of a sound record.
    void ReleaseSound(int sound_id);

    KitAppBase* mApp;
    ResMap mImageMap, mSoundMap, mFontMap;
    ResGroupMap mResGroupMap;
    std::set<std::string, NoCaseLess> mLoadedGroups;
    std::map<std::string, int> mGroupLoadCounts;
    std::string mCurResGroup;
    ResList* mCurResGroupList = nullptr;
    ResList::iterator mCurResGroupListItr;
    std::string mError;
    bool mHasFailed = false;
};

}  // namespace Kit
