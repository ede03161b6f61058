// The XML pull parser reading a generated 3.35 MB game-data document from the disk, beside
// pugixml loading the same file into its tree, alternately in each iteration.
#include "baselines/xml_document.h"
#include "kit/resources/xml_parser.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

struct Fixture {
    Fixture()
    {
        // The process id keeps each run's folder apart, so one run's destructor does not remove
        // another run's file.
        folder = std::filesystem::temp_directory_path() / ("petalines-xml-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "document.xml").string();
        document = baseline::game_data_document(3350000);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any parse opens the file.
        std::ofstream(path, std::ios::binary) << document;
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    std::string path;
    std::string document;
};

Fixture& Shared()
{
    // Built on first call, so the document is generated and written once for every iteration, and
    // removed at program exit.
    static Fixture f;
    return f;
}

void ParseDocument(benchmark::State& state)
{
    Fixture& f = Shared();
    std::size_t elements = 0;
    bench::run_side_by_side(
        state,
        [&] {
            Kit::XMLParser parser;
            if (!parser.OpenFile(f.path))
                throw std::runtime_error("cannot open the document");
            Kit::XMLElement element;
            // NextElement returns false both at the end and on a parse error; HasFailed below
            // tells the two apart.
            while (parser.NextElement(&element))
                ++elements;
            if (parser.HasFailed())
                throw std::runtime_error("the document did not parse");
        },
        [&] {
            pugi::xml_document doc;
            if (!doc.load_file(f.path.c_str()))
                throw std::runtime_error("pugixml did not parse the document");
            benchmark::DoNotOptimize(doc.first_child());
        });
    // Keeps the counting loop from being dropped, since nothing else reads the count.
    benchmark::DoNotOptimize(elements);
    // Each iteration counts the document's bytes once, although both parsers read the file in it.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.document.size()));
}
BENCHMARK(ParseDocument)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_GOAL(ParseDocument, 2.0, "pugixml loading the same file");

}  // namespace
