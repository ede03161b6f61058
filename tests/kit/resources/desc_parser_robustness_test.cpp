// Damaged description files: every truncation and seeded byte flips are read to their end, and
// a syntax failure always carries one of the reader's messages.
#include "kit/resources/desc_parser.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace {

// Adds up the tokens of every command it is handed and accepts each one, so a load can only fail
// on syntax.
class CountingParser : public Kit::DescParserW {
public:
    bool HandleCommand(const Kit::ListDataElement& params) override
    {
        mCount += static_cast<int>(params.mElementVector.size());
        return true;
    }
    int mCount = 0;
};

void LoadToEnd(const std::string& path)
{
    // The empty string is in the set, because a successful load leaves no message.
    static const std::set<std::wstring> messages = {L"",
                                                    L"Unexpected List End",
                                                    L"Unexpected List Start",
                                                    L"Unterminated Single Quotes",
                                                    L"Unterminated Double Quotes",
                                                    L"Unterminated List",
                                                    L"Missing Command",
                                                    L"List Nested Too Deeply"};
    CountingParser p;
    // Whatever the bytes, three things must hold: the message is one of the set, the result is
    // true exactly when the message is empty, and the line counter is back at 0.
    bool ok = p.LoadDescriptor(path);
    EXPECT_TRUE(messages.count(p.mError)) << std::string(p.mError.begin(), p.mError.end());
    EXPECT_EQ(ok, p.mError.empty());
    EXPECT_EQ(p.mCurrentLineNum, 0);
}

TEST(DescParserRobustness, TruncationsAndByteFlips)
{
    test_support::TempDir dir;
    const std::string text = "# font\nDefine Big (1, 2 (3 4));\nLayer 'main' \"a\\\"b\" (x (y z));\nSet A\\,B;\n";
    // UTF-16 big-endian after its byte-order mark: a zero byte goes before each ASCII character.
    std::string utf16 = "\xFE\xFF";
    for (char c : text) {
        utf16 += '\0';
        utf16 += c;
    }
    const std::string path = dir.file("d.txt");
    // A fixed seed, so the same flips are tried on every run.
    std::mt19937 rng(777);
    for (const std::string& doc : {text, utf16}) {
        // Every prefix, from the empty file up to the whole text.
        for (size_t len = 0; len <= doc.size(); ++len) {
            test_support::write_file(path, doc.substr(0, len));
            LoadToEnd(path);
        }
        for (int round = 0; round < 150; ++round) {
            std::string bad = doc;
            for (int i = 0; i < 3; ++i)
                bad[rng() % bad.size()] = static_cast<char>(rng() & 0xFF);
            test_support::write_file(path, bad);
            LoadToEnd(path);
        }
    }
}

// Each "(" was one recursion of the tokeniser: 30,000 of them overflowed the stack.
TEST(DescParserRobustness, DeepNestingEndsWithAnErrorOnItsLine)
{
    test_support::TempDir dir;
    const std::string path = dir.file("deep.txt");
    // Bare parentheses, and quoted text before each parenthesis, so that both ways into a list
    // meet the depth bound.
    for (const std::string& opener : {std::string("("), std::string("'a' (")}) {
        test_support::write_file(
            path, "First 1;\nSecond " + [&] {
                std::string deep;
                for (int i = 0; i < 30000; ++i)
                    deep += opener;
                return deep;
            }() + ";\nThird;\n");
        CountingParser p;
        EXPECT_FALSE(p.LoadDescriptor(path));
        EXPECT_EQ(p.mError, L"List Nested Too Deeply");
        EXPECT_EQ(p.mCount, 2);  // the first command ran, the third never did
    }
}

TEST(DescParserRobustness, NestingUpToTheBoundIsRead)
{
    const int bound = Kit::DescParserW::kMaxListDepth;
    // Exactly kMaxListDepth parentheses around x is accepted, and one more is refused with the
    // depth message.
    const std::wstring deepest = L"A " + std::wstring(bound, L'(') + L"x" + std::wstring(bound, L')');
    CountingParser p;
    EXPECT_TRUE(p.ExecuteCommandLine(deepest)) << std::string(p.mError.begin(), p.mError.end());
    const std::wstring deeper = L"A " + std::wstring(bound + 1, L'(') + L"x" + std::wstring(bound + 1, L')');
    EXPECT_FALSE(p.ExecuteCommandLine(deeper));
    EXPECT_EQ(p.mError, L"List Nested Too Deeply");
}

}  // namespace
