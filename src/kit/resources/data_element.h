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

    // A deep copy on the heap; the caller owns it.
    virtual DataElement* Duplicate() const = 0;

    bool mIsList;
};

class SingleDataElementW : public DataElement {
public:
    SingleDataElementW() : DataElement(false) {}
    explicit SingleDataElementW(const std::wstring& text) : DataElement(false), mString(text) {}

    DataElement* Duplicate() const override { return new SingleDataElementW(mString); }

    std::wstring mString;
};

// Owns its elements.
class ListDataElement : public DataElement {
public:
    ListDataElement() : DataElement(true) {}
    ~ListDataElement() override { Clear(); }

    DataElement* Duplicate() const override
    {
        auto* copy = new ListDataElement;
        copy->CopyFrom(*this);
        return copy;
    }
    // Replaces the elements by duplicates of the other list's.
    void CopyFrom(const ListDataElement& other)
    {
        if (&other == this)
            return;
        Clear();
        for (const DataElement* e : other.mElementVector)
            mElementVector.push_back(e->Duplicate());
    }
    void Clear()
    {
        for (DataElement* e : mElementVector)
            delete e;
        mElementVector.clear();
    }

    std::vector<DataElement*> mElementVector;
};

}  // namespace Kit
