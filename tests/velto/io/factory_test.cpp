// The process-wide factory registry: registration chains, namespace aliases, the exception of a
// missing factory, and what each factory makes.
#include "velto/io/factory.h"

#include <gtest/gtest.h>

#include <string>

using velto::AbstractFactory;
using velto::Factory;
using velto::find_factory;

namespace {

// alive counts live instances, so the test can check that create, uninitialized_copy and destroy
// pair up. The copy constructor adds 100 to value, which tells a copy apart from a default object.
struct Plain {
    int value = 5;
    static inline int alive = 0;
    Plain() { ++alive; }
    Plain(const Plain& o) : value(o.value + 100) { ++alive; }
    virtual ~Plain() { --alive; }
};

}  // namespace

// Registrations under one name form a chain: the newest is found, and its next() is the one
// registered before it. When a Factory leaves scope, the earlier one is found again, and after the
// last one goes, none is found.
TEST(FactoryRegistry, NewestRegistrationUnderANameIsFoundUntilItGoes)
{
    const std::string name = "class velto::test::Chained";
    EXPECT_EQ(find_factory(name), nullptr);
    {
        Factory<Plain> first(name);
        EXPECT_EQ(find_factory(name), &first);
        EXPECT_EQ(first.next(), nullptr);
        {
            Factory<Plain> second(name);
            EXPECT_EQ(find_factory(name), &second);
            EXPECT_EQ(second.next(), &first);
        }
        EXPECT_EQ(find_factory(name), &first);
    }
    EXPECT_EQ(find_factory(name), nullptr);
}

// find_factory turns long namespace spellings into the short ones used at registration, inside
// template arguments as well. Each spelling therefore finds the factory registered in short form,
// and names without a registration give null.
TEST(FactoryRegistry, LongNamespaceSpellingsFindTheShortRegistration)
{
    Factory<Plain> controller("class velto::g::Controller");
    Factory<Plain> nested("class velto::win::g::Widget<struct velto::math::Vector>");
    Factory<Plain> all("class velto::win::g::math::sg::d3d::All");
    struct Case {
        const char* stored;
        AbstractFactory* found;
    } cases[] = {
        {"class velto::g::Controller", &controller},
        {"class velto::graphics::Controller", &controller},
        {"class velto::windows::graphics::Widget<struct velto::mathematics::Vector>", &nested},
        {"class velto::windows::graphics::mathematics::scene_graph::direct3d::All", &all},
        {"class velto::graphics::Missing", nullptr},
        {"class velto::Missing", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_factory(c.stored), c.found) << c.stored;
}

// Every long namespace followed by "::" is replaced wherever it occurs, and the call returns true
// only when something changed. "graphics:" with a single colon is left as it is.
TEST(FactoryRegistry, NormalizeRewritesEveryOccurrenceInOrder)
{
    struct Case {
        std::string in, out;
        bool changed;
    } cases[] = {
        {"graphics::graphics::x", "g::g::x", true},
        {"windows::graphics::mathematics::scene_graph::direct3d::", "win::g::math::sg::d3d::", true},
        {"Vector<mathematics::X, graphics::Y>", "Vector<math::X, g::Y>", true},
        {"class velto::g::Controller", "class velto::g::Controller", false},
        {"graphics:", "graphics:", false},
    };
    for (auto c : cases) {
        std::string name = c.in;
        EXPECT_EQ(velto::normalize_factory_name(name), c.changed) << c.in;
        EXPECT_EQ(name, c.out);
    }
}

// The message wraps the class name as Factory<...> not found, class_name keeps the bare name, and
// code is 0. FactoryExc can also be caught as velto::Exception.
TEST(FactoryRegistry, MissingFactoryExceptionNamesTheClass)
{
    try {
        velto::throw_factory_exception(std::string("class velto::test::Nowhere"));
        ADD_FAILURE() << "no throw";
    } catch (const velto::FactoryExc& e) {
        EXPECT_STREQ(e.what(), "Factory<class velto::test::Nowhere> not found");
        EXPECT_EQ(e.class_name(), "class velto::test::Nowhere");
        EXPECT_EQ(e.code(), 0);
    }
    EXPECT_THROW(velto::throw_factory_exception("x"), velto::Exception);
}

// create gives a default object (value 5). allocate gives raw storage, which uninitialized_copy
// fills by copy construction (5 + 100 = 105). destroy(nullptr) does nothing, and alive returns to
// its starting count.
TEST(FactoryRegistry, FactoryMakesCopiesAndDestroys)
{
    Factory<Plain> factory("class velto::test::Plain");
    const int before = Plain::alive;
    void* made = factory.create();
    EXPECT_EQ(static_cast<Plain*>(made)->value, 5);
    void* storage = factory.allocate();
    void* copy = factory.uninitialized_copy(storage, made);
    EXPECT_EQ(static_cast<Plain*>(copy)->value, 105);
    EXPECT_EQ(Plain::alive, before + 2);
    factory.destroy(made);
    factory.destroy(copy);
    factory.destroy(nullptr);
    EXPECT_EQ(Plain::alive, before);
    EXPECT_EQ(factory.object_size(), sizeof(Plain));
}

// registered_class_name follows the dynamic type, so a Derived seen through a Plain reference
// finds the Derived registration. Without a registration it gives null, and class_name_of throws
// FactoryExc.
TEST(FactoryRegistry, RegisteredNameOfADynamicType)
{
    struct Derived : Plain {};
    EXPECT_EQ(velto::registered_class_name(typeid(Derived)), nullptr);
    EXPECT_THROW(velto::class_name_of(typeid(Derived)), velto::FactoryExc);
    {
        Factory<Derived> factory("class velto::test::Derived");
        Derived d;
        const Plain& as_base = d;
        ASSERT_NE(velto::registered_class_name(as_base), nullptr);
        EXPECT_EQ(*velto::registered_class_name(as_base), "class velto::test::Derived");
    }
    EXPECT_EQ(velto::registered_class_name(typeid(Derived)), nullptr);
}
