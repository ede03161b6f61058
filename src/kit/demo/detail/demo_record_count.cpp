#include "kit/demo/detail/demo_record_count.h"

#include <cstdint>

namespace Kit {

namespace {

// Every record's header and payload, as the recorders write them.
class RecordReader {
public:
    explicit RecordReader(const Buffer& demo) : mDemo(demo), mPos(0) {}

    bool AtEnd() const { return mDemo.mDataBitSize - mPos < kMinRecordBits; }

    // Moves past one record; false when its payload runs past the data.
    bool Skip()
    {
        Bits(4);
        const bool is_short = Bits(1) == 1;
        const std::uint32_t code = Bits(is_short ? 1 : 5);
        if (is_short)
            return Advance(code == 0 ? 12 : 4);
        switch (code) {
        case 0:   // mouse to
        case 21:  // hover
            return Advance(24);
        case 1:   // activation
        case 12:  // registry write
            return Advance(1);
        case 2:   // minimised
        case 3:   // key down
        case 4:   // key up
        case 18:  // wheel
            return Advance(8);
        case 5:  // char
            return Advance(Bits(1) ? 16 : 8);
        case 11: {  // registry read
            if (!Bits(1))
                return true;
            Bits(32);
            return Advance(8 * static_cast<std::int64_t>(Bits(32)));
        }
        case 14:  // transfer
            Bits(32 + 8);
            return Advance(8 * static_cast<std::int64_t>(Bits(16)));
        case 15:  // synchronised block
            return Advance(8 * static_cast<std::int64_t>(Bits(32)));
        case 20:  // display mode
            return Advance(8 + 8 + 6 * 32 + 8);
        case 23:  // step time
            return Advance(32);
        default:  // update, close, mouse entered or left, window left, filler
            return mPos <= mDemo.mDataBitSize;
        }
    }

private:
    static constexpr int kMinRecordBits = 10;

    // An unsigned field, least significant bit first; bits past the data read as 0.
    std::uint32_t Bits(int count)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++mPos)
            if (mPos < mDemo.mDataBitSize && (mDemo.mData[static_cast<std::size_t>(mPos >> 3)] >> (mPos & 7)) & 1)
                value |= std::uint32_t{1} << i;
        return value;
    }
    bool Advance(std::int64_t bits)
    {
        if (bits < 0 || mPos + bits > mDemo.mDataBitSize)
            return false;
        mPos += bits;
        return true;
    }

    const Buffer& mDemo;
    std::int64_t mPos;
};

}  // namespace

int CountDemoRecords(const Buffer& demo)
{
    RecordReader reader(demo);
    int count = 0;
    while (!reader.AtEnd() && reader.Skip())
        ++count;
    return count;
}

}  // namespace Kit
