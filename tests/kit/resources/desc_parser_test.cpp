/*
 * Tests how DescParserW splits command lines into tokens and nested lists, which syntax errors it
 * reports, how it reads files, and how it unquotes and resolves names. RecordingParser flattens
 * each command it is handed into one string and stores the line on which the command began, so
 * each test compares these against an expected vector. DescFileTest writes raw bytes to a
 * temporary file and loads it, which covers semicolons, comments, escapes, line counting and
 * UTF-16 files with a byte-order mark. The last tests fill mDefineMap by hand and check
 * Dereference, DataToString and DataToList against it.
 */
#include "kit/resources/desc_parser.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A single element prints as its string with its quotes kept, and a list prints as its children in
// parentheses, one space apart, so "(1, 2 (3 4))" prints as "(1 2 (3 4))"; out.size() > 1 means a
// child already follows the "(".
std::wstring Show(const Kit::DataElement* e)
{
    if (!e->mIsList)
        return static_cast<const Kit::SingleDataElementW*>(e)->mString;
    std::wstring out = L"(";
    for (const Kit::DataElement* child : static_cast<const Kit::ListDataElement*>(e)->mElementVector)
        out += (out.size() > 1 ? L" " : L"") + Show(child);
    return out + L")";
}

// Records each command as its tokens joined by "|"; fails on the command "Fail".
class RecordingParser : public Kit::DescParserW {
public:
    // mCurrentLineNum is read during the call, so it gives the line the parser is on for this
    // command; for "Fail" the result of Error is returned, which the file tests show ends the load
    // with mError set.
    bool HandleCommand(const Kit::ListDataElement& params) override
    {
        std::wstring line;
        for (const Kit::DataElement* e : params.mElementVector)
            line += (line.empty() ? L"" : L"|") + Show(e);
        mCommands.push_back(line);
        mLines.push_back(mCurrentLineNum);
        if (line == L"Fail")
            return Error(L"failed here");
        return true;
    }
    std::vector<std::wstring> mCommands;
    std::vector<int> mLines;
};

TEST(DescParser, TokensNestedListsAndQuotes)
{
    RecordingParser p;
    // Commas between list items are dropped, while the quotes around 'a b' stay in the token.
    ASSERT_TRUE(p.ExecuteCommandLine(L"Define X (1, 2 (3 4)) 'a b'"));
    // A\,B becomes the single token A,B, and () is an empty list; the blank line succeeds and
    // records no command.
    ASSERT_TRUE(p.ExecuteCommandLine(L"Say \"x, (y)\" 'it''s' A\\,B ()"));
    ASSERT_TRUE(p.ExecuteCommandLine(L"   "));
    EXPECT_EQ(p.mCommands,
              (std::vector<std::wstring>{L"Define|X|(1 2 (3 4))|'a b'", L"Say|\"x, (y)\"|'it''s'|A,B|()"}));
}

TEST(DescParser, SyntaxErrors)
{
    struct Case {
        const wchar_t* line;
        const wchar_t* error;
    } cases[] = {
        {L"A 1)", L"Unexpected List End"},           {L"A (1 2", L"Unterminated List"},
        {L"A(1)", L"Unexpected List Start"},         {L"(1 2)", L"Missing Command"},
        {L"A 'open", L"Unterminated Single Quotes"}, {L"A \"open", L"Unterminated Double Quotes"},
        {L"A ((1) 2", L"Unterminated List"},
    };
    for (const Case& c : cases) {
        RecordingParser p;
        EXPECT_FALSE(p.ExecuteCommandLine(c.line));
        EXPECT_EQ(p.mError, c.error);
        EXPECT_TRUE(p.mCommands.empty());
    }
}

TEST(DescParser, LiteralTokens)
{
    // A literal starts with a digit, a sign or a quote; ".5" does not count.
    for (const wchar_t* t : {L"12", L"-1", L"+3", L"'x'", L"\"y\""})
        EXPECT_TRUE(Kit::DescParserW::IsLiteralToken(t)) << t;
    for (const wchar_t* t : {L"", L"Name", L"(", L".5"})
        EXPECT_FALSE(Kit::DescParserW::IsLiteralToken(t));
}

