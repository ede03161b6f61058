/*
 * Tests how the resource manager reads XML manifests. It covers ids and paths built from defaults,
 * the attributes each record keeps, the text and position of each error, and how a pending error
 * affects later reads and lookups. The Manifests subclass exposes the protected maps, so a test
 * can fetch a record by id and list a group's ids in the order they were filed. ManifestTest
 * writes each manifest into a temporary directory and reads it into one shared manager, so state
 * left by one read, such as defaults, is visible to the next.
 */
#include "kit/resources/resource_manager.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class Manifests : public Kit::ResourceManager {
public:
    Manifests() : ResourceManager(nullptr) {}

    // Returns null for an unknown id so tests can use the pointer as a truth value; the cast
    // relies on the map passed holding records of type Record.
    template <class Record>
    Record* record(ResMap& map, const std::string& id)
    {
        const auto it = map.find(id);
        return it == map.end() ? nullptr : static_cast<Record*>(it->second);
    }
    ImageRes* image(const std::string& id) { return record<ImageRes>(mImageMap, id); }
    SoundRes* sound(const std::string& id) { return record<SoundRes>(mSoundMap, id); }
    FontRes* font(const std::string& id) { return record<FontRes>(mFontMap, id); }
    // operator[] adds an empty entry for an unknown group, so such a group lists no ids instead of
    // throwing.
    std::vector<std::string> group(const std::string& name)
    {
        std::vector<std::string> ids;
        for (const BaseRes* res : mResGroupMap[name])
            ids.push_back(res->mId);
        return ids;
    }
};

class ManifestTest : public ::testing::Test {
protected:
    // Writes the manifest and reads it into the manager.
    bool load(const std::string& text, const std::string& name = "resources.xml")
    {
        test_support::write_file(dir.file(name), text);
        return m.LoadManifest(dir.file(name));
    }
    std::string where(int line, const std::string& name = "resources.xml")
    {
        return " on Line " + std::to_string(line) + " in File '" + dir.file(name) + "'";
    }

    test_support::TempDir dir;
    Manifests m;
};

TEST_F(ManifestTest, DefaultsMakeIdsAndPathsAndStayForLaterManifests)
{
    ASSERT_TRUE(load("<?xml version=\"1.0\"?>\n"
                     "<!-- the menu -->\n"
                     "<ResourceManifest>\n"
                     "  <Resources id=\"Menu\">\n"
                     "    <SetDefaults path=\"data/\" idprefix=\"IMG_\"/>\n"
                     "    <Image path=\"images/Title.png\"/>\n"
                     "    <Image id=\"Back\" path=\"back.png\"></Image>\n"
                     "    <Image path=\"!program\"/>\n"
                     "  </Resources>\n"
                     "</ResourceManifest>\n"))
        << m.GetErrorText();
    // The id is idprefix plus the file name without its folders and extension, so
    // "images/Title.png" gives IMG_Title.
    ASSERT_TRUE(m.image("IMG_Title"));
    EXPECT_EQ(m.image("IMG_Title")->mPath, "data/images/Title.png");
    EXPECT_EQ(m.image("IMG_Title")->mResGroup, "Menu");
    EXPECT_EQ(m.image("IMG_Back")->mPath, "data/back.png");
    // A "!program" path is kept without the default folder, yet its id still takes the prefix.
    EXPECT_EQ(m.image("IMG_!program")->mPath, "!program");
    EXPECT_TRUE(m.image("IMG_!program")->mFromProgram);
    // The group lists records in the order they were declared.
    EXPECT_EQ(m.group("Menu"), (std::vector<std::string>{"IMG_Title", "IMG_Back", "IMG_!program"}));

    // This second manifest sets no defaults before its first record, so the defaults from the
    // first manifest still apply to that record.
    ASSERT_TRUE(load("<ResourceManifest><Resources id=\"Game\">"
                     "<Image path=\"board.png\"/>"
                     "<SetDefaults path=\"art\\\" idprefix=\"A/\"/><Sound path=\"click\"/>"
                     "</Resources></ResourceManifest>",
                     "second.xml"));
    // board.png is read before this manifest's SetDefaults, so it keeps the data/ folder and the
    // IMG_ prefix.
    EXPECT_EQ(m.image("IMG_board")->mPath, "data/board.png");
    // The path default ends in a backslash, yet the result joins with "/", and the prefix "A/"
    // contributes only "A", giving Aclick.
    EXPECT_EQ(m.sound("Aclick")->mPath, "art/click");
    EXPECT_EQ(m.group("Game"), (std::vector<std::string>{"IMG_board", "Aclick"}));
}

