#pragma once
// Collectors: weighted sums of pixel samples of one struct, delivered as their average.
//
// Weights are 16.16 fixed point (kWeightOne = 1.0). Each add counts once with a total
// weight of 1.0; get() writes the floor of the mean of every channel in the struct's own
// widths and starts over. A void collector ignores samples equal to its void pixel (as the
// struct's colour key compares them); with nothing counted, get() gives the void pixel.

#include "g/pixels/convert_pel.h"
#include "g/pixels/pixel.h"

#include <cstdint>
#include <cstring>

namespace velto::g {

inline constexpr int64_t kWeightOne = 65536;

namespace detail {

// Sums of the first N channels (red, green, blue, alpha) of struct T.
template <PixelStruct T, int N>
class ChannelSums {
public:
    virtual ~ChannelSums() = default;

    void add(const T& p)
    {
        const uint32_t v = p.value();
        for (int i = 0; i < N; ++i)
            sum_[i] += int64_t(channel(v, i)) * kWeightOne;
        ++count_;
    }

    // p1 weighs t, p0 weighs 1 - t.
    void add_linear(const T& p0, const T& p1, uint32_t t)
    {
        const uint32_t a = p0.value(), b = p1.value();
        for (int i = 0; i < N; ++i)
            sum_[i] += int64_t(channel(a, i)) * (kWeightOne - t) + int64_t(channel(b, i)) * t;
        ++count_;
    }

    // Right column weighs tx, bottom row ty.
    void add_bilinear(const T& p00, const T& p10, const T& p01, const T& p11, uint32_t tx, uint32_t ty)
    {
        add_bilinear_split(p00, p10, p01, p11, tx, tx, ty);
    }

    void get(T& out)
    {
        uint32_t v = 0;
        if (count_ > 0)
            for (int i = 0; i < N; ++i)
                v |= uint32_t((sum_[i] / count_) >> 16) << field(i).shift;
        out.set_value(v);
        for (int i = 0; i < N; ++i)
            sum_[i] = 0;
        count_ = 0;
    }

    int32_t count() const { return count_; }

protected:
    // Top row split by u, bottom row by v.
    void add_bilinear_split(const T& p00, const T& p10, const T& p01, const T& p11, uint32_t u, uint32_t v, uint32_t ty)
    {
        const uint32_t a = p00.value(), b = p10.value(), c = p01.value(), d = p11.value();
        for (int i = 0; i < N; ++i) {
            const int64_t top = int64_t(channel(a, i)) * (kWeightOne - u) + int64_t(channel(b, i)) * u;
            const int64_t bottom = int64_t(channel(c, i)) * (kWeightOne - v) + int64_t(channel(d, i)) * v;
            sum_[i] += (top * (kWeightOne - ty) + bottom * ty) >> 16;
        }
        ++count_;
    }

private:
    static constexpr ChannelField field(int i)
    {
        return i == 0 ? T::red : i == 1 ? T::green : i == 2 ? T::blue : T::alpha;
    }
    static uint32_t channel(uint32_t v, int i) { return (v >> field(i).shift) & channel_mask(field(i).bits); }

    int64_t sum_[N] = {};
    int32_t count_ = 0;
};

// The void rules over a plain collector: key-equal samples carry no weight.
template <PixelStruct T, int N>
class VoidSums : public ChannelSums<T, N> {
    using Base = ChannelSums<T, N>;

public:
    explicit VoidSums(const T& void_pixel) : void_(void_pixel) {}

    void add(const T& p)
    {
        if (!is_void(p))
            Base::add(p);
    }

    void add_linear(const T& p0, const T& p1, uint32_t t)
    {
        const bool v0 = is_void(p0), v1 = is_void(p1);
        if (v0 && v1)
            return;
        Base::add_linear(p0, p1, v0 ? uint32_t(kWeightOne) : v1 ? 0 : t);
    }

    void add_bilinear(const T& p00, const T& p10, const T& p01, const T& p11, uint32_t tx, uint32_t ty)
    {
        uint32_t u = tx, v = tx;
        const bool v00 = is_void(p00), v10 = is_void(p10);
        if (v00 && v10)
            ty = uint32_t(kWeightOne);
        else if (v00)
            u = uint32_t(kWeightOne);
        else if (v10)
            u = 0;
        const bool v01 = is_void(p01), v11 = is_void(p11);
        if (v01 && v11) {
            if (ty == uint32_t(kWeightOne))  // the top row was void too
                return;
            ty = 0;
        } else if (v01) {
            v = uint32_t(kWeightOne);
        } else if (v11) {
            v = 0;
        }
        Base::add_bilinear_split(p00, p10, p01, p11, u, v, ty);
    }

    void get(T& out)
    {
        if (Base::count() == 0) {
            out = void_;
            return;
        }
        Base::get(out);
    }

    const T& void_pixel() const { return void_; }

private:
    bool is_void(const T& p) const { return matches_key<T>(p.value(), void_.value()); }

    T void_;
};

}  // namespace detail

// Red, green and blue of T.
template <PixelStruct T>
class RGBCollector : public detail::ChannelSums<T, 3> {};

// Red, green, blue and alpha of T.
template <PixelStruct T>
class RGBACollector : public detail::ChannelSums<T, 4> {};

template <PixelStruct T>
class RGBCollectorVoid : public detail::VoidSums<T, 3> {
public:
    explicit RGBCollectorVoid(const T& void_pixel) : detail::VoidSums<T, 3>(void_pixel) {}
};

template <PixelStruct T>
class RGBACollectorVoid : public detail::VoidSums<T, 4> {
public:
    explicit RGBACollectorVoid(const T& void_pixel) : detail::VoidSums<T, 4>(void_pixel) {}
};

// A pixel of T from its value.
template <PixelStruct T>
T make_pel(uint32_t value)
{
    T p{};
    p.set_value(value);
    return p;
}

}  // namespace velto::g
