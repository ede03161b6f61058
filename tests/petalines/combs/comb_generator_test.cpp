// The comb generator: shape weights from the levels document, the draws of each shape's kinds, and
// the comb price table.
#include "petalines/combs/comb_generator.h"

#include "kit/util/random.h"
#include "petalines/combs/comb_price_table.h"
#include "petalines/combs/comb_shapes.h"
#include "petalines/fixture/fixture.h"
#include "petalines/fixture/working_levels_document.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace velto::petalines;

// A levels document holding the given elements under "root".
std::string document_with(const test_support::TempDir& folder, const std::string& elements)
{
    const std::string path = folder.file("levels.xml");
    test_support::write_file(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>" + elements + "</root>\n");
    return path;
}

// Seeds the 15-bit generator so that its next draw is `value`: the state after the draw must hold
// the value in bits 16..30, and the multiplier is odd, so it can be undone.
void seed_for_next_draw(int value)
{
    std::uint32_t inverse = 214013u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 214013u * inverse;
    const std::uint32_t next = static_cast<std::uint32_t>(value) << 16;
    Kit::SeedRand15((next - 2531011u) * inverse);
}

// The next draws of the generator from a seed, which the seed then restarts.
std::vector<int> draws_from(std::uint32_t seed, int count)
{
    Kit::SeedRand15(seed);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(Kit::Rand15());
    Kit::SeedRand15(seed);
    return draws;
}

TEST(CombGenerator, SeedHelperSetsTheNextDraw)
{
    for (int value : {0, 1, 16383, 32767}) {
        seed_for_next_draw(value);
        EXPECT_EQ(Kit::Rand15(), value);
    }
}

TEST(CombGenerator, ReadsOneEntryPerWeightGiven)
{
    test_support::TempDir folder;
    const CombGenerator all(CombGameHandle(),
                            document_with(folder, R"(<comb_prob large="0.5" small="0.25" penta="2" quadro="1"/>)"));
    ASSERT_EQ(all.entries().size(), 4u);
    EXPECT_FLOAT_EQ(all.entries()[0].weight, 0.25f);  // small, quadro, penta, large whatever the document's order
    EXPECT_FLOAT_EQ(all.entries()[1].weight, 1.0f);
    EXPECT_FLOAT_EQ(all.entries()[2].weight, 2.0f);
    EXPECT_FLOAT_EQ(all.entries()[3].weight, 0.5f);
    EXPECT_FLOAT_EQ(all.total(), 3.75f);

    const CombGenerator some(CombGameHandle(), document_with(folder, R"(<comb_prob penta="3"/>)"));
    ASSERT_EQ(some.entries().size(), 1u);
    EXPECT_FLOAT_EQ(some.total(), 3.0f);
}

TEST(CombGenerator, NoDocumentOrNoWeightsMakesNoCombs)
{
    test_support::TempDir folder;
    const std::vector<CellType> kinds{CellType(1), CellType(2)};
    for (const std::string& document :
         {folder.file("missing.xml"), petalines_fixture::path("xml/levels.xml"), document_with(folder, "<comb_prob")}) {
        const CombGenerator generator(CombGameHandle(), document);
        EXPECT_TRUE(generator.entries().empty()) << document;
        Kit::SeedRand15(7);
        for (int i = 0; i < 20; ++i)
            EXPECT_FALSE(generator.make_comb(kinds));
    }
}

template <class Shape>
void expect_only(const CombGenerator& generator)
{
    const std::vector<CellType> kinds{CellType(0), CellType(3), CellType(6)};
    Kit::SeedRand15(12345);
    int made = 0;
    for (int i = 0; i < 300; ++i) {
        const CombPtr comb = generator.make_comb(kinds);
        if (!comb)
            continue;
        ++made;
        EXPECT_EQ(typeid(*comb), typeid(Shape));
    }
    EXPECT_GE(made, 299);
}

TEST(CombGenerator, WeightsForceOneShape)
{
    test_support::TempDir folder;
    expect_only<SmallComb>(CombGenerator(
        CombGameHandle(), document_with(folder, R"(<comb_prob small="1" quadro="0" penta="0" large="0"/>)")));
    expect_only<PentaComb>(CombGenerator(
        CombGameHandle(), document_with(folder, R"(<comb_prob small="0" quadro="0" penta="1" large="0"/>)")));
    expect_only<LargeComb>(CombGenerator(CombGameHandle(), document_with(folder, R"(<comb_prob large="0.3"/>)")));
}

// Weights small 1, quadro 1: the draw picks the range total * draw / 32767 falls in; the top
// draw lies at the end of the last range and picks none.
TEST(CombGenerator, DrawPicksTheRangeItFallsIn)
{
    test_support::TempDir folder;
    const CombGenerator generator(CombGameHandle(), document_with(folder, R"(<comb_prob small="1" quadro="1"/>)"));
    const std::vector<CellType> kinds{CellType(2), CellType(4)};
    struct Case {
        int draw;
        const std::type_info* shape;
    };
    for (const Case& c : {Case{0, &typeid(SmallComb)}, Case{16383, &typeid(SmallComb)},
                          Case{16384, &typeid(QuadroComb)}, Case{32766, &typeid(QuadroComb)}, Case{32767, nullptr}}) {
        seed_for_next_draw(c.draw);
        const CombPtr comb = generator.make_comb(kinds);
        if (!c.shape) {
            EXPECT_FALSE(comb) << c.draw;
            continue;
        }
        ASSERT_TRUE(comb) << c.draw;
        EXPECT_EQ(typeid(*comb), *c.shape) << c.draw;
    }
}

TEST(CombGenerator, CombsBelongToTheGeneratorsGame)
{
    test_support::TempDir folder;
    // Any stream object stands in for the game.
    const auto object = boost::shared_ptr<velto::io::Object>(new SmallComb());
    const CombGenerator generator(object, document_with(folder, R"(<comb_prob small="1"/>)"));
    Kit::SeedRand15(3);
    const CombPtr comb = generator.make_comb({CellType(5)});
    ASSERT_TRUE(comb);
    EXPECT_EQ(comb->holder().lock(), object);
}

TEST(CombFactories, NoKindsNoComb)
{
    for (auto factory : {&make_small_comb, &make_quadro_comb, &make_penta_comb, &make_large_comb})
        EXPECT_FALSE(factory({}, CombGameHandle()));
}

// Each factory takes its kinds from the draws in the order the rules give, and no more draws.
TEST(CombFactories, KindsFollowTheDraws)
{
    const std::vector<CellType> kinds{CellType(1), CellType(4), CellType(7)};
    auto kind_of = [&](int draw) { return kinds[draw % 3]; };
    for (std::uint32_t seed : {1u, 99u, 4242u, 77777u}) {
        std::vector<int> d = draws_from(seed, 64);
        const CombPtr small = make_small_comb(kinds, {});
        EXPECT_EQ(small->kind_a(), kind_of(d[0]));
        EXPECT_EQ(Kit::Rand15(), d[1]);

        d = draws_from(seed + 1, 64);
        const CombPtr quadro = make_quadro_comb(kinds, {});
        std::size_t next = 1;
        while (kind_of(d[next]) == kind_of(d[0]))
            ++next;
        EXPECT_EQ(quadro->kind_a(), kind_of(d[0]));
        EXPECT_EQ(quadro->kind_b(), kind_of(d[next]));
        EXPECT_EQ(Kit::Rand15(), d[next + 1]);

        d = draws_from(seed + 2, 64);
        const CombPtr large = make_large_comb(kinds, {});
        const CellType a = kind_of(d[0]);
        const CellType b = d[2] / 32767.0f < 0.75f ? a : kind_of(d[1]);
        next = 3;
        while (kind_of(d[next]) == a || kind_of(d[next]) == b)
            ++next;
        EXPECT_EQ(large->kind_a(), a);
        EXPECT_EQ(large->kind_b(), b);
        EXPECT_EQ(large->kind_c(), kind_of(d[next]));
        EXPECT_EQ(Kit::Rand15(), d[next + 1]);
    }
}

// With one kind in play no different kind can be drawn: 20 draws are spent and the kind repeats.
TEST(CombFactories, OneKindInPlayRepeatsAfterTwentyDraws)
{
    const std::vector<CellType> one{CellType(6)};
    std::vector<int> d = draws_from(5, 40);
    const CombPtr penta = make_penta_comb(one, {});
    EXPECT_EQ(penta->kind_a(), 6);
    EXPECT_EQ(penta->kind_b(), 6);
    EXPECT_EQ(Kit::Rand15(), d[21]);

    d = draws_from(6, 40);
    const CombPtr large = make_large_comb(one, {});
    EXPECT_EQ(large->kind_a(), 6);
    EXPECT_EQ(large->kind_b(), 6);
    EXPECT_EQ(large->kind_c(), 6);
    EXPECT_EQ(Kit::Rand15(), d[23]);
}

TEST(CombFactories, TwoKindsGiveLargeCombsACentreOfTheOtherKindWhenTheRingHasOne)
{
    const std::vector<CellType> two{CellType(2), CellType(5)};
    Kit::SeedRand15(2024);
    int single_kind_rings = 0;
    for (int i = 0; i < 400; ++i) {
        const CombPtr large = make_large_comb(two, {});
        if (large->kind_a() == large->kind_b()) {
            ++single_kind_rings;
            EXPECT_NE(large->kind_c(), large->kind_a());
        } else {
            EXPECT_TRUE(large->kind_c() == large->kind_a() || large->kind_c() == large->kind_b());
        }
    }
    // At least three in four rings are of one kind.
    EXPECT_GT(single_kind_rings, 300);
}

TEST(CombPriceTable, ReadsTheGivenPricesAndCountsMissingOnesZero)
{
    test_support::TempDir folder;
    const CombPriceTable table(document_with(folder, R"(<comb_price small="10" penta="35" butterfly="4"/>)"));
    EXPECT_EQ(table.small(), 10);
    EXPECT_EQ(table.quadro(), 0);
    EXPECT_EQ(table.penta(), 35);
    EXPECT_EQ(table.large(), 0);
    EXPECT_EQ(table.butterfly(), 4);

    for (const std::string& document : {folder.file("missing.xml"), petalines_fixture::path("xml/levels.xml")}) {
        const CombPriceTable none(document);
        EXPECT_EQ(none.small() + none.quadro() + none.penta() + none.large() + none.butterfly(), 0) << document;
    }
}

// The program's table is the levels document of the working folder, read on first use.
// The program's table comes from the working folder's levels document of the test program
// (petalines_fixture::working_levels_document), read once a run.
TEST(CombPriceTable, CombsArePricedFromTheProgramsTable)
{
    const CellType k = CellType(1);
    EXPECT_EQ(SmallComb(k, {}).price(), 3);
    EXPECT_EQ(QuadroComb(k, k, {}).price(), 22);
    EXPECT_EQ(PentaComb(k, k, {}).price(), 33);
    EXPECT_EQ(LargeComb(k, k, k, {}).price(), 44);
}

}  // namespace
