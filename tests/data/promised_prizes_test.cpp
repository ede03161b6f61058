// What the game's texts promise is what finishing a place gives, in every shipped language. A
// sentence that speaks of a gift and names a bonus (by the name the shop's description gives it)
// or gold belongs to the story of a location whose prizes hold that bonus or some gold; a
// sentence that names a bonus with the shop belongs to one that puts it on sale; a location's
// closing story names, of the places the adventure opens, only those it opens; and a locked
// mode's message names only the places that unlock it. Which text is whose comes from its key in
// the language document: "root/start_location/<location>/p<N>" is the story of that location
// told before its level N, and after its last level when N is its level count.
#include "data/current_folder.h"
#include "data/language_document.h"
#include "petalines/bonuses/bonus_shop.h"
#include "petalines/desc/levels_desc.h"
#include "velto/kit/text/language_text.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace velto::petalines;
using data_test::CurrentFolder;
using data_test::kSource;
using data_test::words_of;

using Locations = std::map<std::string, LocationDesc>;

// How a language speaks of gifts, of the shop and of gold, and how its nouns change their endings.
// The words are beginnings: "give" stands for "gives" and "given", "дар" for "дарит" and "дарят",
// but not for "благодарят". Earning (paying, bringing, taking) is not giving: buyers and
// butterflies hand out gold in every level.
struct Wording {
    std::vector<std::wstring> gift;
    std::vector<std::wstring> sale;
    std::vector<std::wstring> coin;  // gold's other names, beside the result table's word for it
    std::wstring stem_tail;          // letters a name's word drops (two at most) before its endings
    std::set<std::wstring> endings;  // the endings a name's word may take in a sentence
};

const std::map<std::string, Wording> kWordings = {
    {"en",
     {{L"give", L"gave", L"gift", L"present", L"reward", L"prize", L"receiv", L"get", L"got"},
      {L"shop", L"sale", L"sold", L"sell", L"buy", L"bought", L"purchas"},
      {L"coin"},
      L"",
      {L"", L"s", L"es"}}},
    {"ru",
     {{L"дар", L"подар", L"вруч", L"получ", L"награ", L"приз", L"отда"},
      {L"лавк", L"магазин", L"прода", L"купи", L"купл", L"покупк"},
      {L"монет"},
      L"аяоеёуюыиьй",
      {L"",   L"а",  L"я",  L"о",  L"е",  L"ё",  L"у",  L"ю",   L"ы",   L"и",   L"ь",   L"й",
       L"ой", L"ей", L"ом", L"ем", L"ём", L"ам", L"ям", L"ах",  L"ях",  L"ами", L"ями", L"ов",
       L"ев", L"ий", L"ый", L"ая", L"яя", L"ое", L"ее", L"ого", L"его", L"ому", L"ему", L"ую",
       L"юю", L"ые", L"ие", L"ых", L"их", L"ым", L"им", L"ыми", L"ими"}}},
};

// A name as sentences use it: the stems of its words, in order.
using Name = std::vector<std::wstring>;

Name name_of(const std::wstring& text, const Wording& wording)
{
    Name name = words_of(text);
    for (std::wstring& word : name)
        for (int dropped = 0;
             dropped < 2 && word.size() > 3 && wording.stem_tail.find(word.back()) != std::wstring::npos; ++dropped)
            word.pop_back();
    return name;
}

bool says(const std::vector<std::wstring>& words, const Name& name, const Wording& wording)
{
    const auto fits = [&](const std::wstring& stem, const std::wstring& word) {
        return word.starts_with(stem) && wording.endings.count(word.substr(stem.size())) != 0;
    };
    for (std::size_t i = 0; !name.empty() && i + name.size() <= words.size(); ++i)
        if (std::equal(name.begin(), name.end(), words.begin() + static_cast<std::ptrdiff_t>(i), fits))
            return true;
    return false;
}

bool speaks_of(const std::vector<std::wstring>& words, const std::vector<std::wstring>& beginnings)
{
    return std::any_of(words.begin(), words.end(), [&](const std::wstring& word) {
        return std::any_of(beginnings.begin(), beginnings.end(),
                           [&](const std::wstring& beginning) { return word.starts_with(beginning); });
    });
}

