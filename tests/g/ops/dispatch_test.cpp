// Operation dispatch: the visit chosen per format, rectangle settling and
// clipping, the "NOT IMPLEMENTED" rules and the lifetime of operations.

#include "g/image/image_context.h"
#include "g/image/image_row.h"
#include "g/pixel_reference.h"
#include "velto/errors/exception.h"

#include <gtest/gtest.h>

#include <string>

using namespace velto::g;
namespace ref = pixel_reference;

namespace {

// Records which visit ran and the rectangle it saw.
struct RecordingOp : UOp {
    // Name of the last visit that ran. The strings must equal what ref::type_name returns, because
    // EachTypeCodeSelectsItsVisit compares the two.
    std::string visited;
    // Rectangle that op.rect pointed to while the visit ran, or {-1, -1, -1, -1} when op.rect was
    // null. No settled rectangle in these tests has negative corners, so the sentinel cannot be
    // mistaken for one.
    Rect seen;
    // Visits run on this op. Each test expects 0 or 1.
    int calls = 0;

    void note(const char* what)
    {
        visited = what;
        // rect is the pointer member of UOp that the tests set before calling image.visit. It is
        // copied here, during the visit, so the settled value can be checked after visit has
        // returned.
        seen = rect ? *rect : Rect{-1, -1, -1, -1};
        ++calls;
    }
    void visit_palette() override { note("palette"); }
    void visit(Reserved12*) override { note("Type12"); }
    void visit(Index8*) override { note("Index8"); }
    void visit(Reserved10*) override { note("Type10"); }
    void visit(Reserved11*) override { note("Type11"); }
    void visit(Rgbx4444*) override { note("Rgbx4444"); }
    void visit(Rgba4444*) override { note("Rgba4444"); }
    void visit(Rgbx5551*) override { note("Rgbx5551"); }
    void visit(Rgba5551*) override { note("Rgba5551"); }
    void visit(Rgb565*) override { note("Rgb565"); }
    void visit(Rgb888*) override { note("Rgb888"); }
    void visit(Rgba8888*) override { note("Rgba8888"); }
    void visit(Rgbx8888*) override { note("Rgbx8888"); }
};

// Runs f and returns the message of a thrown velto::Exception, or "" when nothing is thrown.
// Exceptions of any other type are not caught and escape to the test.
template <class F>
std::string failure_of(F&& f)
{
    try {
        f();
    } catch (const velto::Exception& e) {
        return e.what();
    }
    return "";
}

// Covers all of the 2x2 images below. It serves both as the destination rectangle and as the
// source area.
const Rect tiny{0, 0, 2, 2};

}  // namespace

TEST(Dispatch, EachTypeCodeSelectsItsVisit)
{
    // The loop also runs one code below and one above the range that has visits. Codes -1, 0 and
    // 13 must reach no visit at all, and codes 1 to 12 must each reach their own visit exactly
    // once.
    for (int type = -1; type <= 13; ++type) {
        ImageRow image;
        image.set_format(2, 2, PelFmt(type));
        RecordingOp op;
        image.visit(op);
        const bool has_visit = type >= 1 && type <= 12;
        EXPECT_EQ(op.calls, has_visit ? 1 : 0) << type;
        if (has_visit) {
            EXPECT_EQ(op.visited, ref::type_name(type)) << type;
        }
    }
}

TEST(Dispatch, APaletteSelectsThePaletteVisitWhateverTheTypeCode)
{
    const uint32_t entries[] = {0};
    Palette palette(2, 1, entries);
    // These codes all have visits of their own, yet with a palette attached each must go to
    // visit_palette instead.
    for (int type : {2, 4, 9, 11}) {
        ImageRow image;
        image.set_format(2, 2, PelFmt(type, &palette));
        RecordingOp op;
        image.visit(op);
        EXPECT_EQ(op.visited, "palette") << type;
    }
}

