// Reading through the archive layer: opening an entry is one map lookup, and a read copies
// straight out of the mapped view while descrambling.
#include "kit/pak/pak_file.h"
#include "kit/pak/pak_test_archive.h"
#include "kit/resources/xml_parser.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes an archive holding 5,000 entries of 64 bytes each, one 1 MiB entry and an XML document
// into a temporary folder, then adds it to pak and publishes pak, so pak_fopen and XMLParser look
// names up in it.
struct Fixture {
    Fixture()
    {
        folder = std::filesystem::temp_directory_path() / "petalines-pak-bench";
        std::filesystem::create_directories(folder);
        std::vector<pak_test::Entry> entries;
        for (int i = 0; i < 5000; ++i)
            entries.push_back({"data\\file" + std::to_string(i) + ".bin", std::string(64, 'x')});
        entries.push_back({"big.bin", std::string(1 << 20, 'b')});
        std::string xml = "<root>";
        for (int i = 0; i < 2000; ++i)
            xml += "<item id=\"" + std::to_string(i) + "\" name=\"flower &amp; leaf\">text</item>\n";
        xml += "</root>";
        entries.push_back({"doc.xml", xml});
        std::ofstream(folder / "bench.pak", std::ios::binary) << pak_test::archive(entries);
        pak.AddPakFile((folder / "bench.pak").string());
        paklib::publish_pak_interface(&pak);
    }
    // Deletes the temporary folder and the archive together.
    ~Fixture() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    paklib::PakInterface pak;
};

Fixture& Shared()
{
    // Built on first use, so making the archive happens before any timed loop, because each
    // benchmark calls Shared() before its loop.
    static Fixture f;
    return f;
}

void OpenSmallEntry(benchmark::State& state)
{
    Shared();
    int i = 0;
    char buf[64];
    for (auto _ : state) {
        // The name differs from the stored one in case and slash direction, and i cycles over all
        // 5,000 entries; building the string is part of the timed work.
        std::string name = "Data/File" + std::to_string(i++ % 5000) + ".bin";
        PakFile* f = pak_fopen(name.c_str(), "rb");
        benchmark::DoNotOptimize(pak_fread(buf, 1, sizeof buf, f));
        pak_fclose(f);
    }
}
BENCHMARK(OpenSmallEntry);

void ReadBigEntry(benchmark::State& state)
{
    Shared();
    // The buffer matches big.bin's 1 << 20 bytes, so each iteration reads the whole entry.
    std::vector<char> buf(1 << 20);
    for (auto _ : state) {
        PakFile* f = pak_fopen("big.bin", "rb");
        benchmark::DoNotOptimize(pak_fread(buf.data(), 1, static_cast<int>(buf.size()), f));
        pak_fclose(f);
    }
    // 1,048,576 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(buf.size()));
}
BENCHMARK(ReadBigEntry);

void ParseXmlFromArchive(benchmark::State& state)
{
    Shared();
    for (auto _ : state) {
        Kit::XMLParser p;
        // doc.xml exists only inside the archive, so this open goes through the published pak
        // interface.
        p.OpenFile("doc.xml");
        Kit::XMLElement e;
        int n = 0;
        while (p.NextElement(&e))
            ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(ParseXmlFromArchive);

}  // namespace
