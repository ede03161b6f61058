/*
 * Tests reading of the log configuration: parse_log_config turns bracketed sections and signed
 * values into per-name threshold records that are then looked up with find_log_levels, and
 * read_log_config does the same from a file. The fixture parses text straight from a string stream
 * and reads the error, warning and message thresholds of a record back as one string, so each case
 * needs one comparison. The tests cover how values raise or lower thresholds, how section names
 * are read, the "*" defaults and "!" gate sections, the lexer's tokens, and the files that are
 * refused: "+=", an oversized file and a missing one.
 */
#include "velto/log/log_config.h"

#include "support/temp_dir.h"
#include "velto/errors/exception.h"
#include "velto/log/log.h"
#include "velto/log_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

using velto::LogChannel;

// Index the thresholds array of a record by kind.
constexpr int E = LogChannel::error, W = LogChannel::warning, I = LogChannel::message;
// The threshold the table expects for a kind that no value has limited.
constexpr int open = INT_MAX;

class LogConfig : public ::testing::Test {
protected:
    velto_test::LevelsGuard guard;

    static void parse(const std::string& text)
    {
        std::istringstream in(text);
        velto::parse_log_config(in);
    }
    // Throws instead of returning null, so a record that was never made fails the test at the
    // lookup instead of dereferencing null.
    static const velto::LogLevels& levels(const char* name)
    {
        const velto::LogLevels* l = velto::find_log_levels(name);
        if (!l)
            throw std::runtime_error(std::string("no record for ") + name);
        return *l;
    }
    // Joined in error, warning, message order, which is the order of the expected strings in the
    // table below.
    static std::string thresholds(const char* name)
    {
        const velto::LogLevels& l = levels(name);
        return std::to_string(l.thresholds[E]) + " " + std::to_string(l.thresholds[W]) + " " +
               std::to_string(l.thresholds[I]);
    }
};

TEST_F(LogConfig, ValuesRaiseOrLowerThresholdsPerKind)
{
    const std::string o = std::to_string(open);
    struct Case {
        const char* section;
        const char* text;
        std::string expected;  // error warning message
    };
    // A value "-n" is expected to give threshold n - 1: "= -3" gives 2 for all three kinds, and
    // "error=-1" gives 0.
    const Case cases[] = {
        {"c.positive", "e = 5", o + " " + o + " " + o},
        {"c.zero", "e=-5 e=0", "0 " + o + " " + o},
        {"c.raise", "e=-5 e=3", "4 " + o + " " + o},
        {"c.all", "= -3", "2 2 2"},
        {"c.minusletter", "= -x", "-1 -1 -1"},
        {"c.letter", "i =x", o + " " + o + " 0"},
        {"c.star", "w=-2 w=*", o + " " + o + " " + o},
        {"c.silence", "-*", "-1 -1 -1"},
        {"c.signs", "i -  w + e -4", "3 " + o + " -1"},
        {"c.words", "error=-1 warning=-2 info=-3 erase=-8", "0 1 2"},
        {"c.message", "message = -1", "0 " + o + " " + o},
        {"c.upper", "Error = -1", "0 0 0"},
        {"c.directive", "e\n#include x y\n-5", "4 4 4"},
        {"c.comment", "e ; a comment\n-5", "4 " + o + " " + o},
        {"c.slashes", "w // note\n = -2", o + " 1 " + o},
        {"c.slash", "/e = -1", "0 0 0"},
        {"c.huge", "= -99999999999", o + " " + o + " " + o},
    };
    for (const Case& c : cases) {
        // Each case gets a section of its own, so no case sees the records of another.
        parse(std::string("[") + c.section + "]\n" + c.text + "\n");
        EXPECT_EQ(thresholds(c.section), c.expected) << c.text;
    }
}

TEST_F(LogConfig, SectionNames)
{
    // The expected names: leading space is dropped but trailing space is kept, a quoted name ends
    // at its closing quote, escapes inside double quotes are decoded, and a "]" right after "["
    // belongs to the name.
    parse("[ spaced name ] e=-1\n"
          "['quoted]name' ] e=-2\n"
          "[\"esc\\]aped\\t\"] e=-3\n"
          "[]odd] e=-4\n");
    EXPECT_EQ(levels("spaced name ").thresholds[E], 0);
    EXPECT_EQ(levels("quoted").thresholds[E], 1);
    EXPECT_EQ(levels("esc]aped\t").thresholds[E], 2);
    EXPECT_EQ(levels("]odd").thresholds[E], 3);
}

TEST_F(LogConfig, ValueBeforeAnySectionAppliesToTheEmptyName)
{
    parse("w = -2");
    EXPECT_EQ(levels("").thresholds[W], 1);
}

TEST_F(LogConfig, DefaultsSectionOverridesEarlierSectionsAndFeedsLaterOnes)
{
    // "early" had e=-3, but the "*" section that follows leaves it with an open error threshold
    // and message threshold 2, while "late" starts from those defaults.
    parse("[early] e=-3\n"
          "[*] i=-3\n"
          "[late] e=*\n i=-1\n");
    EXPECT_EQ(thresholds("early"), std::to_string(open) + " " + std::to_string(open) + " 2");
    EXPECT_EQ(thresholds("late"), std::to_string(open) + " " + std::to_string(open) + " 0");
    // No record for this name exists before the channel is made, so it takes the defaults' message
    // threshold of 2.
    LogChannel made_after("made.after.config", 4, 0);
    EXPECT_TRUE(made_after.is_enabled(LogChannel::message, 2));
    EXPECT_FALSE(made_after.is_enabled(LogChannel::message, 3));
}

