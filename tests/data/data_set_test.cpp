// The data set as the game ships it: every image and font that the resource manifest declares
// loads through the project's readers (from the loose files and from the packed archive alone),
// the fonts cover Latin and Cyrillic and draw, the frame table fits its image, and the documents
// hold the keys the framework's screens read, in both languages.
#include "data/current_folder.h"
#include "imagelib/image_lib.h"
#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/pak/pak_test_folder.h"
#include "kit/resources/xml_parser.h"
#include "kit/sound/dsound_manager.h"
#include "kit/text/font_test_app.h"
#include "kit/text/image_font.h"
#include "kit/util/string_util.h"
#include "velto/kit/io/pak_ifstream.h"
#include "velto/kit/resources/animation_data.h"
#include "velto/kit/resources/resource_manager.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using data_test::kSource;

struct Resource {
    std::string kind, id, path, group;
};

// The records of a resource manifest, with the default path of "SetDefaults" applied.
std::vector<Resource> read_manifest(const fs::path& file)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(file.c_str())) << file;
    std::vector<Resource> out;
    std::string prefix;
    for (pugi::xml_node group : doc.child("ResourceManifest").children("Resources")) {
        for (pugi::xml_node r : group.children()) {
            const std::string kind = r.name();
            if (kind == "SetDefaults") {
                prefix = r.attribute("path").as_string();
                if (!prefix.empty() && prefix.back() != '/')
                    prefix += '/';
                continue;
            }
            const std::string path = r.attribute("path").as_string();
            out.push_back({kind, r.attribute("id").as_string(), path[0] == '!' ? path : prefix + path,
                           group.attribute("id").as_string()});
        }
    }
    return out;
}

// An application that loads images from their files (through the archive layer, as the image
// readers do), the way the group resource manager's image loader does.
class DataApp : public font_test::FontTestApp {
public:
    Kit::ImagePtr GetImageByPath(const std::string& path) override
    {
        std::unique_ptr<ImageLib::Image> loaded(ImageLib::LoadImageFile(path));
        if (!loaded)
            return Kit::ImagePtr();
        auto image = boost::make_shared<Kit::MemoryImage>(this);
        image->Create(loaded->GetWidth(), loaded->GetHeight());
        std::copy(loaded->GetBits(), loaded->GetBits() + loaded->GetWidth() * loaded->GetHeight(), image->GetBits());
        image->BitsChanged();
        return image;
    }
};

// Letters every font must have: the Latin and Russian alphabets, digits and common punctuation.
std::wstring required_glyphs()
{
    std::wstring s = L"0123456789.,:;!?()-%\u2026\u00AB\u00BB\u2014\u2116";
    for (wchar_t c = L'A'; c <= L'Z'; ++c)
        s += {c, static_cast<wchar_t>(c + 32)};
    for (wchar_t c = 0x410; c <= 0x44F; ++c)
        s += c;
    return s + L"\u0401\u0451";
}

// Loads every declared image and font in the current folder; returns what failed.
std::vector<std::string> load_every_resource(const std::vector<Resource>& resources)
{
    std::vector<std::string> failures;
    DataApp app;
    const std::wstring glyphs = required_glyphs();
    for (const Resource& r : resources) {
        const std::string what = r.kind + " " + r.id + " (" + r.path + "): ";
        if (r.kind == "Image") {
            Kit::ImagePtr image = app.GetImageByPath(r.path);
            if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
                failures.push_back(what + "does not load");
        } else if (r.kind == "Font") {
            if (r.path.rfind("!sys:", 0) == 0)
                continue;  // a platform font
            Kit::ImageFont font(&app, r.path);
            if (!font.mFontData || !font.mFontData->mInitialized) {
                failures.push_back(what + "does not load");
                continue;
            }
            for (wchar_t c : glyphs)
                if (font.CharWidth(c) <= 0)
                    failures.push_back(what + "no glyph for U+" + std::to_string(static_cast<int>(c)));
            // Drawn, a line of Russian and English text covers pixels inside its measured width.
            const std::wstring text = L"\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 - The quick fox";
            Kit::MemoryImage target(&app);
            target.Create(font.StringWidth(text) + 20, 80);
            Kit::Graphics g(&target);
            font.DrawString(&g, 10, 50, text, Kit::Color(255, 255, 255, 255), Kit::Rect(0, 0, 10000, 10000));
            const std::uint32_t* bits = target.GetBits();
            int covered = 0;
            for (int i = 0; i < target.GetWidth() * target.GetHeight(); ++i)
                covered += (bits[i] >> 24) != 0;
            if (font.StringWidth(text) < static_cast<int>(text.size()) * 4 || covered < 200)
                failures.push_back(what + "draws nothing (" + std::to_string(covered) + " pixels)");
        } else if (r.kind == "Sound") {
            if (!pak_file_exists(r.path.c_str()))
                failures.push_back(what + "missing");
        } else {
            failures.push_back(what + "unknown kind");
        }
    }
    for (const std::string& popup : app.popups)
        failures.push_back("error shown: " + popup);
    return failures;
}

