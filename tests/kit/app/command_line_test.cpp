/*
 * Checks the command-line helpers: splitting argument text into name and value pairs, cutting the
 * program path off a full command line, and telling absolute file names from relative ones. The
 * first two meet in a round trip. There, platform::set_command_line quotes arguments into the text
 * that GetCommandLineA returns, and that text is then cut and split back.
 */
#include "kit/app/command_line.h"

#include "platform/win32/process/command_line.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Collects each name and value the splitter reports, in the order reported.
Params split(const std::string& text)
{
    Params out;
    Kit::SplitCmdLineParams(text, [&](const std::string& n, const std::string& v) { out.emplace_back(n, v); });
    return out;
}

TEST(SplitCmdLineParams, NamesValuesQuotesAndBlanks)
{
    // In "a=b=c" the first "=" ends the name and no later "=" is kept, giving the value "bc".
    const struct {
        const char* text;
        Params expected;
    } cases[] = {
        {"a=b=c", {{"a", "bc"}}},
        {"-play", {{"-play", ""}}},
        {"-recnum=3 -play", {{"-recnum", "3"}, {"-play", ""}}},
        {"  -record   -screensaver ", {{"-record", ""}, {"-screensaver", ""}}},
        {"-demofile=\"my file.dmo\"", {{"-demofile", "my file.dmo"}}},
        {"\"-demofile=my file.dmo\" -play", {{"-demofile", "my file.dmo"}, {"-play", ""}}},
        // The closing quote ends the parameter even without a blank after it.
        {"\"a b\"c", {{"a b", ""}, {"c", ""}}},
        {"-changedir=\"/opt/x\"-play", {{"-changedir", "/opt/x"}, {"-play", ""}}},
        // "=" inside quotes still starts the value and is never kept.
        {"-x=\"p=q\"", {{"-x", "pq"}}},
        // A parameter without a name is dropped, value and all.
        {"=lost -keep=1", {{"-keep", "1"}}},
        {"\"\"", {}},
        {"", {}},
        // An unclosed quote runs to the end of the text.
        {"-demofile=\"a b", {{"-demofile", "a b"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split(c.text), c.expected) << c.text;
}

TEST(GetCommandLineArguments, SkipsTheProgramPath)
{
    // Only the one blank after the program path is dropped, so "petalines  -a" leaves " -a".
    const struct {
        const char* line;
        bool has_arguments;
        const char* arguments;
    } cases[] = {
        {"petalines -play", true, "-play"},
        {"\"/opt/my games/petalines\" -play x", true, "-play x"},
        {"\"/opt/my games/petalines\"", false, ""},
        {"petalines", false, ""},
        // A quoted program path without its closing quote: no parameter at all.
        {"\"/opt/my games/petalines -play", false, ""},
        {"petalines  -a", true, " -a"},
    };
    for (const auto& c : cases) {
        // Starting from "stale" shows the output is overwritten even when false is returned, as
        // "petalines" leaves it empty.
        std::string args = "stale";
        EXPECT_EQ(Kit::GetCommandLineArguments(c.line, args), c.has_arguments) << c.line;
        EXPECT_EQ(args, c.arguments) << c.line;
    }
}

TEST(CommandLine, ArgumentsWithBlanksSurviveTheTripThroughTheCommandLineText)
{
    platform::set_command_line({"/opt/my games/petalines", "-demofile=my demo.dmo", "-playnum=2", ""});
    const std::string line = GetCommandLineA();
    // Arguments with blanks are quoted and the empty one becomes a pair of quotes, which the
    // splitter then drops because it has no name.
    EXPECT_EQ(line, "\"/opt/my games/petalines\" \"-demofile=my demo.dmo\" -playnum=2 \"\"");
    std::string args;
    ASSERT_TRUE(Kit::GetCommandLineArguments(line, args));
    EXPECT_EQ(split(args), (Params{{"-demofile", "my demo.dmo"}, {"-playnum", "2"}}));
    // Restores the process's own command line, which no longer holds the path set above.
    platform::reset_command_line();
    EXPECT_EQ(std::string(GetCommandLineA()).find("my games"), std::string::npos);
}

TEST(IsAbsoluteFileName, DrivesRootsAndRelativeNames)
{
    const struct {
        const char* name;
        bool absolute;
    } cases[] = {
        {"C:\\demos\\x.dmo", true}, {"c:x.dmo", true},      {"..\\x.dmo", true}, {"/home/a/x.dmo", true},
        {"x.dmo", false},           {"demos/x.dmo", false}, {"", false},         {"x", false},
    };
    // Per the cases, a drive letter, "..\" or a leading "/" make a name absolute; an empty name
    // does not.
    for (const auto& c : cases)
        EXPECT_EQ(Kit::IsAbsoluteFileName(c.name), c.absolute) << c.name;
}

}  // namespace