std::vector<std::wstring> sentences_of(const std::wstring& text)
{
    std::vector<std::wstring> sentences(1);
    for (wchar_t c : text) {
        if (std::wstring(L".!?;:\u2026").find(c) != std::wstring::npos)
            sentences.emplace_back();
        else
            sentences.back() += c;
    }
    return sentences;
}

// The names one language gives the prizes and the places.
struct Vocabulary {
    const Wording* wording = nullptr;
    std::map<std::string, Name> bonuses;  // by id
    std::vector<Name> gold;
    std::map<std::string, Name> places;  // by location: the places some location opens, as the map names them
};

Vocabulary vocabulary_of(const std::string& language, const Locations& locations)
{
    Vocabulary vocabulary;
    vocabulary.wording = &kWordings.at(language);
    const Wording& wording = *vocabulary.wording;
    velto::kit::LanguageText texts;
    texts.set_locked(false);
    texts.load("xml/" + language + "/" + language + ".xml");
    const auto text = [&](const std::string& key) {
        EXPECT_TRUE(texts.exists(key)) << language << " " << key;
        return texts.exists(key) ? texts.get(key) : std::wstring();
    };
    // A bonus's description starts with its name: "Shears: snip away ...".
    const BonusShop shop;
    for (const std::string& id : shop.ids()) {
        const std::wstring description = text("root/tooltips/@bonus_desc_" + id);
        const std::size_t colon = description.find(L':');
        EXPECT_NE(colon, std::wstring::npos) << language << " the description of " << id << " names it first";
        vocabulary.bonuses[id] = name_of(description.substr(0, colon), wording);
    }
    vocabulary.gold.push_back(name_of(text("root/level_stat/@gold"), wording));
    for (const std::wstring& coin : wording.coin)
        vocabulary.gold.push_back(name_of(coin, wording));
    for (const auto& [name, location] : locations)
        for (const std::string& opened : location.enable)
            if (locations.count(opened))
                vocabulary.places[opened] = name_of(text("root/locations/tooltips/@" + locations.at(opened).map),
                                                    wording);
    return vocabulary;
}

// What a text may promise, by its key: a location's story its location's prizes, and its closing
// story the places it opens; a locked mode's message the places that unlock the mode; any other
// text no prize, and any place.
struct Allowed {
    std::set<std::string> gifts;
    std::set<std::string> on_sale;
    bool gold = false;
    std::optional<std::set<std::string>> places;
};

Allowed allowed_by(const std::string& key, const Locations& locations)
{
    Allowed allowed;
    static const std::regex story("root/start_location/([a-z_]+)/p([0-9]+)/@.*");
    static const std::regex locked("root/([a-z_]+)_disabled/@text");
    std::smatch match;
    if (std::regex_match(key, match, story) && locations.count(match[1])) {
        const LocationDesc& location = locations.at(match[1]);
        allowed.gifts.insert(location.bonus_prize.begin(), location.bonus_prize.end());
        allowed.on_sale.insert(location.enable_bonuses.begin(), location.enable_bonuses.end());
        allowed.gold = location.money_prize > 0;
        if (std::stoul(match[2]) == location.levels.size()) {
            allowed.places.emplace(location.enable.begin(), location.enable.end());
            allowed.places->insert(location.name);
        }
    } else if (std::regex_match(key, match, locked)) {
        std::set<std::string> unlocking;
        for (const auto& [name, location] : locations)
            if (location.enable_mode == match[1])
                unlocking.insert(name);
        if (!unlocking.empty())
            allowed.places = unlocking;
    }
    return allowed;
}