std::string join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

using data_test::CurrentFolder;

TEST(DataSet, EveryDeclaredResourceLoadsFromTheLooseFiles)
{
    const std::vector<Resource> resources = read_manifest(kSource / "xml/resource.xml");
    ASSERT_GT(resources.size(), 40u);
    CurrentFolder here(kSource);
    const std::vector<std::string> failures = load_every_resource(resources);
    EXPECT_TRUE(failures.empty()) << join(failures);
}

TEST(DataSet, TheArchiveAloneServesEveryFileAndEveryResource)
{
    const std::vector<Resource> resources = read_manifest(kSource / "xml/resource.xml");
    pak_test::PakFolder folder;  // an empty current folder with its own archive layer
    fs::copy_file(PETALINES_MAIN_PAK, "main.pak");
    ASSERT_TRUE(folder.mPak.AddPakFile("main.pak"));

    int files = 0;
    for (const char* top : {"data", "xml"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kSource / top)) {
            if (!entry.is_regular_file() || entry.path().extension() == ".md")
                continue;
            const std::string name = fs::relative(entry.path(), kSource).generic_string();
            ++files;
            EXPECT_EQ(pak_test::read_all(name.c_str()), test_support::read_file(entry.path().string())) << name;
        }
    }
    EXPECT_EQ(folder.mPak.mEntries.size(), static_cast<size_t>(files) + 1);  // and the archive's own entry

    const std::vector<std::string> failures = load_every_resource(resources);
    EXPECT_TRUE(failures.empty()) << join(failures);
}

// The resources the framework and its screens look up by fixed ids, in the groups that are
// loaded when they are needed.
TEST(DataSet, ManifestDeclaresWhatTheScreensLookUp)
{
    std::map<std::string, Resource> by_id;
    for (const Resource& r : read_manifest(kSource / "xml/resource.xml")) {
        EXPECT_TRUE(by_id.emplace(r.id, r).second) << "declared twice: " << r.id;
    }
    struct Need {
        const char* id;
        const char* kind;
        const char* group;
    } needs[] = {
        {"root/loading/progress", "Image", "Loading"},
        {"root/loading/font", "Font", "Loading"},
        {"cursor/pointer", "Image", "Common"},
        {"cursor/hand", "Image", "Common"},
        {"root/tooltips/tooltip", "Image", "Common"},
        {"root/tooltips/baloon", "Image", "Common"},
        {"root/tooltips/tooltip/font", "Font", "Common"},
        {"root/button/normal/font", "Font", "Common"},
        {"root/button/menu/font", "Font", "Common"},
        {"root/fonts/headers", "Font", "Common"},
        {"root/fonts/game_stat", "Font", "Common"},
        {"root/common/list_box/font", "Font", "Common"},
        {"root/common/slider/thumb", "Image", "Common"},
        {"root/common/list_box/scrollbar/thumb_selected", "Image", "Common"},
        {"root/common/list_box/scrollbar/buttons/down/selected", "Image", "Common"},
        {"root/common/check/checked-disabled", "Image", "Common"},
    };
    for (const Need& n : needs) {
        auto it = by_id.find(n.id);
        ASSERT_NE(it, by_id.end()) << n.id;
        EXPECT_EQ(it->second.kind, n.kind) << n.id;
        EXPECT_EQ(it->second.group, n.group) << n.id;
    }
}

// Every key of the document as the skin flattens it: attributes under path + "/@" + name, the
// outermost element's attributes under "/" + its name.
std::map<std::string, std::string> flatten(const fs::path& file)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(file.c_str())) << file;
    std::map<std::string, std::string> out;
    struct Walk {
        std::map<std::string, std::string>& out;
        void operator()(pugi::xml_node node, const std::string& section)
        {
            for (pugi::xml_attribute a : node.attributes())
                out[section + "/" + node.name() + "/@" + a.name()] = a.value();
            const std::string inner = section.empty() ? node.name() : section + "/" + node.name();
            for (pugi::xml_node child : node.children())
                if (child.type() == pugi::node_element)
                    (*this)(child, inner);
        }
    } walk{out};
    walk(doc.document_element(), "");
    return out;
}