TEST_F(ManifestTest, RecordsKeepTheirAttributes)
{
    ASSERT_TRUE(load("<ResourceManifest><Resources id=\"G\">\n"
                     "<Image id=\"STRIP\" path=\"strip.png\" alphaimage=\"strip_a.png\" alphagrid=\"cell.png\""
                     " alphacolor=\"FF8000\" rows=\"2\" cols=\"4\" anim=\"Loop\" framedelay=\"7\""
                     " begindelay=\"20\" noalpha=\"\" variant=\"ru\"/>\n"
                     "<Image id=\"PLAIN\" path=\"plain.png\"/>\n"
                     "<Sound id=\"HALF\" path=\"half\" volume=\"0.5\" pan=\"-300\"/>\n"
                     "<Sound id=\"FULL\" path=\"full\"/>\n"
                     "<Font id=\"SYS\" path=\"!sys:Arial\" size=\"12\" bold=\"\" underline=\"\"/>\n"
                     "<Font id=\"BMP\" path=\"fonts/a.txt\" tags=\"big, red\"/>\n"
                     "</Resources></ResourceManifest>"))
        << m.GetErrorText();

    const auto* strip = m.image("STRIP");
    EXPECT_EQ(strip->mAlphaImage, "strip_a.png");
    EXPECT_EQ(strip->mAlphaGridImage, "cell.png");
    // alphacolor is read as hexadecimal, so "FF8000" gives 0xFF8000.
    EXPECT_EQ(strip->mAlphaColor, 0xFF8000u);
    EXPECT_EQ(strip->mRows, 2);
    EXPECT_EQ(strip->mCols, 4);
    // noalpha with an empty value turns mAlpha off: the attribute being present is what counts.
    EXPECT_FALSE(strip->mAlpha);
    EXPECT_EQ(strip->mVariant, "ru");
    EXPECT_EQ(strip->mAnimInfo.mAnimType, Kit::AnimType_Loop);
    EXPECT_EQ(strip->mAnimInfo.mFrameDelay, 7);
    EXPECT_EQ(strip->mAnimInfo.mNumCels, 4);  // the larger of rows and cols
    ASSERT_EQ(strip->mAnimInfo.mPerFrameDelay.size(), 4u);
    // begindelay lands in the first entry of the per-frame list, which has one entry per cel, 4
    // here.
    EXPECT_EQ(strip->mAnimInfo.mPerFrameDelay[0], 20);
    // mXMLAttributes keeps the raw attributes as wide strings, so variant appears both here and in
    // mVariant.
    EXPECT_EQ(strip->mXMLAttributes.at(L"variant"), L"ru");

    const auto* plain = m.image("PLAIN");
    // Without alphacolor the colour defaults to 0xFFFFFF; alpha is on and there is no animation.
    EXPECT_EQ(plain->mAlphaColor, 0xFFFFFFu);
    EXPECT_EQ(plain->mAnimInfo.mAnimType, Kit::AnimType_None);
    EXPECT_TRUE(plain->mAlpha);

    EXPECT_DOUBLE_EQ(m.sound("HALF")->mVolume, 0.5);
    EXPECT_EQ(m.sound("HALF")->mPanning, -300);
    // Without volume a sound keeps -1; panning defaults to 0.
    EXPECT_DOUBLE_EQ(m.sound("FULL")->mVolume, -1);
    EXPECT_EQ(m.sound("FULL")->mPanning, 0);

    const auto* sys = m.font("SYS");
    EXPECT_TRUE(sys->mSysFont);
    // The "!sys:" prefix marks a system font and is cut from the stored path.
    EXPECT_EQ(sys->mPath, "Arial");
    EXPECT_EQ(sys->mSize, 12);
    // bold and underline, like noalpha, are switched on by being present with an empty value,
    // while italic stays off.
    EXPECT_TRUE(sys->mBold);
    EXPECT_TRUE(sys->mUnderline);
    EXPECT_FALSE(sys->mItalic);
    EXPECT_FALSE(m.font("BMP")->mSysFont);
    // tags are kept verbatim, commas and blanks included.
    EXPECT_EQ(m.font("BMP")->mTags, "big, red");
}

