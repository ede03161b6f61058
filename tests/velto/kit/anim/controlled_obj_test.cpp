// Controller lists: the order of adding, reading and copying, the update walk (null entries,
// finished controllers, targets), removal, and the list record.
#include "velto/io/clone_context.h"
#include "velto/kit/anim/anim_fixtures.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

using namespace anim_fixtures;
using velto::g::ControlledObj;
using Log = std::vector<std::string>;

namespace {

// Wraps ProbeController construction. The log defaults to null for tests that only look at names,
// targets or counts, not at update order.
boost::shared_ptr<ProbeController> probe(const std::string& name, Log* log = nullptr)
{
    return boost::make_shared<ProbeController>(name, log);
}

// A controller class without a registered factory.
struct UnregisteredController : velto::g::Controller {
    // Does nothing on update. A list holding this type can only be copied if the factory finds the
    // class, and no factory is registered for it.
    void update(float) override {}
};

// A finished controller: only a record sets the flag.
boost::shared_ptr<ProbeController> finished_probe(const std::string& name, Log* log)
{
    auto c = probe(name, log);
    // The record's fields in order are tag 0xFF02, enabled 1, finished 1, a zero target word, mode
    // 1, begin 0, end 1, offset 0 and speed 1, followed by the name as a counted string. This is
    // the layout controller_record in controller_test.cpp builds, plus the probe's name.
    RecordReader r(Bytes().u16(0xFF02).u8(1).u8(1).u32(0).i32(1).f32(0).f32(1).f32(0).f32(1).counted(name));
    c->load(r.in);
    // Guards the helper itself. If the record stopped setting the flag, the test using F would
    // pass or fail for the wrong reason.
    EXPECT_TRUE(c->finished());
    return c;
}

// Lists the entries front to back and writes "null" for empty ones, so tests can compare gaps as
// well. The static_cast assumes every non-null entry is a ProbeController.
Log names(const ControlledObj& obj)
{
    Log out;
    for (const auto& c : obj.controllers())
        out.push_back(c ? static_cast<const ProbeController&>(*c).name : "null");
    return out;
}

}  // namespace

TEST(ControllerList, AddPutsInFrontAndSetsTheTarget)
{
    Log log;
    ControlledObj obj;
    auto a = probe("A", &log);
    auto b = probe("B", &log);
    obj.add_controller(a);
    // The returned iterator is the list's first position, because each new controller goes in
    // front of the ones added before it.
    const auto at = obj.add_controller(b);
    EXPECT_EQ(at, obj.controllers().begin());
    EXPECT_EQ(a->target(), &obj);
    // The walk runs front to back, so B, added last, updates before A. Both get the time
    // unchanged.
    obj.update(2.5f);
    EXPECT_EQ(log, (Log{"B", "A"}));
    EXPECT_EQ(a->last_t, 2.5f);
    EXPECT_EQ(b->seen_target, &obj);
}

TEST(ControllerList, UpdateSkipsNullsAndDropsFinishedControllers)
{
    Log log;
    ControlledObj obj;
    // Added in the order C, F, null, A, the list reads A, null, F, C from the front.
    obj.add_controller(probe("C", &log));
    obj.add_controller(finished_probe("F", &log));
    obj.add_controller(nullptr);
    obj.add_controller(probe("A", &log));
    // F is finished, so the walk removes it from the list without updating it. It passes over the
    // null entry and updates A, then C.
    obj.update(1);
    EXPECT_EQ(log, (Log{"A", "C"}));
    // The null entry stays in place; only the finished controller is removed.
    EXPECT_EQ(names(obj), (Log{"A", "null", "C"}));
}

TEST(ControllerList, UpdateSetsTheOwnerAsTarget)
{
    ControlledObj first, second;
    auto shared = probe("S");
    first.add_controller(shared);
    second.ControlledObjMixin::add_controller(shared, nullptr);  // another owner takes it over
    EXPECT_EQ(shared->target(), nullptr);
    // The update walk sets each controller's target to the owner before updating it. The target
    // the second owner cleared therefore comes back as first.
    first.update(0);
    EXPECT_EQ(shared->seen_target, &first);
}

TEST(ControllerList, RemoveErasesTheFirstEntryHoldingTheController)
{
    ControlledObj obj;
    auto a = probe("A");
    obj.add_controller(a);
    obj.add_controller(probe("B"));
    // The list now reads A, B, A, with A held twice by the same pointer.
    obj.add_controller(a);
    // Only the front A goes, leaving B and the later A.
    obj.remove_controller(a.get());
    EXPECT_EQ(names(obj), (Log{"B", "A"}));
    const ProbeController stranger;
    // A controller held by no entry leaves the list as it was.
    obj.remove_controller(&stranger);
    EXPECT_EQ(obj.controllers().size(), 2u);
}