TEST(DataSet, DocumentsReadThroughTheFrameworkReader)
{
    for (const char* name : {"xml/resource.xml", "xml/common_skin.xml", "xml/properties.xml", "xml/language_id.xml",
                             "xml/en/skin_en.xml", "xml/ru/skin_ru.xml", "xml/en/en.xml", "xml/ru/ru.xml",
                             "publisher/app.xml", "config/config.cfg.xml", "config/config_user.cfg.xml"}) {
        Kit::XMLParser parser;
        ASSERT_TRUE(parser.OpenFile((kSource / name).string())) << name;
        Kit::XMLElement element;
        int elements = 0;
        while (parser.NextElement(&element))
            ++elements;
        EXPECT_FALSE(parser.HasFailed()) << name << ": " << Kit::WStringToString(parser.GetErrorText());
        EXPECT_GT(elements, 0) << name;
    }
}

TEST(DataSet, DocumentsHoldWhatTheFrameworkReads)
{
    EXPECT_EQ(flatten(kSource / "xml/language_id.xml")["/language/@lang"], "en");
    auto publisher = flatten(kSource / "publisher/app.xml");
    EXPECT_EQ(publisher["/app/@language"], "en");
    EXPECT_EQ(publisher["/app/@publisher"], "veltomark");

    for (const char* lang : {"en", "ru"}) {
        const std::string l = lang;
        auto skin = flatten(kSource / ("xml/" + l + "/skin_" + l + ".xml"));
        for (const char* key :
             {"root/loading/progress/@position", "root/loading/text/@position", "root/tooltips/tooltip/text/@color",
              "root/button/normal/normal/@color", "root/common/list_box/scrollbar/@dimensions"})
            EXPECT_FALSE(skin[key].empty()) << lang << " skin lacks " << key;
    }
    // Both languages have every framework text, and no text is empty.
    auto en = flatten(kSource / "xml/en/en.xml");
    auto ru = flatten(kSource / "xml/ru/ru.xml");
    std::set<std::string> en_keys, ru_keys;
    for (auto& [k, v] : en) {
        en_keys.insert(k);
        EXPECT_FALSE(v.empty()) << "en " << k;
    }
    for (auto& [k, v] : ru) {
        ru_keys.insert(k);
        EXPECT_FALSE(v.empty()) << "ru " << k;
    }
    EXPECT_EQ(en_keys, ru_keys);
    EXPECT_EQ(en["root/app/@title"], "Petalines");
    EXPECT_EQ(en["root/loading/@text"], "Loading\u2026");
    EXPECT_EQ(ru["root/loading/@text"], "\u0417\u0430\u0433\u0440\u0443\u0437\u043a\u0430\u2026");

    // The tooltip frames' borders, read by the tooltips from the common properties.
    auto props = flatten(kSource / "xml/properties.xml");
    for (const char* side : {"left", "top", "right", "bottom"})
        EXPECT_GT(std::stoi(props[std::string("root/tooltips/baloon/border/@") + side]), 0) << side;
}

// The loading indicator's frame table: an object stream of frames cut out of its image.
TEST(DataSet, ProgressFrameTableFitsItsImage)
{
    CurrentFolder here(kSource);
    std::unique_ptr<ImageLib::Image> image(ImageLib::LoadImageFile("data/loading/progress.png"));
    ASSERT_TRUE(image);
    velto::kit::PakIFStream in("data/loading/progress_anim.dat");
    ASSERT_TRUE(in.is_open());
    std::uint8_t version = 1;
    std::int32_t count = 0;
    in.read_bytes(&version, 1);
    in.read_bytes(&count, 4);
    EXPECT_EQ(version, 0);
    ASSERT_EQ(count, 25);
    struct Frame {
        std::int32_t left, top, right, bottom, ox, oy;
    };
    std::vector<Frame> frames(count);
    for (Frame& f : frames) {
        std::uint8_t zero = 1;
        in.read_bytes(&zero, 1);
        in.read_bytes(&f, sizeof f);
        EXPECT_EQ(zero, 0);
    }
    std::int32_t size[2] = {0, 0};
    in.read_bytes(size, sizeof size);
    ASSERT_TRUE(in.usable());
    EXPECT_EQ(size[0], 480);
    EXPECT_EQ(size[1], 170);
    for (const Frame& f : frames) {
        EXPECT_TRUE(f.left >= 0 && f.top >= 0 && f.right <= image->GetWidth() && f.bottom <= image->GetHeight());
        EXPECT_TRUE(f.left < f.right && f.top < f.bottom);
        EXPECT_LE(f.ox + (f.right - f.left), size[0]);
        EXPECT_LE(f.oy + (f.bottom - f.top), size[1]);
    }
    // Later frames show more of the growing stem.
    EXPECT_LT(frames.front().right - frames.front().left, frames.back().right - frames.back().left);
}

