/*
 * Tests LanguageText, which loads an XML file of texts addressed by slash paths starting at the
 * top-level element, with @name for attributes. get returns trimmed element text or an attribute
 * value. For a missing path it returns the path itself, unless the class-wide create-missing
 * setting makes the text. set and remove edit the tree, mark it dirty and tell registered
 * listeners. While locked, the object holds its file against other writers, and save writes only
 * when the text is locked, dirty and holding a file. A registry of opened texts lets all of them
 * be locked, unlocked or saved together until destroy_language_texts removes it for good.
 */
#include "velto/kit/text/language_text.h"

#include "platform/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using test_support::read_file;
using test_support::write_file;
using velto::kit::LanguageText;

// The element texts carry surrounding whitespace, in plain text and in CDATA, while the attributes
// have none, so trimming can be told apart.
const char* const texts_xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                              "<texts>\n"
                              "  <menu title=\"Main\" hint=\"Pick\">\n"
                              "    <play>\n"
                              "       Play now \n"
                              "    </play>\n"
                              "    <quit><![CDATA[ Quit ]]></quit>\n"
                              "  </menu>\n"
                              "</texts>\n";

// Records each notification as one string. The wide value is narrowed one character at a time, so
// only ASCII values are compared.
class RecordingListener : public LanguageText::Listener {
public:
    void on_changed(const std::string& path, const std::wstring& value) override
    {
        events.push_back("changed " + path + "=" + std::string(value.begin(), value.end()));
    }
    void on_removed(const std::string& path) override { events.push_back("removed " + path); }
    std::vector<std::string> events;
};

class LanguageTextTest : public ::testing::Test {
protected:
    // Every test starts with en.xml written and loaded, so text_ begins locked and holding that
    // file.
    LanguageTextTest()
    {
        path_ = dir_.file("en.xml");
        write_file(path_, texts_xml);
        text_.load(path_);
    }
    // create_missing is class-wide state, so it is reset here to keep one test's setting out of
    // the next.
    ~LanguageTextTest() override { LanguageText::set_create_missing(false); }

    // A writer that does not share writing, as another program editing the file would be.
    bool another_writer_gets_in() const
    {
        // The open fails while text_ holds the file for writing, so a true result means text_ has
        // let the file go.
        const platform::FileHandle writer = platform::open_file(
            path_.c_str(), platform::access_write, platform::share_read, platform::Disposition::open_always);
        if (writer == platform::invalid_file)
            return false;
        platform::close_file(writer);
        return true;
    }

    test_support::TempDir dir_;
    std::string path_;
    LanguageText text_;
};

TEST_F(LanguageTextTest, ElementTextsAreTrimmedAttributesAreNot)
{
    // Whitespace around element text is trimmed, inside CDATA as well.
    EXPECT_EQ(text_.get("texts/menu/play"), L"Play now");
    EXPECT_EQ(text_.get("texts/menu/quit"), L"Quit");
    // Attribute values are returned as written.
    EXPECT_EQ(text_.get("texts/menu/@title"), L"Main");
    EXPECT_TRUE(text_.exists("texts/menu"));
    EXPECT_TRUE(text_.exists("texts/menu/@hint"));
    EXPECT_FALSE(text_.exists("texts/menu/@none"));
    EXPECT_FALSE(text_.exists("menu/play"));  // paths start with the top-level element
    // Reading never marks the text dirty.
    EXPECT_FALSE(text_.dirty());
}

TEST_F(LanguageTextTest, AMissingPathAnswersItself)
{
    // Without create-missing, a missing attribute or element answers with its own path and nothing
    // is added.
    EXPECT_EQ(text_.get("texts/menu/@missing"), L"texts/menu/@missing");
    EXPECT_EQ(text_.get("texts/options/sound"), L"texts/options/sound");
    EXPECT_FALSE(text_.exists("texts/options/sound"));
    EXPECT_FALSE(text_.dirty());
}

TEST_F(LanguageTextTest, CreateMissingMakesTheText)
{
    LanguageText::set_create_missing(true);
    RecordingListener listener;
    text_.add_listener(&listener);
    // With create-missing, a missing attribute is made holding its own name and a missing element
    // is made empty. Each creation is reported to listeners as a change and dirties the text.
    EXPECT_EQ(text_.get("texts/menu/@missing"), L"missing");
    EXPECT_EQ(text_.get("texts/options/sound"), L"");
    EXPECT_TRUE(text_.exists("texts/options/sound"));
    EXPECT_TRUE(text_.dirty());
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"changed texts/menu/@missing=missing", "changed texts/options/sound="}));
    // An attribute path without a name creates nothing.
    EXPECT_EQ(text_.get("texts/menu/@"), L"texts/menu/@");
}