TEST(ControllerList, CopyClonesInReverseOrderAndSharesRepeatedControllers)
{
    ControlledObj source;
    auto a = probe("A");
    auto b = probe("B");
    source.add_controller(b);
    source.add_controller(nullptr);
    source.add_controller(a);  // A, null, B
    source.add_controller(b);  // B, A, null, B

    // The copy holds the entries in reverse order: B, A, null, B becomes B, null, A, B. A
    // controller met a second time maps to its first clone.
    const ControlledObj copy(source);
    EXPECT_EQ(names(copy), (Log{"B", "null", "A", "B"}));
    const auto& list = copy.controllers();
    auto it = list.begin();
    const auto first_b = *it;
    EXPECT_NE(first_b.get(), b.get()) << "controllers are cloned";
    // Each clone's target is the copy, not the source.
    EXPECT_EQ(first_b->target(), &copy);
    std::advance(it, 3);
    EXPECT_EQ(it->get(), first_b.get()) << "a controller held twice is cloned once";
    EXPECT_EQ(b->target(), &source) << "the source keeps its controllers";
}

TEST(ControllerList, CopyOfAnUnregisteredControllerFails)
{
    ControlledObj source;
    source.add_controller(boost::make_shared<UnregisteredController>());
    // Cloning looks up the controller's class in the factory. With nothing registered, the copy
    // constructor throws.
    EXPECT_THROW(ControlledObj copy(source), velto::FactoryExc);
}

TEST(ControllerList, AssignmentSharesTheControllersInOrder)
{
    ControlledObj source, target;
    auto a = probe("A");
    source.add_controller(probe("B"));
    source.add_controller(a);
    target.add_controller(probe("X"));
    // Assignment replaces X with the source's own controller pointers, in the source's order,
    // without cloning.
    target = source;
    EXPECT_EQ(names(target), (Log{"A", "B"}));
    EXPECT_EQ(target.controllers().front().get(), a.get());
}

TEST(ControllerList, RecordBytes)
{
    ControlledObj obj;
    obj.add_controller(probe("p"));
    obj.add_controller(nullptr);
    const std::string controller_data = record_of(*probe("p"));
    // The null entry comes first because it was added last. The count is an i32 and a null entry
    // is ref(0). The probe is ref(2) followed by a zero word, its class name, the byte length of
    // its own record and that record.
    const Bytes expected = Bytes()
                               .i32(2)
                               .ref(0)  // null entry
                               .ref(2)
                               .u32(0)
                               .counted(probe_name)
                               .u32(static_cast<std::uint32_t>(controller_data.size()))
                               .raw(controller_data);
    EXPECT_EQ(hex(record_of(obj)), hex(expected));
}

TEST(ControllerList, ReadKeepsTheFileOrderAndAppends)
{
    Log log;
    ControlledObj source;
    source.add_controller(probe("B"));
    source.add_controller(probe("A"));  // A, B
    // stream_of writes the object so that read_object can rebuild it from the bytes.
    const std::string stream = stream_of({&source});

    StreamReader r(stream);
    std::unique_ptr<velto::io::Object> read(r.in.read_object());
    ASSERT_TRUE(read);
    auto& obj = dynamic_cast<ControlledObj&>(*read);
    EXPECT_TRUE(r.in);
    EXPECT_EQ(names(obj), (Log{"A", "B"}));
    for (const auto& c : obj.controllers()) {
        EXPECT_EQ(c->target(), nullptr) << "reading sets no target";
        // The probes come back with no log, so one is attached to see the update order.
        static_cast<ProbeController&>(*c).log = &log;
    }
    obj.update(0);
    EXPECT_EQ(log, (Log{"A", "B"}));

    // Reading does not clear the list first.
    RecordReader again(record_of(source));
    // A second load of the same record adds its two entries behind the existing ones.
    obj.load(again.in);
    EXPECT_EQ(names(obj), (Log{"A", "B", "A", "B"}));
}

TEST(ControllerList, ControllerSharedByTwoListsReadsBackShared)
{
    ControlledObj first, second;
    auto shared = probe("S");
    first.add_controller(shared);
    second.add_controller(shared);
    // Both objects go into one stream, so the second reference to the shared controller can
    // resolve to the object read for the first.
    const std::string stream = stream_of({&first, &second});

    boost::shared_ptr<velto::g::Controller> kept;
    {
        StreamReader r(stream);
        std::unique_ptr<velto::io::Object> one(r.in.read_object());
        std::unique_ptr<velto::io::Object> two(r.in.read_object());
        ASSERT_TRUE(one && two);
        const auto& a = dynamic_cast<ControlledObj&>(*one).controllers().front();
        const auto& b = dynamic_cast<ControlledObj&>(*two).controllers().front();
        EXPECT_EQ(a.get(), b.get());
        // Holding a copy of the pointer lets the test check afterwards that nothing else still
        // owns the controller.
        kept = a;
    }
    // Both lists and the stream are gone; the one owner left is ours.
    EXPECT_EQ(kept.use_count(), 1);
    EXPECT_EQ(static_cast<ProbeController&>(*kept).name, "S");
}

TEST(ControllerList, DamagedCountEndsAtTheStreamEnd)
{
    ControlledObj source;
    source.add_controller(probe("A"));
    std::string bytes = record_of(source);
    bytes[0] = '\x7F';  // count 127, one entry present
    bytes[3] = '\x7F';
    ControlledObj obj;
    RecordReader r(bytes);
    // Loading stops where the data ends, leaves the stream failed and keeps the entry read before
    // that.
    obj.load(r.in);
    EXPECT_FALSE(r.in);
    EXPECT_EQ(names(obj), (Log{"A"}));
}