// The maker's logo, found by the logo screen in its folder: an opaque picture of the window's
// size whose every pixel lies on the levels of the 16-bit 5-6-5 texture an opaque image is drawn
// through, so its gradient shows dithered instead of in bands.
TEST(DataSet, TheLogoIsAnOpaqueWindowSizedPictureOnTheSixteenBitLevels)
{
    CurrentFolder here(kSource);
    std::unique_ptr<ImageLib::Image> logo(ImageLib::LoadImageFile("data/logo/veltomark.png"));
    ASSERT_TRUE(logo);
    ASSERT_EQ(logo->GetWidth(), 800);
    ASSERT_EQ(logo->GetHeight(), 600);
    // A channel of b bits widened to 8 repeats its high bits in the low ones.
    const auto on_level = [](std::uint32_t value, int bits) {
        const std::uint32_t level = value >> (8 - bits);
        return value == ((level << (8 - bits)) | (level >> (2 * bits - 8)));
    };
    int see_through = 0, off_level = 0;
    for (int i = 0; i < 800 * 600; ++i) {
        const std::uint32_t p = logo->GetBits()[i];
        see_through += (p >> 24) != 0xFF;
        off_level += !on_level((p >> 16) & 0xFF, 5) || !on_level((p >> 8) & 0xFF, 6) || !on_level(p & 0xFF, 5);
    }
    EXPECT_EQ(see_through, 0);
    EXPECT_EQ(off_level, 0);
}

// The frame table read as the skin reads it.
TEST(DataSet, ProgressFrameTableLoadsAsAnOptimizedTable)
{
    CurrentFolder here(kSource);
    velto::kit::AnimationOptimizedData table;
    ASSERT_TRUE(table.load("data/loading/progress_anim.dat"));
    EXPECT_EQ(table.frame_count(), 25);
    EXPECT_EQ(table.frame_size(), (velto::kit::AnimationFrameSize{480, 170}));
}

// The shipped manifest through the framework's own reader, every group loaded step by step by
// the GUI layer's manager from the application's image and font resources.
TEST(DataSet, TheManifestLoadsGroupByGroupThroughTheResourceManager)
{
    CurrentFolder here(kSource);
    app_test::use_temporary_user_data();
    app_test::TestApp app;  // images by path through its caching group resource manager
    app_test::use_group_resource_manager(app);
    app.RegisterResourceLoaders();
    if (!app.mSoundManager)
        app.mSoundManager = new Kit::DSoundManager(nullptr, false);
    velto::kit::ResourceManager manager(&app);
    ASSERT_TRUE(manager.LoadManifest("xml/resource.xml")) << manager.GetErrorText();

    const std::vector<Resource> resources = read_manifest(kSource / "xml/resource.xml");
    std::set<std::string> groups;
    for (const Resource& r : resources)
        groups.insert(r.group);
    for (const std::string& group : groups) {
        const int total = manager.start_load_group(group);
        int steps = 0;
        while (manager.load_next())
            ++steps;
        EXPECT_EQ(steps, total) << group;
        EXPECT_EQ(manager.get_group_loaded(), total) << group;
        EXPECT_TRUE(manager.IsGroupLoaded(group)) << group;
    }
    for (const Resource& r : resources) {
        if (r.kind == "Image") {
            EXPECT_EQ(manager.GetImageThrow(r.id), app.GetImageByPath(r.path)) << r.id;
        } else if (r.kind == "Font") {
            EXPECT_TRUE(manager.GetFontThrow(r.id)) << r.id;
        }
    }
}

// The data set stays small: a budget well under the repository limit.
TEST(DataSet, StaysWithinItsSizeBudget)
{
    std::uintmax_t bytes = 0;
    for (const char* top : {"data", "xml", "publisher", "config"})
        for (const auto& entry : fs::recursive_directory_iterator(kSource / top))
            if (entry.is_regular_file())
                bytes += entry.file_size();
    EXPECT_LT(bytes, 20u * 1024 * 1024);
}

}  // namespace
