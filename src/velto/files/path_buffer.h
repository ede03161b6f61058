#pragma once
// Fixed-capacity path text: 260 characters plus a guard character that stays zero. Text that
// would not fit is refused (the buffer keeps what it had), so a path is never silently cut into
// the name of another file.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace velto {

template <class Char>
class BasicPathBuffer {
public:
    static constexpr std::size_t capacity = 260;

    BasicPathBuffer() { clear(); }
    explicit BasicPathBuffer(std::basic_string_view<Char> text)
    {
        clear();
        append(text);
    }

    void clear()
    {
        std::fill(text_, text_ + capacity + 1, Char());
        end_ = 0;
    }
    // False (and unchanged) when the text would exceed the capacity.
    bool assign(std::basic_string_view<Char> text)
    {
        if (text.size() > capacity)
            return false;
        clear();
        return append(text);
    }
    bool append(std::basic_string_view<Char> text)
    {
        if (text.size() > capacity - end_)
            return false;
        std::copy(text.begin(), text.end(), text_ + end_);
        end_ += text.size();
        text_[end_] = Char();
        return true;
    }
    bool push_back(Char c) { return append(std::basic_string_view<Char>(&c, 1)); }
    // Cuts the text to n characters (n <= size()).
    void resize(std::size_t n)
    {
        if (n > end_)
            return;
        std::fill(text_ + n, text_ + end_, Char());
        end_ = n;
    }

    const Char* c_str() const { return text_; }
    const Char* begin() const { return text_; }
    const Char* end() const { return text_ + end_; }
    std::size_t size() const { return end_; }
    bool empty() const { return end_ == 0; }
    Char back() const { return end_ ? text_[end_ - 1] : Char(); }
    std::basic_string_view<Char> view() const { return {text_, end_}; }
    std::basic_string<Char> str() const { return std::basic_string<Char>(text_, end_); }

private:
    Char text_[capacity + 1];
    std::size_t end_;
};

using PathBuffer = BasicPathBuffer<char>;
// The wide form holds UTF-16 units.
using WPathBuffer = BasicPathBuffer<char16_t>;

}  // namespace velto