TEST_F(LogConfig, GateSectionSilencesAKindEverywhere)
{
    parse("[!] w = -*\n[loud] w = *\n");
    LogChannel loud("loud", 2, 0);
    EXPECT_EQ(levels("!").thresholds[W], -1);
    // The gate's warning threshold of -1 outweighs the channel's own "w = *", while errors still
    // pass.
    EXPECT_FALSE(loud.is_enabled(LogChannel::warning, 0));
    EXPECT_TRUE(loud.is_enabled(LogChannel::error, 0));
}

TEST_F(LogConfig, LexerTokens)
{
    using L = velto::LogConfigLexer;
    // "=+7" yields the value "+7", a lone "+" yields "+*", "#set x y " yields the directive text
    // after its word, and "?" is a token of kind none before the end.
    std::istringstream in("  [ab] ; c1\n // c2\n #set x y \n =+7 -* + wx ?");
    L lexer;
    L::Token t;
    struct Expected {
        L::TokenKind kind;
        const char* text;
    };
    const Expected expected[] = {
        {L::section, "ab"}, {L::comment, " c1"}, {L::comment, " c2"},      {L::directive, "x y "}, {L::value, "+7"},
        {L::value, "-*"},   {L::value, "+*"},    {L::warning_keyword, ""}, {L::none, ""},          {L::end, ""},
    };
    for (const Expected& e : expected) {
        lexer.next_token(in, t);
        EXPECT_EQ(t.kind, e.kind) << e.text;
        EXPECT_EQ(t.text, e.text);
    }
}

TEST_F(LogConfig, PlusEqualsIsRejected)
{
    for (const char* text : {"+= 3", "-=3"}) {
        std::istringstream in(text);
        try {
            // parse_log_config itself lets the exception out; read_log_config, tested next, is
            // expected to catch it.
            velto::parse_log_config(in);
            ADD_FAILURE() << text;
        } catch (const velto::Exception& e) {
            EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
        }
    }
}

TEST_F(LogConfig, PlusEqualsInTheFileStopsReadingButKeepsWhatCameBefore)
{
    test_support::TempDir dir;
    std::string path = dir.file("app.log.ini");
    test_support::write_file(path, "[before.plus] e=-2\r\n[with.plus] e += 3\r\n[after.plus] e=-2\r\n");
    // Reading still succeeds: the section holding "+=" has its record made, nothing after it is
    // read, and the gate is left unmuted.
    EXPECT_TRUE(velto::read_log_config(path.c_str()));
    EXPECT_EQ(levels("before.plus").thresholds[E], 1);
    EXPECT_NE(velto::find_log_levels("with.plus"), nullptr);
    EXPECT_EQ(velto::find_log_levels("after.plus"), nullptr);
    EXPECT_EQ(levels("!").mute, 0);

    std::string log = velto_test::slurp(velto::warning_log.file_name());
    EXPECT_NE(log.find("[] warning: '" + path + "': \"+=\" and \"-=\" are not supported"), std::string::npos) << log;
}

// A log configuration of gigabytes (sparse here) is no configuration: it is not read, changes no
// level, and says so once the log is open again.
TEST_F(LogConfig, AFileOfGigabytesIsIgnoredUnread)
{
    test_support::TempDir dir;
    const std::string path = dir.file("app.log.ini");
    // 3 << 30 is 3 GiB, written sparse so it takes no disk space.
    const std::uint64_t size = std::uint64_t(3) << 30;
    test_support::write_sparse_file(path, size, "[huge.file] e=-2\r\n");
    const std::string before = thresholds("*");
    const std::int64_t read_before = test_support::bytes_read_by_process();
    EXPECT_TRUE(velto::read_log_config(path.c_str()));
    // A negative count means the process's read bytes are unknown here, so the check is skipped.
    if (read_before >= 0) {
        EXPECT_LT(test_support::bytes_read_by_process() - read_before, 1 << 20);
    }
    EXPECT_EQ(velto::find_log_levels("huge.file"), nullptr);
    EXPECT_EQ(thresholds("*"), before);
    EXPECT_EQ(levels("!").mute, 0);

    std::string log = velto_test::slurp(velto::warning_log.file_name());
    EXPECT_NE(log.find("[] warning: '" + path + "' holds " + std::to_string(size) +
                       " bytes, more than the 1048576 a "
                       "log configuration may hold; it is ignored"),
              std::string::npos)
        << log;
}

TEST_F(LogConfig, MissingFileChangesNothing)
{
    test_support::TempDir dir;
    std::string before = thresholds("*");
    // A missing file returns false and leaves both the defaults and the gate as they were.
    EXPECT_FALSE(velto::read_log_config(dir.file("absent.log.ini").c_str()));
    EXPECT_EQ(thresholds("*"), before);
    EXPECT_EQ(levels("!").mute, 0);
}

}  // namespace