TEST(Dispatch, VisitSettlesAndClipsTheRectangle)
{
    // One case gives the clip state, whether op.rect is set and to what, the number of visits
    // expected and the rectangle the visit should see.
    struct Case {
        const char* what;
        bool clip;
        Rect clip_rect;
        bool has_rect;
        Rect requested;
        int calls;
        Rect seen;
    };
    // Worked intersection: {3,0,7,3} against the clip {1,2,5,4} takes the larger left and top and
    // the smaller right and bottom, which gives {3,2,5,3}. "outside flattens" yields {4,4,4,4},
    // which has zero area but still gets one visit. Only a request that is already empty gets
    // none. With clip off, a rectangle beyond the 8x6 image is passed on unchanged.
    const Case cases[] = {
        {"null is the whole image", false, {}, false, {}, 1, Rect{0, 0, 8, 6}},
        {"clip off leaves it alone", false, {}, true, Rect{-3, -3, 20, 20}, 1, Rect{-3, -3, 20, 20}},
        {"null with clip", true, Rect{1, 2, 5, 4}, false, {}, 1, Rect{1, 2, 5, 4}},
        {"intersection", true, Rect{1, 2, 5, 4}, true, Rect{3, 0, 7, 3}, 1, Rect{3, 2, 5, 3}},
        {"outside flattens", true, Rect{4, 4, 8, 6}, true, Rect{0, 0, 4, 4}, 1, Rect{4, 4, 4, 4}},
        {"empty request ends", true, Rect{0, 0, 8, 6}, true, Rect{0, 0, 0, 5}, 0, {}},
    };
    for (const Case& c : cases) {
        ImageRow image;
        image.set_format(8, 6, PelFmt(3));
        image.set_clip(c.clip, c.clip_rect);
        RecordingOp op;
        Rect requested = c.requested;
        op.rect = c.has_rect ? &requested : nullptr;
        image.visit(op);
        EXPECT_EQ(op.calls, c.calls) << c.what;
        if (c.calls) {
            EXPECT_EQ(op.seen, c.seen) << c.what;
        }
        EXPECT_EQ(op.rect, c.has_rect ? &requested : nullptr) << c.what;  // no pointer into the visit remains
        EXPECT_EQ(requested, c.requested) << c.what;
    }
}

TEST(Dispatch, SourcesWithoutALoopRaiseAndLeaveTheTargetUntouched)
{
    // For every target from ref::struct_types, each source code from 9 to 12 must raise the same
    // message from both assign_from and a draw. The target must not change.
    for (int target_type : ref::struct_types())
        for (int source_type : {9, 10, 11, 12}) {
            ImageRow target, source;
            ref::make_image(target, target_type, 2, 2, {0x1234});
            ref::make_image(source, source_type, 2, 2, {0x4321});
            const std::vector<uint32_t> before = ref::pixels_of(target);
            EXPECT_EQ(failure_of([&] { target.assign_from(0, 0, source); }), "NOT IMPLEMENTED")
                << ref::type_name(target_type) << " <- " << ref::type_name(source_type);

            const ImageContext& factory = target.context();
            // The draw op comes from the target's own context and goes back to the same factory.
            // failure_of catches the exception, so the release is still reached.
            OpDrawStd* draw = factory.make_draw();
            EXPECT_EQ(failure_of([&] { target.clip_and_visit(tiny, source, &tiny, *draw); }), "NOT IMPLEMENTED")
                << ref::type_name(target_type) << " <- " << ref::type_name(source_type);
            factory.release_op(draw);
            EXPECT_EQ(ref::pixels_of(target), before);
        }
}

TEST(Dispatch, FillRaisesOnPalettisedAndReservedTargets)
{
    const uint32_t entries[] = {0};
    Palette palette(2, 1, entries);
    struct Case {
        int type;
        Palette* palette;
    };
    // Codes 9 to 12 without a palette, and both a palettised 9 and a palettised 2, must all raise
    // on fill.
    for (const Case& c : {Case{9, nullptr}, Case{10, nullptr}, Case{11, nullptr}, Case{12, nullptr}, Case{9, &palette},
                          Case{2, &palette}}) {
        ImageRow image;
        ref::make_image(image, c.type, 2, 2, {0x55}, c.palette);
        const std::vector<uint32_t> before = ref::pixels_of(image);
        EXPECT_EQ(failure_of([&] { image.fill(0x77); }), "NOT IMPLEMENTED") << c.type;
        EXPECT_EQ(ref::pixels_of(image), before);
    }
}

