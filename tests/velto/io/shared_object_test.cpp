// Plain object references read into shared pointers: holders share one owner, also with counted
// pointers to the same object, and the stream lets go when it closes.
#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

using namespace stream_fixtures;
using velto::io::Stream;

TEST(SharedObjects, HoldersOfOneObjectShareOneOwner)
{
    Leaf leaf(4, "x");
    RefPtr<Leaf> counted(new Leaf(5, "y"));
    MemoryFile file;
    {
        OStream out(&file.buffer);
        out.write_header();
        out.write_object(&leaf);
        out.write_object(&leaf);
        velto::io::write_ref_ptr(out, counted);
        out.write_object(counted.get());
    }
    // Counted after writing, while the original leaf and the counted one still live, so any rise
    // is made of objects the reader built.
    const int alive = Leaf::alive;
    boost::shared_ptr<Leaf> a, b, c;
    {
        Reader r(file.bytes());
        velto::io::read_shared_object(r.in, a);
        // The second reference to the written leaf resolves to the object already read, so a and b
        // share one owner.
        velto::io::read_shared_object(r.in, b);
        RefPtr<Leaf> from_counted;
        velto::io::read_ref_ptr(r.in, from_counted);
        velto::io::read_shared_object(r.in, c);
        EXPECT_EQ(r.in.state(), Stream::state_good);
        ASSERT_TRUE(a && c);
        EXPECT_EQ(a.get(), b.get());
        EXPECT_EQ(a->value, 4);
        EXPECT_EQ(c.get(), from_counted.get()) << "a counted pointer and a shared one share the object";
    }
    // The reader has closed and from_counted is gone, yet the two read objects live on, one in a
    // and b and one in c.
    EXPECT_EQ(Leaf::alive, alive + 2);
    a.reset();
    EXPECT_EQ(Leaf::alive, alive + 2) << "b still holds it";
    b.reset();
    c.reset();
    EXPECT_EQ(Leaf::alive, alive);
}

TEST(SharedObjects, ObjectOfAnotherClassFailsTheStream)
{
    Node node(1);
    MemoryFile file;
    {
        OStream out(&file.buffer);
        out.write_header();
        out.write_object(&node);
    }
    const int alive = Node::alive;
    {
        Reader r(file.bytes());
        // Filled beforehand so the check below shows that the failed read empties the pointer.
        boost::shared_ptr<Leaf> leaf(new Leaf);
        velto::io::read_shared_object(r.in, leaf);
        EXPECT_FALSE(leaf);
        EXPECT_FALSE(r.in);
    }
    // The Node built from the stream was destroyed when the reader closed.
    EXPECT_EQ(Node::alive, alive) << "the stream lets the object it read go";
}
