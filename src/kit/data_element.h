#pragma once
// The token tree of the description language: a single token or a list of elements.
#include <string>
#include <vector>

namespace Kit {

class DataElement {
public:
    explicit DataElement(bool isList) : mIsList(isList) {}
    virtual ~DataElement() = default;
    DataElement(const DataElement&) = delete;
    DataElement& operator=(const DataElement&) = delete;

    bool mIsList;
};

class SingleDataElementW : public DataElement {
public:
    SingleDataElementW() : DataElement(false) {}
    explicit SingleDataElementW(const std::wstring& text) : DataElement(false), mString(text) {}

    std::wstring mString;
};

// Owns its elements.
class ListDataElement : public DataElement {
public:
    ListDataElement() : DataElement(true) {}
    ~ListDataElement() override
    {
        for (DataElement* e : mElementVector)
            delete e;
    }

    std::vector<DataElement*> mElementVector;
};

}  // namespace Kit