// The promises of the text that its place does not keep, one line each, with the sentence.
std::vector<std::string> broken_promises(const std::string& key, const std::wstring& text, const Vocabulary& vocabulary,
                                         const Locations& locations)
{
    const Allowed allowed = allowed_by(key, locations);
    const Wording& wording = *vocabulary.wording;
    std::vector<std::string> broken;
    for (const std::wstring& sentence : sentences_of(text)) {
        const std::vector<std::wstring> words = words_of(sentence);
        const bool gift = speaks_of(words, wording.gift);
        const bool sale = speaks_of(words, wording.sale);
        const std::string quoted = " in \"" + pugi::as_utf8(sentence) + "\"";
        for (const auto& [id, name] : vocabulary.bonuses) {
            if (!says(words, name, wording))
                continue;
            if (gift && !allowed.gifts.count(id))
                broken.push_back("gives the bonus " + id + quoted);
            if (sale && !allowed.on_sale.count(id))
                broken.push_back("puts the bonus " + id + " on sale" + quoted);
        }
        if (gift && !allowed.gold && std::any_of(vocabulary.gold.begin(), vocabulary.gold.end(), [&](const Name& gold) {
                return says(words, gold, wording);
            }))
            broken.push_back("gives gold" + quoted);
        if (allowed.places)
            for (const auto& [place, name] : vocabulary.places)
                if (!allowed.places->count(place) && says(words, name, wording))
                    broken.push_back("names the place " + place + quoted);
    }
    return broken;
}

TEST(PromisedPrizes, EveryShippedTextPromisesOnlyWhatItsPlaceGives)
{
    CurrentFolder here(kSource);
    const LevelsDesc adventure("root/adventure");
    const Locations& locations = adventure.locations();
    ASSERT_GT(locations.size(), 3u);
    const std::vector<std::string> languages = data_test::shipped_languages();
    ASSERT_TRUE(std::count(languages.begin(), languages.end(), "en")) << "the data set ships English";
    for (const std::string& language : languages) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(kWordings.count(language)) << "how does " << language << " speak of gifts and the shop?";
        const Vocabulary vocabulary = vocabulary_of(language, locations);
        ASSERT_EQ(vocabulary.bonuses.size(), BonusShop().ids().size());
        int paths_told = 0;  // closing stories that name a place they open: the places' names are found
        for (const auto& [key, text] : data_test::all_texts_of("xml/" + language + "/" + language + ".xml")) {
            for (const std::string& broken : broken_promises(key, text, vocabulary, locations))
                ADD_FAILURE() << key << " " << broken;
            const Allowed allowed = allowed_by(key, locations);
            if (allowed.places && key.starts_with("root/start_location/"))
                for (const auto& [place, name] : vocabulary.places)
                    paths_told += allowed.places->count(place) && says(words_of(text), name, *vocabulary.wording);
        }
        EXPECT_GT(paths_told, 3);
    }
}

