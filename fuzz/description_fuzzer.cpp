// The description language: the input is a description file, tokenised and run command by
// command by a reader that resolves every argument the ways the font reader does.
#include "fuzz_support.h"
#include "kit/resources/desc_parser.h"
#include "kit/util/string_util.h"

#include <vector>

namespace {

// Stores "Define"-style commands as definitions and resolves every other argument as a string,
// a list and the three vectors, so names, nesting and numbers all get read.
class ResolvingParser : public Kit::DescParserW {
public:
    ~ResolvingParser() override
    {
        for (auto& [name, value] : mDefineMap)
            delete value;
        mDefineMap.clear();
    }

    bool HandleCommand(const Kit::ListDataElement& params) override
    {
        const auto& args = params.mElementVector;
        if (args.size() == 3 && !args[1]->mIsList) {
            const std::wstring name = Kit::StringToUpper(static_cast<const Kit::SingleDataElementW*>(args[1])->mString);
            auto* value = new Kit::ListDataElement;
            if (!DataToList(args[2], value)) {
                delete value;
                return true;
            }
            auto [it, added] = mDefineMap.emplace(name, value);
            if (!added) {
                delete it->second;
                it->second = value;
            }
        }
        for (std::size_t i = 1; i < args.size(); ++i) {
            std::wstring text;
            Kit::ListDataElement list;
            std::vector<std::wstring> strings;
            std::vector<int> ints;
            std::vector<double> doubles;
            DataToString(args[i], &text);
            DataToList(args[i], &list);
            (void)DataElementToString(&list);
            DataToStringVector(args[i], &strings);
            DataToIntVector(args[i], &ints);
            DataToDoubleVector(args[i], &doubles);
        }
        return true;
    }
};

}  // namespace

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    ResolvingParser parser;
    parser.LoadDescriptor(fuzz::write_input(data, size, "input.txt"));
    return 0;
}