TEST_F(ManifestTest, EachErrorHasItsTextWithLineAndFile)
{
    const std::string head = "<ResourceManifest>\n<Resources id=\"G\">\n";
    const std::string tail = "\n</Resources>\n</ResourceManifest>\n";
    const struct {
        std::string manifest;
        std::string error;  // followed by the line and the file
        int line;
    } cases[] = {
        {"<Resources id=\"G\"><Image path=\"a.png\"/></Resources>", "Expecting ResourceManifest tag", 1},
        {"<ResourceManifest>\n<Other/>\n</ResourceManifest>", "Invalid Section 'Other'", 2},
        {"<ResourceManifest>\n<Resources>\n</Resources></ResourceManifest>", "No id specified.", 2},
        {"<ResourceManifest>\n<Resources id=\"\"/></ResourceManifest>", "No id specified.", 2},
        {"<ResourceManifest>\nloose text\n<Resources id=\"G\"/></ResourceManifest>",
         "Element Not Expected 'loose text'", 3},
        {head + "<Image path=\"a.png\"><Child/></Image>" + tail, "Unexpected element found.", 3},
        {head + "<Image id=\"A\"/>" + tail, "No path specified.", 3},
        {head + "<Sound id=\"A\" path=\"\"/>" + tail, "No path specified.", 3},
        {head + "<Image id=\"A\" path=\"a.png\"/>\n<Image id=\"A\" path=\"b.png\"/>" + tail,
         "Resource already defined.", 4},
        {head + "<Image path=\"a.png\" anim=\"bounce\"/>" + tail, "Invalid animation type.", 3},
        {head + "<Font path=\"!sys:Arial\"/>" + tail, "SysFont needs point size", 3},
        {head + "<Font path=\"!sys:Arial\" size=\"0\"/>" + tail, "SysFont needs point size", 3},
        {head + "<Music path=\"a.ogg\"/>" + tail, "Invalid Section 'Music'", 3},
        {head + "text inside" + tail, "Element Not Expected 'text inside'", 4},
    };
    // A fresh manager for each case, since the manager keeps its first error and would report one
    // case's text for the next.
    for (const auto& c : cases) {
        Manifests fresh;
        test_support::write_file(dir.file("resources.xml"), c.manifest);
        EXPECT_FALSE(fresh.LoadManifest(dir.file("resources.xml"))) << c.manifest;
        EXPECT_EQ(fresh.GetErrorText(), c.error + where(c.line)) << c.manifest;
    }
}

TEST_F(ManifestTest, TheReadersOwnErrorsAndAMissingFile)
{
    EXPECT_FALSE(m.LoadManifest(dir.file("none.xml")));
    // A missing file reports its path without the line-and-file suffix.
    EXPECT_EQ(m.GetErrorText(), "Resource file not found: " + dir.file("none.xml"));

    Manifests broken;
    // The file ends inside an attribute value, so the XML reader fails; the test checks only that
    // the message carries the file suffix, not the reader's wording.
    test_support::write_file(dir.file("broken.xml"), "<ResourceManifest>\n<Resources id=\"G\">\n<Image path=\"a\n");
    EXPECT_FALSE(broken.LoadManifest(dir.file("broken.xml")));
    EXPECT_NE(broken.GetErrorText().find(" in File '" + dir.file("broken.xml") + "'"), std::string::npos)
        << broken.GetErrorText();
}

TEST_F(ManifestTest, OnlyTheFirstErrorIsKeptUntilAGroupStarts)
{
    EXPECT_FALSE(m.LoadManifest(dir.file("none.xml")));
    // Reading a good manifest afterwards still reports the earlier error, and its records come.
    EXPECT_FALSE(
        load("<ResourceManifest><Resources id=\"G\"><Sound id=\"S\" path=\"s\"/></Resources></ResourceManifest>"));
    EXPECT_EQ(m.GetErrorText(), "Resource file not found: " + dir.file("none.xml"));
    // The later manifest answers false because of the pending error, yet its records are filed.
    ASSERT_TRUE(m.sound("S"));

    // A lookup that fails while the error is pending throws the pending text.
    try {
        // S is filed but its sound was never loaded, so the throwing lookup fails; with an error
        // pending, the exception carries that earlier text.
        m.GetSoundThrow("S");
        ADD_FAILURE() << "no exception";
    } catch (const Kit::ResourceManagerException& e) {
        EXPECT_EQ(e.mText, "Resource file not found: " + dir.file("none.xml"));
    }
    // Starting a group load releases the first error; ClearError before each lookup below then
    // keeps whatever text one lookup leaves from being reported by the next.
    m.StartLoadResources("other");
    // S is filed only as a sound, so the image lookup of S fails as well: each kind of record has
    // its own map.
    const struct {
        std::function<void()> lookup;
        std::string text;
    } lookups[] = {
        {[&] { m.GetSoundThrow("S"); }, "Sound resource not found: S"},
        {[&] { m.GetImageThrow("S"); }, "Image resource not found: S"},
        {[&] { m.GetFontThrow("NONE"); }, "Font resource not found: NONE"},
    };
    for (const auto& l : lookups) {
        m.ClearError();
        try {
            l.lookup();
            ADD_FAILURE() << l.text;
        } catch (const Kit::ResourceManagerException& e) {
            EXPECT_EQ(e.mText, l.text);
        }
    }
}

TEST_F(ManifestTest, RecordsBeforeAnErrorStayAndTheFirstDeclarationWins)
{
    // Reading stops at the duplicate: B, declared after it, is not filed, and A keeps its first
    // path.
    EXPECT_FALSE(load("<ResourceManifest><Resources id=\"G\">\n"
                      "<Image id=\"A\" path=\"first.png\"/>\n"
                      "<Image id=\"A\" path=\"second.png\"/>\n"
                      "<Image id=\"B\" path=\"b.png\"/>\n"
                      "</Resources></ResourceManifest>"));
    EXPECT_EQ(m.image("A")->mPath, "first.png");
    EXPECT_FALSE(m.image("B"));
    EXPECT_EQ(m.group("G"), std::vector<std::string>{"A"});
}

}  // namespace