TEST(Dispatch, TargetsWithoutALoopAreLeftAloneQuietly)
{
    const uint32_t entries[] = {0x00FFFFFF};
    Palette palette(2, 1, entries);
    struct Case {
        const char* what;
        int target_type;
        Palette* target_palette;
        int source_type;
    };
    // These pairings must neither raise nor write. Target 12 with source 9 stays quiet, although
    // source 9 raises under every struct target in the test above.
    const Case cases[] = {
        {"type 0 target", 0, nullptr, 3},
        {"type 10 target", 10, nullptr, 3},
        {"type 11 target", 11, nullptr, 3},
        {"type 12 target", 12, nullptr, 9},
        {"palettised target, direct source", 9, &palette, 3},
        {"type-9 target, direct source", 9, nullptr, 4},
        {"palettised type-2 target, direct source", 2, &palette, 2},
    };
    for (const Case& c : cases) {
        ImageRow target, source;
        ref::make_image(target, c.target_type, 2, 2, {0x21}, c.target_palette);
        ref::make_image(source, c.source_type, 2, 2, {0xFFFFFFFF});
        const std::vector<uint32_t> before = ref::pixels_of(target);
        EXPECT_NO_THROW(target.assign_from(0, 0, source)) << c.what;
        const ImageContext& factory = target.context();
        OpDrawStd* draw = factory.make_draw();
        EXPECT_NO_THROW(target.clip_and_visit(tiny, source, &tiny, *draw)) << c.what;
        factory.release_op(draw);
        EXPECT_EQ(ref::pixels_of(target), before) << c.what;
    }
    // Unlike codes 9 to 12, type 0 returns from fill without raising.
    ImageRow none;
    none.set_format(2, 2, PelFmt(0));
    EXPECT_NO_THROW(none.fill(1));
}

namespace {

// Count of CountedOp objects constructed minus those destroyed. A zero after an entry point means
// every op it obtained from CountingContext was released.
int live_ops = 0;

template <class Base>
struct CountedOp : Base {
    CountedOp() { ++live_ops; }
    // override compiles only because Base already has a virtual destructor, so a release through a
    // base pointer reaches this decrement.
    ~CountedOp() override { --live_ops; }
};

struct CountingContext : ImageContext {
    // The fill op is constructed as counted and receives the colour, the same way the factory it
    // replaces would set it.
    UOpFillStd* make_fill(uint32_t colour) const override
    {
        auto* op = new CountedOp<UOpFillStd>;
        op->colour = colour;
        return op;
    }
    OpAssignStd* make_assign() const override { return new CountedOp<OpAssignStd>; }
};

struct CountingImage : ImageRow {
    const ImageContext& context() const override
    {
        // A function-local static, so every CountingImage shares one CountingContext.
        static const CountingContext counting;
        return counting;
    }
};

}  // namespace

TEST(Dispatch, EntryPointsReleaseTheirOperationsOnEveryPath)
{
    CountingImage target;
    // The target is counted; the sources are plain images, so only the ops made for the target are
    // tracked.
    ref::make_image(target, 4, 2, 2, {0});
    ImageRow good, bad;
    ref::make_image(good, 3, 2, 2, {0xFFFFFFFF});
    ref::make_image(bad, 10, 2, 2, {0});

    target.fill(0x1234);
    target.assign_from(0, 0, good);
    // The assign overwrote the fill. The 0xFFFFFFFF source reads back as 0xFFFF at this target's
    // 16-bit width.
    EXPECT_EQ(target.get_pixel(1, 1), 0xFFFFu);
    EXPECT_EQ(live_ops, 0);

    // Source type 10 raises part way through assign_from. A live_ops of zero afterwards shows the
    // assign op was released on that path too.
    EXPECT_THROW(target.assign_from(0, 0, bad), velto::Exception);
    EXPECT_EQ(live_ops, 0);

    CountingImage indexed;
    ref::make_image(indexed, 9, 2, 2, {0});
    // Type 9 without a palette raises on fill, as in FillRaisesOnPalettisedAndReservedTargets. The
    // count must still return to zero.
    EXPECT_THROW(indexed.fill(1), velto::Exception);
    EXPECT_EQ(live_ops, 0);
}
