// Object streams over a file, each case beside stdio moving the same bytes (the stream's own
// output, read back) with one call per object record, alternately in each iteration.
#include "side_by_side.h"
#include "velto/io/factory.h"
#include "velto/io/file_stream.h"
#include "velto/io/stream.h"
#include "velto/io/stream_fixtures.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using stream_fixtures::Leaf;
using stream_fixtures::leaf_name;
using velto::io::OStream;

// Objects per stream; the piece list and both sides' loops each run over this many records.
constexpr int object_count = 50000;

using Clock = std::chrono::steady_clock;

// Elapsed seconds as a double, the form in which a side times itself for run_side_by_side.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Built once: it makes the objects and writes them through the object stream. It then reads that
// file back as raw bytes and cuts them into the pieces the stdio side moves one call at a time.
struct Fixture {
    Fixture()
    {
        // The process id in the folder name keeps two runs at once from sharing files; the
        // destructor removes the whole folder.
        folder = std::filesystem::temp_directory_path() / ("petalines-streams-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        stream_path = (folder / "objects.dat").string();
        plain_path = (folder / "plain.dat").string();
        for (int i = 0; i < object_count; ++i) {
            auto o = std::make_unique<Leaf>();
            o->value = i;
            // Texts cycle through ten values, all six characters long.
            o->text = "petal" + std::to_string(i % 10);
            objects.push_back(std::move(o));
        }
        // The file's bytes become both what the stdio side writes and what it reads, so each side
        // moves exactly the stream's output.
        write_stream();
        std::ifstream in(stream_path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        cut_pieces();
    }
    ~Fixture() { std::filesystem::remove_all(folder); }

    void write_stream()
    {
        velto::io::OFStream out(stream_path.c_str());
        for (const auto& o : objects)
            out.write_object(o.get(), leaf_name);
        out.close();
        // A failed write or close throws, so a partial file is never timed.
        if (!out)
            throw std::runtime_error("stream write failed");
    }

    // The plain program's pieces: the header, then each object's record (reference words, class
    // reference, data length, value, counted text) in one call.
    void cut_pieces()
    {
        // A later record's size: what one more object adds to a stream in memory.
        auto size_with = [&](int count) {
            std::stringbuf memory(std::ios_base::out | std::ios_base::binary);
            OStream out(&memory);
            out.write_header();
            for (int i = 0; i < count; ++i)
                out.write_object(objects[i].get(), leaf_name);
            return memory.str().size();
        };
        // A later record's size is the difference between in-memory streams of two objects and of
        // one. The first record takes what is left after the 21-byte first piece and the other
        // records. For example, a file of 21 + 40 + 49999 × 30 bytes with a 30-byte record gives
        // first = 40.
        const std::size_t record = size_with(2) - size_with(1);
        const std::size_t first = bytes.size() - 21 - (object_count - 1) * record;
        // A one-object stream in memory must equal the first piece plus the first record; if not,
        // the cut does not match the layout and the constructor throws.
        if (size_with(1) != 21 + first)
            throw std::runtime_error("unexpected stream layout");
        pieces.push_back(21);
        pieces.push_back(first);
        // The pieces sum to bytes.size(): 21 + first + (object_count − 1) × record.
        pieces.insert(pieces.end(), object_count - 1, record);
    }

    std::filesystem::path folder;
    std::string stream_path, plain_path;
    std::vector<std::unique_ptr<Leaf>> objects;
    std::vector<char> bytes;
    std::vector<std::size_t> pieces;
};

Fixture& Shared()
{
    // A function-local static builds the fixture on first use, shares it between both benchmarks
    // and removes its folder at program exit.
    static Fixture f;
    return f;
}

// Returns its own seconds, which run_side_by_side takes as they are; one fwrite per piece matches
// one write_object per object.
double write_plain(Fixture& f)
{
    const auto start = Clock::now();
    std::FILE* file = std::fopen(f.plain_path.c_str(), "wb");
    const char* at = f.bytes.data();
    for (std::size_t p : f.pieces) {
        std::fwrite(at, 1, p, file);
        at += p;
    }
    std::fclose(file);
    return seconds_since(start);
}

double read_plain(Fixture& f, std::vector<char>& into)
{
    const auto start = Clock::now();
    // Reads the stream's own file, so the bytes are the ones the case parses; a short read ends
    // the loop early.
    std::FILE* file = std::fopen(f.stream_path.c_str(), "rb");
    char* at = into.data();
    for (std::size_t p : f.pieces) {
        if (std::fread(at, 1, p, file) != p)
            break;
        at += p;
    }
    std::fclose(file);
    return seconds_since(start);
}

void WriteSmallObjects(benchmark::State& state)
{
    Fixture& f = Shared();
    // The case returns nothing, so time_side times it around the call, opening and closing the
    // file included.
    bench::run_side_by_side(
        state, [&] { f.write_stream(); }, [&] { return write_plain(f); });
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes.size()));
}
BENCHMARK(WriteSmallObjects)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_GOAL(WriteSmallObjects, 2.5, "stdio writing the same records");

void ReadSmallObjects(benchmark::State& state)
{
    Fixture& f = Shared();
    // Sized to the whole stream so read_plain fills it piece by piece without growing it.
    std::vector<char> into(f.bytes.size());
    std::int64_t sum = 0;
    bench::run_side_by_side(
        state,
        [&] {
            velto::io::IFStream in(f.stream_path.c_str());
            for (int i = 0; i < object_count; ++i) {
                // Each returned object is used and then deleted here; a null throws.
                auto* o = static_cast<Leaf*>(in.read_object());
                if (!o)
                    throw std::runtime_error("stream read failed");
                sum += o->value;
                delete o;
            }
        },
        [&] { return read_plain(f, into); });
    // The sum of the values keeps the reads from being optimised away.
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes.size()));
}
BENCHMARK(ReadSmallObjects)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_GOAL(ReadSmallObjects, 2.5, "stdio reading the same records");

}  // namespace
