// A name that does not fit gives way in its middle: the most of it that fits, its start and its
// end around an ellipsis, and the words around it whole.
#include "petalines/screens/named_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using velto::petalines::fit_name;
using velto::petalines::NamedText;

// Fits when the whole text is at most limit characters; counts the tries.
struct Limit {
    std::size_t limit;
    int tries = 0;
    bool operator()(const std::wstring& text)
    {
        ++tries;
        return text.size() <= limit;
    }
};

TEST(NamedText, TheNameGivesWayInItsMiddleAsFarAsItMust)
{
    const NamedText text{L"Kept in\n", L"/home/ann/profiles/0/user.dat", L"\nfor you."};
    struct Case {
        const char* name;
        std::size_t limit;
        std::wstring shown;
    };
    const Case cases[] = {
        {"fits whole", 100, text.whole()},
        {"fits exactly", text.whole().size(), text.whole()},
        // One character short: the ellipsis and 27 of the name's 29, its start and its end alike,
        // the end (the file's own name) the one more.
        {"one short", text.whole().size() - 1, L"Kept in\n/home/ann/pro\u2026les/0/user.dat\nfor you."},
        {"seven of its own", 25, L"Kept in\n/ho\u2026.dat\nfor you."},
        {"four of its own", 22, L"Kept in\n/h\u2026at\nfor you."},
        {"three of its own", 21, L"Kept in\n/\u2026at\nfor you."},
        // Nothing of it fits: the ellipsis stands for it, the words stay.
        {"none of its own", 18, L"Kept in\n\u2026\nfor you."},
        {"not even that", 5, L"Kept in\n\u2026\nfor you."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Limit fits{c.limit};
        EXPECT_EQ(fit_name(text, std::ref(fits)), c.shown);
        // A try for the whole, then halving the name's length: bounded however long the name.
        EXPECT_LE(fits.tries, 7);
    }
}

TEST(NamedText, ANameOfThousandsOfCharactersTakesAFewTries)
{
    // Cyrillic and a character beyond the basic plane: each a character of its own, never cut.
    std::wstring name = L"/";
    for (int i = 0; i < 1000; ++i)
        name += L"\u043f\u0430\u043f\u043a\u0430\U0001F338/";
    name += L"\u0438\u0433\u0440\u0430.dat";
    const NamedText text{L"Kept in\n", name, L"\nfor you."};
    Limit fits{200};
    const std::wstring shown = fit_name(text, std::ref(fits));
    EXPECT_LE(fits.tries, 16);
    ASSERT_EQ(shown.size(), 200u);
    const std::size_t kept = 200 - text.before.size() - text.after.size() - 1;
    EXPECT_EQ(shown, text.before + name.substr(0, kept / 2) + L"\u2026" + name.substr(name.size() - (kept - kept / 2)) +
                         text.after);
}

TEST(NamedText, WordsWithoutANameStayAsTheyAre)
{
    const NamedText text{L"The folder refuses the game, and says so at length.", L"", L""};
    Limit fits{10};
    EXPECT_EQ(fit_name(text, std::ref(fits)), text.whole());
}

}  // namespace
