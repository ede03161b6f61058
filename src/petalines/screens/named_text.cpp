#include "petalines/screens/named_text.h"

namespace velto::petalines {

std::wstring shorten_in_middle(const std::wstring& name, std::size_t kept)
{
    if (name.size() <= kept)
        return name;
    // The characters are whole code points (a wide character each), so no cut falls inside one.
    const std::size_t head = kept / 2;
    return name.substr(0, head) + L"\u2026" + name.substr(name.size() - (kept - head));
}

std::wstring fit_name(const NamedText& text, const std::function<bool(const std::wstring&)>& fits)
{
    std::wstring whole = text.whole();
    if (fits(whole))
        return whole;
    const auto shortened = [&text](std::size_t kept) {
        return text.before + shorten_in_middle(text.name, kept) + text.after;
    };
    // low is the most characters known to fit (or none), high the fewest known not to.
    std::size_t low = 0;
    std::size_t high = text.name.size();
    while (high - low > 1) {
        const std::size_t kept = low + (high - low) / 2;
        if (fits(shortened(kept)))
            low = kept;
        else
            high = kept;
    }
    return shortened(low);
}

}  // namespace velto::petalines