class DescFileTest : public ::testing::Test {
protected:
    // Each call overwrites the same file, so a test can load several texts in turn.
    bool Load(const std::string& bytes)
    {
        std::string path = mDir.file("d.txt");
        test_support::write_file(path, bytes);
        return mParser.LoadDescriptor(path);
    }
    test_support::TempDir mDir;
    RecordingParser mParser;
};

TEST_F(DescFileTest, CommandsEndAtSemicolonsAndSpanLines)
{
    ASSERT_TRUE(Load("A;B\r\n"
                     "  # a comment line\n"
                     ";C ; # note\n"
                     "D x#y;\n"
                     "E (1\n"
                     " # not a token\n"
                     " 2);\n"
                     "\n"
                     "\tF 'semi;colon' \"it\\\"s\" 'back\\\\slash' '\\q'\n"));
    std::vector<std::wstring> expected = {L"A",     L"B",       L"C",
                                          L"D|x#y", L"E|(1 2)", L"F|'semi;colon'|\"it\"s\"|'back\\slash'|'q'"};
    EXPECT_EQ(mParser.mCommands, expected);
    // The line on which each command's text began.
    EXPECT_EQ(mParser.mLines, (std::vector<int>{1, 1, 3, 4, 5, 9}));
    // The line counter returns to 0 once the load ends.
    EXPECT_EQ(mParser.mCurrentLineNum, 0);
    EXPECT_TRUE(mParser.mError.empty());
}

TEST_F(DescFileTest, FirstFailingCommandStopsTheFile)
{
    EXPECT_FALSE(Load("A;\nFail;\nB;\n"));
    EXPECT_EQ(mParser.mCommands, (std::vector<std::wstring>{L"A", L"Fail"}));
    EXPECT_EQ(mParser.mError, L"failed here");

    RecordingParser syntax;
    // The list opened in the second command is never closed: only A runs, and C is never reached.
    test_support::write_file(mDir.file("s.txt"), "A;\nB (1;\nC;\n");
    EXPECT_FALSE(syntax.LoadDescriptor(mDir.file("s.txt")));
    EXPECT_EQ(syntax.mError, L"Unterminated List");
    EXPECT_EQ(syntax.mCommands, (std::vector<std::wstring>{L"A"}));
}

TEST_F(DescFileTest, MissingFileFailsWithoutError)
{
    // A file that cannot be opened returns false and clears the previous message instead of
    // setting a new one.
    mParser.mError = L"old";
    EXPECT_FALSE(mParser.LoadDescriptor(mDir.file("none.txt")));
    EXPECT_TRUE(mParser.mError.empty());
}

// Writes a byte-order mark (FE FF for big-endian, FF FE for little-endian), then the low 16 bits
// of each character, high byte first only when big-endian.
std::string Ucs2WithBom(const std::wstring& text, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
        char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

TEST_F(DescFileTest, Utf16FilesInEitherOrderReadLikeBytes)
{
    const std::wstring text = L"Define X (1 2);\r\nName '\u0416';\n";
    std::vector<std::wstring> expected = {L"Define|X|(1 2)", L"Name|'\u0416'"};
    ASSERT_TRUE(Load(Ucs2WithBom(text, true)));
    EXPECT_EQ(mParser.mCommands, expected);
    mParser.mCommands.clear();
    ASSERT_TRUE(Load(Ucs2WithBom(text, false)));
    EXPECT_EQ(mParser.mCommands, expected);
    mParser.mCommands.clear();
    // The same text as plain bytes gives the same commands.
    ASSERT_TRUE(Load("Define X (1 2);\nName 'a';\n"));
    EXPECT_EQ(mParser.mCommands, (std::vector<std::wstring>{L"Define|X|(1 2)", L"Name|'a'"}));
}

TEST(DescParser, DereferenceIsCaseBlindAndTheBaseDoesNotOwnDefinitions)
{
    Kit::SingleDataElementW value(L"v");
    {
        RecordingParser p;
        // The key is stored in capitals, so the lookups below with other cases show that the match
        // ignores case.
        p.mDefineMap[L"BIG"] = &value;
        EXPECT_EQ(p.Dereference(L"big"), &value);
        EXPECT_EQ(p.Dereference(L"Big"), &value);
        EXPECT_EQ(p.Dereference(L"small"), nullptr);
    }
    // The parser's destructor did not delete the value that mDefineMap pointed at, although that
    // value lives on the stack.
    EXPECT_EQ(value.mString, L"v");  // still alive after the parser went
}

}  // namespace