// The check over a few locations of its own, with the shipped names of the bonuses, of gold and of
// the places: it finds a promise in the forms each language gives its words, and only there.
TEST(PromisedPrizes, PromisesAreFoundWhateverTheWordsEndings)
{
    CurrentFolder here(kSource);
    // A location: its levels, the places it opens, the bonuses it puts on sale and gives, its gold
    // and the mode it unlocks.
    const auto location = [](const std::string& name, std::size_t levels, std::vector<std::string> enable,
                             std::vector<std::string> on_sale, std::vector<std::string> gifts, std::int32_t gold,
                             const std::string& mode) {
        LocationDesc desc;
        desc.name = desc.map = name;
        desc.levels.resize(levels);
        desc.enable = std::move(enable);
        desc.enable_bonuses = std::move(on_sale);
        desc.bonus_prize = std::move(gifts);
        desc.money_prize = gold;
        desc.enable_mode = mode;
        return std::pair<const std::string, LocationDesc>(name, desc);
    };
    const Locations locations = {
        location("grandma_home", 3, {"garden"}, {"cut"}, {}, 100, ""),
        location("garden", 3, {"meadow"}, {"heal_all_ill"}, {"cut"}, 0, ""),
        location("meadow", 1, {"forest", "lake"}, {}, {}, 0, "survival"),
        location("forest", 1, {}, {}, {"heal_all"}, 50, ""),
        location("lake", 1, {}, {}, {}, 0, ""),
    };
    struct Case {
        const char* language;
        const char* key;
        const wchar_t* text;
        std::vector<std::string> broken;  // the beginnings of what it breaks
    };
    const std::string grandma_end = "root/start_location/grandma_home/p3/@text";
    const std::string garden_end = "root/start_location/garden/p3/@text";
    const std::string garden_before = "root/start_location/garden/p1/@text";
    const std::string forest_before = "root/start_location/forest/p0/@text";
    const std::string lake_before = "root/start_location/lake/p0/@text";
    const std::string meadow_end = "root/start_location/meadow/p1/@text";
    const Case cases[] = {
        // The story that promised Grandma's shears, which only go on sale there.
        {"en",
         grandma_end.c_str(),
         L"Grandma's garden is in bloom! She gives you her old shears for the road.",
         {"gives the bonus cut"}},
        {"ru",
         grandma_end.c_str(),
         L"Бабушкин сад цветёт! Она дарит вам в дорогу свои старые ножницы.",
         {"gives the bonus cut"}},
        {"en",
         grandma_end.c_str(),
         L"She gives you some gold for the road. Her old shears are for sale in the shop.",
         {}},
        {"ru", grandma_end.c_str(), L"Она дарит вам немного золота. А её старые ножницы теперь продаются в лавке.", {}},
        {"en", garden_before.c_str(), L"Clear the garden and you get Grandma's shears.", {}},
        {"ru", garden_before.c_str(), L"В награду вы получите ножницы.", {}},
        {"ru", lake_before.c_str(), L"Озеро дарит вам лейку.", {"gives the bonus heal_all_ill"}},
        {"ru", forest_before.c_str(), L"Феи наградят вас весенним дождём.", {}},
        {"ru", garden_end.c_str(), L"Феи благодарят вас за весенний дождь.", {}},
        {"en", "root/tutorial/@butterfly", L"A butterfly gives you a watering can!", {"gives the bonus heal_all_ill"}},
        {"en", "root/tutorial/@butterfly", L"A butterfly brings you gold!", {}},
        // Gold.
        {"en", lake_before.c_str(), L"The lake gives you 50 coins.", {"gives gold"}},
        {"en", forest_before.c_str(), L"The forest gives you 50 coins.", {}},
        {"ru", lake_before.c_str(), L"Вы получите сто золотых.", {"gives gold"}},
        {"ru", grandma_end.c_str(), L"Вы получите сто золотых.", {}},
        // The shop.
        {"en", forest_before.c_str(), L"Spring rain is now sold in the shop.", {"puts the bonus heal_all on sale"}},
        {"en", garden_before.c_str(), L"You can buy a watering can in the shop now.", {}},
        {"ru", forest_before.c_str(), L"Лейку теперь можно купить в лавке.", {"puts the bonus heal_all_ill on sale"}},
        {"ru", garden_before.c_str(), L"Лейку теперь можно купить в лавке.", {}},
        // The way on.
        {"en", garden_end.c_str(), L"The path leads on to the lake.", {"names the place lake"}},
        {"en", garden_end.c_str(), L"The path leads on to the meadow.", {}},
        {"en", garden_before.c_str(), L"The lake is not far.", {}},
        {"ru", meadow_end.c_str(), L"Дальше тропинки ведут в лес и к озеру.", {}},
        {"ru", grandma_end.c_str(), L"Тропинка ведёт к озеру.", {"names the place lake"}},
        {"en",
         "root/survival_disabled/@text",
         L"Survival opens once the forest blooms again.",
         {"names the place forest"}},
        {"ru", "root/survival_disabled/@text", L"Выживание откроется, когда зацветёт луг.", {}},
    };
    std::map<std::string, Vocabulary> vocabularies;
    for (const char* language : {"en", "ru"})
        vocabularies[language] = vocabulary_of(language, locations);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key + ": " + pugi::as_utf8(c.text));
        const std::vector<std::string> broken = broken_promises(c.key, c.text, vocabularies.at(c.language), locations);
        ASSERT_EQ(broken.size(), c.broken.size()) << (broken.empty() ? "" : broken.front());
        for (std::size_t i = 0; i < broken.size(); ++i)
            EXPECT_TRUE(broken[i].starts_with(c.broken[i])) << broken[i];
    }
}

}  // namespace
