#pragma once
// The framework's resource manager: records of images, sounds and fonts by id, grouped as the
// resource manifests declare them, loaded group by group with a use count per group.
//
//   <ResourceManifest>
//     <Resources id="Menu">
//       <SetDefaults path="data/menu" idprefix="IMAGE_"/>
//       <Image path="title.png" alphaimage="title_alpha.png" rows="2" anim="loop" framedelay="5"/>
//       <Sound id="SOUND_CLICK" path="sounds/click" volume="0.5"/>
//       <Font id="FONT_MAIN" path="fonts/main.txt" tags="bold"/>
//       <Font id="FONT_SYS" path="!sys:Arial" size="12" bold=""/>
//     </Resources>
//   </ResourceManifest>
//
// Only the first error since the last group start is kept (GetErrorText).
#include "kit/graphics/image.h"
#include "kit/graphics/image_anim_info.h"
#include "kit/text/font.h"

#include <exception>
#include <list>
#include <map>
#include <set>
#include <string>

namespace Kit {

class KitAppBase;
class XMLParser;
struct XMLElement;

// Thrown by the lookups that throw; mText is the manager's error text at that moment.
class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(const std::string& text) : mText(text) {}
    std::string mText;
};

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
        std::string mAlphaImage;      // its first channel becomes the image's alpha
        std::string mAlphaGridImage;  // one cell; its first channel becomes every cell's alpha
        std::string mVariant;
        bool mAlpha = true;
        bool mA4R4G4B4 = false;
        bool mA8R8G8B8 = false;
        bool mPurgeBits = false;
        bool mMinSubdivide = false;
        int mRows = 1;
        int mCols = 1;
        std::uint32_t mAlphaColor = 0xFFFFFF;  // of an image that exists only as its alpha file
        ImageAnimInfo mAnimInfo;
    };
    struct SoundRes : BaseRes {
        explicit SoundRes(ResourceManager* manager) : mManager(manager) { mType = ResType_Sound; }
        void DeleteResource() override;
        ResourceManager* mManager;
        int mSoundId = -1;
        double mVolume = -1;  // below 0: the sound manager's base volume stays
        int mPanning = 0;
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
        std::string mImagePath;
        std::string mTags;
        bool mSysFont = false;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        bool mShadow = false;
        int mSize = 0;
    };

    // Byte-wise by id.
    typedef std::map<std::string, BaseRes*> ResMap;
    typedef std::list<BaseRes*> ResList;
    // The run-time library's case-insensitive order.
    struct NoCaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    // Group names match in any letter case.
    typedef std::map<std::string, ResList, NoCaseLess> ResGroupMap;

    explicit ResourceManager(KitAppBase* app);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Reads one manifest into the tables; later manifests add to them with the defaults left by
    // earlier ones. False when an error is recorded (this one's or one not yet cleared).
    bool LoadManifest(const std::string& fileName);

    // The manifest elements, each reading the element the manifest reader stands on.
    virtual bool ParseCommonResource(XMLElement* element, BaseRes* res, ResMap& map);
    virtual bool ParseSoundResource(XMLElement* element);
    virtual bool ParseImageResource(XMLElement* element);
    virtual bool ParseFontResource(XMLElement* element);
    virtual bool ParseSetDefaults(XMLElement* element);
    virtual bool ParseResources();

    // Lowers the group's count; at 0 its records are unloaded.
    virtual void DeleteResources(const std::string& group);
    virtual void DeleteResourceMap(ResMap& map, const std::string& group);
    virtual bool DoLoadImage(ImageRes* res);
    virtual bool DoLoadFont(FontRes* res);
    virtual bool DoLoadSound(SoundRes* res);
    // Unloads and deletes every record.
    virtual ~ResourceManager();
    // Loads the next record of the started group that is not loaded yet; false at the end of
    // the group and after an error.
    virtual bool LoadNextResource();
    virtual void OnResourceLoaded(BaseRes* res);
    // Clears the error, makes the group current and raises its count.
    virtual void StartLoadResources(const std::string& group);
    virtual void MarkGroupLoaded(const std::string& group);
    virtual bool LoadResources(const std::string& group);
    // The loaded image, sound id or font; never loads. Otherwise records "... resource not
    // found: id" and throws ResourceManagerException with the error text (the first one kept).
    virtual ImagePtr GetImageThrow(const std::string& id);
    virtual int GetSoundThrow(const std::string& id);
    virtual FontPtr GetFontThrow(const std::string& id);

    // Lookups by id. The Get forms never load; the GetOrLoad forms load a record that is not
    // loaded yet (never one that comes from the program).
    ImagePtr GetOrLoadImage(const std::string& id);
    ImagePtr GetImage(const std::string& id);
    FontPtr GetOrLoadFont(const std::string& id);
    FontPtr GetFont(const std::string& id);
    // The loaded sound id, or -1.
    int GetSound(const std::string& id);

    // Records of a group that come from files; with an empty name, every record.
    int GetNumResources(const std::string& group);
    bool IsGroupLoaded(const std::string& group);

    bool HadError() const { return mHasFailed; }
    const std::string& GetErrorText() const { return mError; }
    void ClearError()
    {
        mError.clear();
        mHasFailed = false;
    }

protected:
    // Keeps the first error since the last reset; always false. While a manifest is read, its
    // line and file are added.
    bool RecordError(const std::string& text);
    bool ParseManifest();
    // The alpha image's or grid's first channel becomes the image's alpha; mismatches recorded.
    bool ApplyAlphaImage(ImageRes* res, const ImagePtr& image);
    bool ApplyAlphaGrid(ImageRes* res, const ImagePtr& image);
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
    // Manifest reading.
    XMLParser* mXMLParser = nullptr;  // present while a manifest is read
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
};

}  // namespace Kit