namespace {

TEST(DescParser, Unquote)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"plain", L"plain"}, {L"'ab'", L"ab"},     {L"'it''s'", L"it's"}, {L"''", L"'"},
        {L"''''", L"'''"},    {L"\"a\"b\"", L"ab"}, {L"\"x'y\"", L"x'y"},  {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kit::DescParserW::Unquote(c.in), c.out) << c.in;
}

}  // namespace

namespace {

// The value operations over the Part's own examples: names resolve without regard to case,
// quoted texts unquote, lists nest, an undefined name fails with its name quoted.
TEST(DescParser, ValuesResolveAgainstTheDefines)
{
    RecordingParser p;
    Kit::SingleDataElementW twelve(L"12");
    Kit::ListDataElement pair;
    pair.mElementVector = {new Kit::SingleDataElementW(L"2"), new Kit::SingleDataElementW(L"3")};
    Kit::SingleDataElementW quoted(L"'q''s'");
    p.mDefineMap[L"SIZE"] = &twelve;
    p.mDefineMap[L"PAIR"] = &pair;
    p.mDefineMap[L"QUOTED"] = &quoted;

    Kit::ListDataElement source, resolved;
    // The whole parenthesised text is one list element, so the first element of source is that
    // list.
    ASSERT_TRUE(p.TokenizeList(L"(size, 'a', 3, (1, pair))", &source, false));
    ASSERT_TRUE(p.DataToList(source.mElementVector.at(0), &resolved));
    // Names are replaced by their values even inside nested lists (size becomes 12 and pair
    // becomes (2, 3)), quoted text is unquoted, and DataElementToString writes items separated by
    // ", ".
    EXPECT_EQ(Kit::DescParserW::DataElementToString(&resolved), L"(12, a, 3, (1, (2, 3)))");

    std::wstring text = L"old";
    EXPECT_TRUE(p.DataToString(p.mDefineMap[L"QUOTED"], &text));
    EXPECT_EQ(text, L"q's");
    Kit::SingleDataElementW name(L"Quoted"), plain(L"\"a\"\"b\""), list_name(L"pair");
    // A name is resolved before it is unquoted, so Quoted gives the same text as the defined value
    // itself.
    EXPECT_TRUE(p.DataToString(&name, &text));
    EXPECT_EQ(text, L"q's");
    EXPECT_TRUE(p.DataToString(&plain, &text));
    EXPECT_EQ(text, L"a\"b");
    // A name whose value is a list cannot become a string, and the failure leaves the text empty.
    EXPECT_FALSE(p.DataToString(&list_name, &text));
    EXPECT_TRUE(text.empty());
    Kit::ListDataElement copied;
    // DataToList accepts a name whose value is a list and copies that list, but refuses a name
    // whose value is a single string.
    EXPECT_TRUE(p.DataToList(&list_name, &copied));
    EXPECT_EQ(Kit::DescParserW::DataElementToString(&copied), L"(2, 3)");
    EXPECT_FALSE(p.DataToList(&name, &copied));

    Kit::ListDataElement bad;
    ASSERT_TRUE(p.TokenizeList(L"(1 Missing)", &bad, false));
    EXPECT_FALSE(p.DataToList(bad.mElementVector.at(0), &resolved));
    // An undefined name fails the whole list, and the message puts the name in double quotes.
    EXPECT_EQ(p.mError, L"Unable to Dereference \"Missing\"");
    p.mDefineMap.clear();  // the values belong to the test
}

}  // namespace