TEST_F(LanguageTextTest, SetMovesAnExistingAttributeLast)
{
    // Setting an attribute that already exists removes it and appends it again, so title moves
    // after hint. The order is read from the pugixml tree that reader() exposes.
    text_.set("texts/menu/@title", L"Start");
    const pugi::xml_node menu = text_.reader()->root().child("texts").child("menu");
    std::vector<std::string> names;
    for (pugi::xml_attribute a : menu.attributes())
        names.push_back(a.name());
    EXPECT_EQ(names, (std::vector<std::string>{"hint", "title"}));
    EXPECT_EQ(text_.get("texts/menu/@title"), L"Start");
    EXPECT_TRUE(text_.dirty());
}

TEST_F(LanguageTextTest, SetCreatesAndNotifies)
{
    RecordingListener listener;
    text_.add_listener(&listener);
    text_.set("texts/menu/@help", L"");            // a new attribute given no value holds its name
    text_.set("texts/credits/line/@who", L"Ann");  // missing elements are made
    text_.set("texts/menu/play", L"Go");
    text_.set("texts/about", L"\x0416 \xD800!");  // a lone surrogate has no UTF-8 form
    // An empty path is ignored and not reported, which is why five sets give four events.
    text_.set("", L"ignored");
    EXPECT_EQ(text_.get("texts/menu/@help"), L"help");
    EXPECT_EQ(text_.get("texts/credits/line/@who"), L"Ann");
    EXPECT_EQ(text_.get("texts/menu/play"), L"Go");
    // The lone surrogate comes back as U+FFFD after the trip through UTF-8.
    EXPECT_EQ(text_.get("texts/about"), L"\x0416 \xFFFD!");
    ASSERT_EQ(listener.events.size(), 4u);
    EXPECT_EQ(listener.events[0], "changed texts/menu/@help=help");
    EXPECT_EQ(listener.events[1], "changed texts/credits/line/@who=Ann");
    EXPECT_EQ(listener.events[2], "changed texts/menu/play=Go");

    // After remove_listener the listener hears nothing more.
    text_.remove_listener(&listener);
    text_.set("texts/menu/play", L"Again");
    EXPECT_EQ(listener.events.size(), 4u);
}

TEST_F(LanguageTextTest, RemoveTellsAndMarksDirtyOnlyWhenSomethingGoes)
{
    RecordingListener listener;
    text_.add_listener(&listener);
    // Removing a path that does not exist is silent and leaves the text clean.
    text_.remove("texts/nothing");
    text_.remove("texts/menu/@nothing");
    EXPECT_FALSE(text_.dirty());
    EXPECT_TRUE(listener.events.empty());

    // Removing an element takes only that element; its sibling quit stays.
    text_.remove("texts/menu/@hint");
    text_.remove("texts/menu/play");
    EXPECT_FALSE(text_.exists("texts/menu/@hint"));
    EXPECT_FALSE(text_.exists("texts/menu/play"));
    EXPECT_TRUE(text_.exists("texts/menu/quit"));
    EXPECT_TRUE(text_.dirty());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"removed texts/menu/@hint", "removed texts/menu/play"}));
}

TEST_F(LanguageTextTest, SavesOnlyWhenLockedDirtyAndHoldingTheFile)
{
    // A loaded file starts locked and held, and no other writer can open it.
    EXPECT_TRUE(text_.locked());
    EXPECT_TRUE(text_.holds_file());
    EXPECT_FALSE(another_writer_gets_in());

    text_.save();  // not dirty
    EXPECT_EQ(read_file(path_), texts_xml);

    text_.set("texts/menu/@title", L"Start");
    // Unlocking releases the file, and save then writes nothing even though the text is dirty.
    text_.set_locked(false);
    EXPECT_FALSE(text_.holds_file());
    EXPECT_TRUE(another_writer_gets_in());
    text_.save();  // unlocked
    EXPECT_EQ(read_file(path_), texts_xml);

    // Locking again takes the file back, and only now does save write.
    text_.set_locked(true);
    EXPECT_TRUE(text_.holds_file());
    text_.save();
    EXPECT_NE(read_file(path_).find("title=\"Start\""), std::string::npos);
    EXPECT_TRUE(text_.dirty());  // saving does not clear it
    EXPECT_TRUE(text_.holds_file());
    EXPECT_FALSE(another_writer_gets_in());

    // Reloading reads the saved text and is clean again.
    text_.load(path_);
    // Loading again replaces the tree from disk and clears the dirty mark.
    EXPECT_FALSE(text_.dirty());
    EXPECT_EQ(text_.get("texts/menu/@title"), L"Start");
    EXPECT_EQ(text_.get("texts/menu/play"), L"Play now");
}

TEST_F(LanguageTextTest, SaveToWritesElsewhereAndHoldsTheOwnFile)
{
    text_.set("texts/menu/@title", L"Copy");
    const std::string other = dir_.file("copy.xml");
    // save_to writes the current tree to another path. text_ keeps its own file name and its hold
    // on it, and en.xml is left unchanged.
    text_.save_to(other);
    EXPECT_NE(read_file(other).find("title=\"Copy\""), std::string::npos);
    EXPECT_EQ(read_file(path_), texts_xml);
    EXPECT_TRUE(text_.holds_file());
    EXPECT_EQ(text_.file_name(), path_);
}

