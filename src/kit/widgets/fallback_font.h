#pragma once
// The font a framework widget or dialog makes for itself when none was set.
#include "kit/text/font.h"

namespace Kit {

// A regular "Arial Unicode MS" system font of the point size and GDI character set.
FontPtr MakeFallbackFont(int pointSize, int charSet);

// Gives the font the fallback when it is empty.
inline void EnsureFallbackFont(FontPtr& font, int pointSize, int charSet)
{
    if (!font)
        font = MakeFallbackFont(pointSize, charSet);
}

}  // namespace Kit
