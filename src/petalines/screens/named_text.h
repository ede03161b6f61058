#pragma once
// A text shown exactly as it stands around a name from outside the data set (a file's or a
// folder's): the escapes of the words around it are already the characters they stand for, and
// nothing in the name is read as one. Where the whole does not fit its place, the name gives way,
// shortened in its middle, so the words stay whole.
#include <cstddef>
#include <functional>
#include <string>

namespace velto::petalines {

struct NamedText {
    std::wstring before;
    std::wstring name;
    std::wstring after;

    std::wstring whole() const { return before + name + after; }
    bool empty() const { return before.empty() && name.empty() && after.empty(); }
};

// The name with kept of its characters, an ellipsis in place of those left out: its start and its
// end (the file's own name), the end one longer when kept is odd. A name no longer than kept
// stays whole.
std::wstring shorten_in_middle(const std::wstring& name, std::size_t kept);

// The whole text, its name whole when fits takes that, else shortened in its middle to the most
// characters fits takes (down to the ellipsis alone). Fewer characters of the name must never fit
// worse than more.
std::wstring fit_name(const NamedText& text, const std::function<bool(const std::wstring&)>& fits);

}  // namespace velto::petalines
