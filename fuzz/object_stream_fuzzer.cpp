// Object streams (saved games, "grm.dat", "_anim.dat" and the other stored files): the input is
// a stream file, read the way loaders read one, under both exception masks.
#include "fuzz_support.h"
#include "velto/io/io_block.h"
#include "velto/io/stream_fixtures.h"

#include <set>
#include <vector>

namespace {

using stream_fixtures::Leaf;
using stream_fixtures::Node;
using velto::RefPtr;
using velto::io::IStream;

// Every node reachable from the roots, each once.
void collect(const RefPtr<Node>& node, std::set<Node*>& seen, std::vector<RefPtr<Node>>& nodes)
{
    for (RefPtr<Node> n = node; n && seen.insert(n.get()).second; n = n->next) {
        nodes.push_back(n);
        if (n->leaf)
            (void)n->leaf->text.size();
    }
}

void read_stream(const std::string& bytes, std::uint32_t mask)
{
    std::set<void*> raw_blocks;
    std::vector<RefPtr<Node>> nodes;
    std::set<Node*> seen;
    velto::io::Object* plain = nullptr;
    bool plain_owned = false;
    {
        std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
        IStream in(&buffer);
        try {
            in.exceptions(mask);
            in.read_header();
            for (int round = 0; round < 8 && in; ++round) {
                RefPtr<Node> node;
                velto::io::read_ref_ptr(in, node);
                collect(node, seen, nodes);
                boost::shared_ptr<Leaf> shared;
                velto::io::read_shared_ptr(in, shared);
                if (void* block = in.read_raw_object())
                    raw_blocks.insert(block);
                std::string text;
                in.read_string(text);
                std::map<std::string, std::string> map;
                in.read_string_map(map);
                velto::io::read_io_block_version(in, "fuzz", 3);
            }
            // An object read as a plain object is the caller's unless a counted pointer of the
            // stream owns it already.
            plain = in.read_object();
            plain_owned = plain && in.boost_registry().find_ptr(plain);
        } catch (const velto::Exception&) {
            // io::Failure under the mask, or a newer io-block version.
        }
    }
    if (plain && !plain_owned)
        delete plain;
    // Counted pointers may form rings through "next": broken here, as their owner would.
    for (RefPtr<Node>& node : nodes)
        node->next.reset();
    for (void* block : raw_blocks)
        velto::Allocator::deallocate(block);
}

}  // namespace

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(fuzz::as_text(data, size));
    read_stream(bytes, 0);
    read_stream(bytes,
                velto::io::Stream::state_nobuf | velto::io::Stream::state_fail | velto::io::Stream::state_incomplete);
    return 0;
}