TEST_F(LanguageTextTest, AFileThatIsNotOnDiskIsNeverWritten)
{
    // A text loaded from a path with no file holds nothing. get answers with the path, and save
    // does not create the file.
    LanguageText text;
    const std::string absent = dir_.file("de.xml");
    text.load(absent);
    EXPECT_FALSE(text.holds_file());
    EXPECT_EQ(text.get("texts/menu/play"), L"texts/menu/play");
    text.set("texts/menu/play", L"Spielen");
    text.save();
    EXPECT_FALSE(platform::path_exists(absent.c_str()));
}

TEST_F(LanguageTextTest, AMalformedFileThrowsAndLeavesTheTextAsItWas)
{
    const std::string bad = dir_.file("bad.xml");
    // The menu element is never closed.
    write_file(bad, "<texts><menu></texts>");
    // load throws std::runtime_error, and the text keeps its previous file name, its hold on that
    // file and its tree. open_language_text throws the same way.
    EXPECT_THROW(text_.load(bad), std::runtime_error);
    EXPECT_EQ(text_.file_name(), path_);
    EXPECT_TRUE(text_.holds_file());
    EXPECT_EQ(text_.get("texts/menu/play"), L"Play now");
    EXPECT_THROW(velto::kit::open_language_text(bad), std::runtime_error);
}

TEST_F(LanguageTextTest, AWindows1251FileIsSavedInItsEncoding)
{
    const std::string ru = dir_.file("ru.xml");
    // The file declares windows-1251 and holds the element text as single bytes of that code page.
    write_file(
        ru,
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<texts><play>\xC8\xE3\xF0\xE0\xF2\xFC</play></texts>\n");
    LanguageText text;
    text.load(ru);
    // Reading converts the code-page bytes into the expected wide characters.
    EXPECT_EQ(text.get("texts/play"), L"\x0418\x0433\x0440\x0430\x0442\x044C");
    text.set("texts/quit", L"\x0412\x044B\x0445\x043E\x0434");
    // Saving keeps the declared encoding, and the new text is written as code-page bytes that read
    // back to the same wide string.
    text.save();
    const std::string bytes = read_file(ru);
    EXPECT_NE(bytes.find("encoding=\"windows-1251\""), std::string::npos);
    EXPECT_NE(bytes.find("\xC2\xFB\xF5\xEE\xE4"), std::string::npos);
    LanguageText reread;
    reread.load(ru);
    EXPECT_EQ(reread.get("texts/quit"), L"\x0412\x044B\x0445\x043E\x0434");
}

TEST(LanguageTexts, TheRegistryKeepsEveryOpenedText)
{
    test_support::TempDir dir;
    const std::string a = dir.file("a.xml"), b = dir.file("b.xml");
    write_file(a, "<texts x=\"1\"/>");
    write_file(b, "<texts x=\"2\"/>");
    // language_texts gives the registry's list, and each open_language_text appends its text to
    // the end.
    auto* texts = velto::kit::language_texts();
    ASSERT_NE(texts, nullptr);
    const std::size_t before = texts->size();
    auto first = velto::kit::open_language_text(a);
    auto second = velto::kit::open_language_text(b);
    ASSERT_EQ(texts->size(), before + 2);
    EXPECT_EQ(texts->back(), second);

    first->set("texts/@x", L"10");
    second->set("texts/@x", L"20");
    // After all texts are unlocked, save_all_language_texts writes nothing. Once they are locked
    // again it writes both changes.
    velto::kit::set_all_language_texts_locked(false);
    EXPECT_FALSE(first->holds_file());
    velto::kit::save_all_language_texts();
    EXPECT_EQ(read_file(a), "<texts x=\"1\"/>");
    velto::kit::set_all_language_texts_locked(true);
    velto::kit::save_all_language_texts();
    EXPECT_NE(read_file(a).find("x=\"10\""), std::string::npos);
    EXPECT_NE(read_file(b).find("x=\"20\""), std::string::npos);
}

TEST(LanguageTexts, DestroyedForGood)
{
    // Made here: the child leaves through exit, which removes no folder.
    test_support::TempDir dir;
    const std::string a = dir.file("a.xml");
    write_file(a, "<texts/>");
    // EXPECT_EXIT runs the block in a child process, so destroying the registry there leaves this
    // process's registry in place. Exit code 0 means every check in the child held.
    EXPECT_EXIT(
        {
            auto kept = velto::kit::open_language_text(a);
            velto::kit::destroy_language_texts();
            // Texts still open and work without the registry; it is not made again.
            auto later = velto::kit::open_language_text(a);
            velto::kit::save_all_language_texts();
            const bool ok = velto::kit::language_texts() == nullptr && kept->holds_file() && later->exists("texts");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
