// The XML pull parser reading a generated 3.35 MB game-data document from the disk, beside
// pugixml loading the same file into its tree, alternately in each iteration.
#include "kit/resources/xml_parser.h"

#include "side_by_side.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include <stdexcept>

#include <unistd.h>

namespace {

// Levels of screens, each with widgets carrying several attributes, some text with entities,
// comments and a declaration: UTF-8 with a byte-order mark, as the game's own data files.
std::string make_document(std::size_t target)
{
    std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n";
    for (int screen = 0; xml.size() < target; ++screen) {
        xml += "  <screen name=\"screen" + std::to_string(screen) + "\" music=\"music/theme" +
               std::to_string(screen % 7) + ".ogg\">\n    <!-- widgets of the screen -->\n";
        for (int w = 0; w < 20; ++w) {
            xml += "    <widget id=\"w" + std::to_string(w) + "\" x=\"" + std::to_string(w * 13 % 800) + "\" y=\"" +
                   std::to_string(w * 29 % 600) + "\" image=\"images/button_" + std::to_string(w % 5) +
                   ".png\" visible=\"true\">";
            if (w % 4 == 0)
                xml += "Play &amp; win &#x41F;&#x43B;&#x430;&#x439;";
            else
                xml += "\n      <font face=\"Tahoma\" size=\"12\" colour=\"ffcc00\"/>\n    ";
            xml += "</widget>\n";
        }
        xml += "  </screen>\n";
    }
    xml += "</data>\n";
    return xml;
}

struct Fixture {
    Fixture()
    {
        folder = std::filesystem::temp_directory_path() / ("petalines-xml-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "document.xml").string();
        document = make_document(3350000);
        std::ofstream(path, std::ios::binary) << document;
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    std::string path;
    std::string document;
};

Fixture& Shared()
{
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
    benchmark::DoNotOptimize(elements);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.document.size()));
}
BENCHMARK(ParseDocument)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_GOAL(ParseDocument, 2.0, "pugixml loading the same file");

}  // namespace
