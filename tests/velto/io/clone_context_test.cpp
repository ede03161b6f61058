// Deep copies through the factory registry: shared parts stay shared, back references reach the
// copy, each top-level clone starts afresh.
#include "velto/io/clone_context.h"

#include "velto/io/stream.h"

#include <gtest/gtest.h>

namespace {

struct Part;

// An object graph: an owner with two part pointers, parts that may point back to the owner.
struct Part : velto::io::Object {
    int value = 0;
    velto::io::Object* back = nullptr;  // not owned
    Part() = default;
    explicit Part(int v) : value(v) {}
    Part(const Part& o) : velto::io::Object(o), value(o.value)
    {
        // A reference back to an object under copy reaches its copy; outside a copy it stays.
        velto::CloneContext* context = velto::current_clone_context();
        void* copy = context && o.back ? context->find_copy(velto::factory_address(o.back)) : nullptr;
        back = copy ? velto::from_factory_address<velto::io::Object>(copy) : o.back;
    }
    void save(velto::io::OStream&) const override {}
    void load(velto::io::IStream&) override {}
};

struct Owner : velto::io::Object {
    Part* first = nullptr;
    Part* second = nullptr;
    Owner() = default;
    Owner(const Owner& o) : velto::io::Object(o), first(velto::clone_part(o.first)), second(velto::clone_part(o.second))
    {}
    ~Owner() override
    {
        if (second != first)
            delete second;
        delete first;
    }
    void save(velto::io::OStream&) const override {}
    void load(velto::io::IStream&) override {}
};

const velto::Factory<Part> part_factory("class velto::test::Part");
const velto::Factory<Owner> owner_factory("class velto::test::Owner");

}  // namespace

TEST(CloneContext, SharedPartStaysSharedAndBackReferenceReachesTheCopy)
{
    Owner source;
    source.first = source.second = new Part(7);
    source.first->back = &source;

    std::unique_ptr<Owner> copy(velto::clone(&source));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->first, nullptr);
    EXPECT_NE(copy->first, source.first);
    EXPECT_EQ(copy->first, copy->second);
    EXPECT_EQ(copy->first->value, 7);
    EXPECT_EQ(copy->first->back, copy.get());
    EXPECT_EQ(velto::current_clone_context(), nullptr);
}

TEST(CloneContext, EachTopLevelCloneStartsAfresh)
{
    Part part(3);
    std::unique_ptr<Part> a(velto::clone(&part));
    std::unique_ptr<Part> b(velto::clone(&part));
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(b->value, 3);
}

TEST(CloneContext, PartOutsideAnyCloneIsClonedOnItsOwn)
{
    Owner source;
    source.first = new Part(1);
    source.second = new Part(2);
    Owner copy(source);  // the copy constructor runs with no context current
    EXPECT_NE(copy.first, source.first);
    EXPECT_NE(copy.first, copy.second);
    EXPECT_EQ(copy.second->value, 2);
}

TEST(CloneContext, ClassWithoutFactoryFails)
{
    struct Unregistered : Part {};
    Owner source;
    source.first = new Unregistered();
    try {
        std::unique_ptr<Owner> copy(velto::clone(&source));
        ADD_FAILURE() << "no throw";
    } catch (const velto::FactoryExc& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Factory<", 0), 0u);
        EXPECT_NE(std::string(e.what()).find("> not found"), std::string::npos);
    }
    EXPECT_EQ(velto::current_clone_context(), nullptr);  // the outer state is back

    try {
        velto::clone(velto::factory_address(&source), "class velto::test::Missing");
        ADD_FAILURE() << "no throw";
    } catch (const velto::FactoryExc& e) {
        EXPECT_STREQ(e.what(), "Factory<class velto::test::Missing> not found");
    }
}

namespace {

// Parts held by shared pointers, as controller lists hold controllers.
struct SharedOwner : velto::io::Object {
    boost::shared_ptr<Part> first;
    boost::shared_ptr<Part> second;
    SharedOwner() = default;
    SharedOwner(const SharedOwner& o)
        : velto::io::Object(o), first(velto::clone_shared(o.first)), second(velto::clone_shared(o.second))
    {}
    void save(velto::io::OStream&) const override {}
    void load(velto::io::IStream&) override {}
};

const velto::Factory<SharedOwner> shared_owner_factory("class velto::test::SharedOwner");

}  // namespace

TEST(CloneContext, SharedPointerPartsShareOneCopyWithinAClone)
{
    SharedOwner source;
    source.first = source.second = boost::shared_ptr<Part>(new Part(3));
    boost::shared_ptr<Part> first, second;
    {
        std::unique_ptr<SharedOwner> copy(velto::clone(&source));
        ASSERT_TRUE(copy && copy->first);
        EXPECT_NE(copy->first.get(), source.first.get());
        EXPECT_EQ(copy->first.get(), copy->second.get());
        EXPECT_EQ(copy->first->value, 3);
        first = copy->first;
    }
    EXPECT_EQ(first.use_count(), 1) << "the clone keeps no owner once it is over";

    // Outside a clone, each call is a clone of its own.
    const SharedOwner plain(source);
    EXPECT_NE(plain.first.get(), plain.second.get());
    EXPECT_EQ(velto::clone_shared(boost::shared_ptr<Part>()), nullptr);
}
