#include "kit/resources/xml_parser.h"

#include "velto/code_page_1251.h"

#include <algorithm>
#include <cwctype>

namespace Kit {

namespace {

// Stores an attribute in the map and in the ordered list; a repeated name takes the new value.
void SetAttribute(XMLElement* element, const std::wstring& name, const std::wstring& value)
{
    element->mAttributes[name] = value;
    auto& list = element->mAttributeList;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a.first == name; });
    if (it == list.end())
        list.emplace_back(name, value);
    else
        it->second = value;
}

// The character of "#65" or "#x41" (the text between "&" and ";"); 0 when it names none.
wchar_t NumericReference(const std::wstring& name)
{
    if (name.size() < 2 || name[0] != L'#')
        return 0;
    const bool hex = name[1] == L'x' || name[1] == L'X';
    const std::size_t first = hex ? 2 : 1;
    if (first >= name.size())
        return 0;
    std::uint32_t value = 0;
    for (std::size_t i = first; i < name.size(); ++i) {
        const wchar_t c = name[i];
        std::uint32_t digit;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<std::uint32_t>(c - L'0');
        else if (hex && c >= L'a' && c <= L'f')
            digit = static_cast<std::uint32_t>(c - L'a' + 10);
        else if (hex && c >= L'A' && c <= L'F')
            digit = static_cast<std::uint32_t>(c - L'A' + 10);
        else
            return 0;
        value = value * (hex ? 16 : 10) + digit;
        if (value > 0x10FFFF)
            return 0;
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return static_cast<wchar_t>(value);
}

}  // namespace

XMLParser::~XMLParser()
{
    if (mFile)
        pak_fclose(mFile);
}

bool XMLParser::Fail(const std::wstring& text)
{
    mHasFailed = true;
    mErrorText = text;
    return false;
}

bool XMLParser::OpenFile(const std::string& fileName)
{
    if (mFile) {
        pak_fclose(mFile);
        mFile = nullptr;
    }
    mFile = pak_fopen(fileName.c_str(), "r");
    if (!mFile) {
        mLineNum = 0;
        std::wstring name(fileName.begin(), fileName.end());
        for (size_t i = 0; i < name.size(); ++i)
            name[i] = static_cast<unsigned char>(fileName[i]);
        return Fail(L"Unable to open file " + name);
    }
    pak_fseek(mFile, 0, SEEK_END);
    const int length = pak_ftell(mFile);
    pak_fseek(mFile, 0, SEEK_SET);

    // The byte-order mark decides the reader; the reader itself consumes it.
    mReader = Reader::Bytes;
    if (length >= 2) {
        int b1 = pak_fgetc(mFile), b2 = pak_fgetc(mFile);
        if ((b1 == 0xFF && b2 == 0xFE) || (b1 == 0xFE && b2 == 0xFF))
            mReader = Reader::Utf16;
        pak_fseek(mFile, 0, SEEK_SET);
    }
    if (mReader == Reader::Bytes && length >= 3) {
        int b1 = pak_fgetc(mFile), b2 = pak_fgetc(mFile), b3 = pak_fgetc(mFile);
        if (b1 == 0xEF && b2 == 0xBB && b3 == 0xBF)
            mReader = Reader::Utf8;
        pak_fseek(mFile, 0, SEEK_SET);
    }

    mFileName = fileName;
    mSection.clear();
    mErrorText.clear();
    mLineNum = 1;
    mHasFailed = false;
    mFirstChar = true;
    mByteSwap = false;
    return true;
}

bool XMLParser::ReadByteChar(wchar_t* c)
{
    int b = pak_fgetc(mFile);
    if (b < 0)
        return false;
    *c = static_cast<wchar_t>(b);
    return true;
}

bool XMLParser::ReadUnit(std::uint16_t* unit)
{
    unsigned char b[2];
    if (pak_fread(b, 1, 2, mFile) != 2)
        return false;
    *unit = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    if (mByteSwap)
        *unit = static_cast<std::uint16_t>((*unit >> 8) | (*unit << 8));
    return true;
}

bool XMLParser::ReadUtf16Char(wchar_t* c)
{
    std::uint16_t unit;
    if (!ReadUnit(&unit))
        return false;
    if (mFirstChar) {
        mFirstChar = false;
        if (unit == 0xFEFF || unit == 0xFFFE) {
            mByteSwap = unit == 0xFFFE;
            if (!ReadUnit(&unit))
                return false;
        }
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        std::uint16_t trail;
        if (!ReadUnit(&trail) || trail < 0xDC00 || trail > 0xDFFF)
            return false;
        // The pair is kept whole as one character.
        *c = static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00));
        return true;
    }
    *c = static_cast<wchar_t>(unit);
    return true;
}

bool XMLParser::ReadUtf8Char(wchar_t* c, bool* error)
{
    for (;;) {
        *error = true;
        int b = pak_fgetc(mFile);
        if (b < 0) {
            *error = false;
            return false;
        }
        std::uint32_t value;
        int follow;
        if (b < 0x80) {
            value = static_cast<std::uint32_t>(b);
            follow = 0;
        } else if ((b & 0xE0) == 0xC0) {
            value = b & 0x1F;
            follow = 1;
        } else if ((b & 0xF0) == 0xE0) {
            value = b & 0x0F;
            follow = 2;
        } else if ((b & 0xF8) == 0xF0) {
            value = b & 0x07;
            follow = 3;
        } else if ((b & 0xFC) == 0xF8) {
            value = b & 0x03;
            follow = 4;
        } else {
            return false;
        }
        for (int i = 0; i < follow; ++i) {
            int n = pak_fgetc(mFile);
            if (n < 0 || (n & 0xC0) != 0x80)
                return false;
            // Forms longer than their value needs.
            if (i == 0 && ((follow == 1 && b < 0xC2) || (follow == 2 && b == 0xE0 && n < 0xA0) ||
                           (follow == 3 && b == 0xF0 && n < 0x90) || (follow == 4 && b == 0xF8 && n < 0x88)))
                return false;
            value = (value << 6) | static_cast<std::uint32_t>(n & 0x3F);
        }
        if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF || value > 0x10FFFF)
            return false;
        const bool first = mFirstChar;
        mFirstChar = false;
        *error = false;
        if (value == 0xFEFF && first)
            continue;
        *c = static_cast<wchar_t>(value);
        return true;
    }
}

bool XMLParser::GetChar(wchar_t* c, bool* error)
{
    *error = false;
    if (!mPushedBack.empty()) {
        *c = mPushedBack.back();
        mPushedBack.pop_back();
    } else if (!mFile) {
        return false;
    } else {
        bool ok = false;
        switch (mReader) {
        case Reader::Bytes: ok = ReadByteChar(c); break;
        case Reader::Windows1251:
            ok = ReadByteChar(c);
            if (ok)
                *c = velto::windows1251_to_char(static_cast<unsigned char>(*c));
            break;
        case Reader::Utf16: ok = ReadUtf16Char(c); break;
        case Reader::Utf8: ok = ReadUtf8Char(c, error); break;
        }
        if (!ok)
            return false;
    }
    if (*c == L'\n')
        ++mLineNum;
    return true;
}

std::wstring XMLDecodeString(const std::wstring& text)
{
    static const struct {
        const wchar_t* name;
        wchar_t c;
    } entities[] = {{L"lt", L'<'}, {L"amp", L'&'}, {L"gt", L'>'}, {L"quot", L'"'}, {L"apos", L'\''},
                    {L"nbsp", L' '}, {L"cr", L'\n'}};
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        size_t semi;
        if (text[i] != L'&' || (semi = text.find(L';', i + 1)) == std::wstring::npos) {
            out += text[i];
            continue;
        }
        const std::wstring name = text.substr(i + 1, semi - i - 1);
        wchar_t c = NumericReference(name);
        if (c == 0)
            c = L'&';
        for (const auto& e : entities)
            if (name == e.name)
                c = e.c;
        out += c;
        i = semi;
    }
    return out;
}

void XMLParser::FollowDeclaration(const XMLElement& instruction)
{
    // Only a byte-read file can be in a code page; the declaration is plain ASCII.
    if (mReader != Reader::Bytes || instruction.mValue != L"xml")
        return;
    std::string text;
    for (wchar_t c : instruction.mInstruction)
        text += c < 0x80 ? static_cast<char>(c) : '?';
    if (velto::is_windows1251_name(velto::declared_encoding(text)))
        mReader = Reader::Windows1251;
}

bool XMLParser::NextElement(XMLElement* element)
{
    using E = XMLElement;
    for (;;) {
        element->mType = E::TYPE_NONE;
        element->mSection = mSection;
        element->mValue.clear();
        element->mInstruction.clear();
        element->mAttributes.clear();
        element->mAttributeList.clear();

        bool inQuotes = false, quoteClosed = false, spacePending = false;
        bool attrNameStarted = false, inAttrValue = false;
        // Whether the value's last character stood inside double quotes: a quoted value is
        // data to its closing quote, so its final "/" does not close the element.
        bool valueEndsQuoted = false;
        std::wstring attrName, attrValue, lastAttrName;

        auto completeAttribute = [&] {
            SetAttribute(element, XMLDecodeString(attrName), XMLDecodeString(attrValue));
            attrName.clear();
            attrValue.clear();
            inAttrValue = false;
            valueEndsQuoted = false;
        };

        bool finished = false;
        while (!finished) {
            wchar_t c;
            bool malformed;
            if (!GetChar(&c, &malformed)) {
                if (malformed)
                    Fail(L"Illegal Character");
                if (element->mType != E::TYPE_NONE)
                    Fail(L"Unexpected End of File");
                return false;
            }
            int& kind = element->mType;

            if (kind == E::TYPE_COMMENT) {
                std::wstring& text = element->mInstruction;
                text += c;
                if (c == L'>' && text.size() >= 3 && text[text.size() - 2] == L'-' && text[text.size() - 3] == L'-') {
                    text.resize(text.size() - 3);
                    finished = true;
                }
                continue;
            }
            if (kind == E::TYPE_INSTRUCTION) {
                std::wstring& text = element->mInstruction.empty() && !std::iswspace(static_cast<wint_t>(c))
                                         ? element->mValue
                                         : element->mInstruction;
                text += c;
                if (c == L'>' && text.size() >= 2 && text[text.size() - 2] == L'?') {
                    text.resize(text.size() - 2);
                    finished = true;
                    FollowDeclaration(*element);
                }
                continue;
            }

            bool ordinary = false;
            if (c == L'"') {
                inQuotes = !inQuotes;
                if (!inQuotes)
                    quoteClosed = true;
                ordinary = kind == E::TYPE_NONE || kind == E::TYPE_ELEMENT;
            } else if (inQuotes) {
                ordinary = true;
            } else if (c == L'<') {
                if (kind == E::TYPE_ELEMENT) {
                    mPushedBack.push_back(L'<');
                    finished = true;
                } else if (kind == E::TYPE_NONE) {
                    kind = E::TYPE_START;
                } else {
                    return Fail(L"Unexpected '<'");
                }
            } else if (c == L'>') {
                if (kind == E::TYPE_START) {
                    quoteClosed = false;
                    bool selfClosing = false;
                    if (attrName == L"/") {
                        selfClosing = true;
                    } else {
                        bool completedHere = false, slashQuoted = false;
                        if (!attrName.empty()) {
                            lastAttrName = XMLDecodeString(attrName);
                            slashQuoted = valueEndsQuoted;
                            completeAttribute();
                            completedHere = true;
                        }
                        if (!lastAttrName.empty() && !slashQuoted) {
                            const std::wstring v = element->mAttributes[lastAttrName];
                            if (!v.empty() && v.back() == L'/') {
                                SetAttribute(element, lastAttrName, XMLDecodeString(v.substr(0, v.size() - 1)));
                                selfClosing = true;
                            }
                        }
                        if (!completedHere && !element->mValue.empty() && element->mValue.back() == L'/') {
                            element->mValue.pop_back();
                            selfClosing = true;
                        }
                    }
                    if (selfClosing) {
                        const std::wstring closing = L"</" + element->mValue + L">";
                        for (auto it = closing.rbegin(); it != closing.rend(); ++it)
                            mPushedBack.push_back(*it);
                        attrName.clear();
                    }
                    if (!mSection.empty())
                        mSection += L'/';
                    mSection += element->mValue;
                    finished = true;
                } else if (kind == E::TYPE_END) {
                    size_t slash = mSection.rfind(L'/');
                    if (slash == std::wstring::npos && mSection.empty())
                        return Fail(L"Unexpected End");
                    const std::wstring open = slash == std::wstring::npos ? mSection : mSection.substr(slash + 1);
                    if (open != element->mValue)
                        return Fail(L"End '" + element->mValue + L"' Doesn't Match Start '" + open + L"'");
                    mSection.erase(slash == std::wstring::npos ? 0 : slash);
                    finished = true;
                } else {
                    return Fail(L"Unexpected '>'");
                }
            } else if (c == L'/' && kind == E::TYPE_START && element->mValue.empty()) {
                kind = E::TYPE_END;
            } else if (c == L'?' && kind == E::TYPE_START && element->mValue.empty()) {
                kind = E::TYPE_INSTRUCTION;
            } else if (std::iswspace(static_cast<wint_t>(c))) {
                if (!element->mValue.empty())
                    spacePending = true;
            } else if (c <= 0x20) {
                return Fail(L"Illegal Character");
            } else {
                ordinary = true;
            }
            if (!ordinary)
                continue;

            if (kind == E::TYPE_NONE)
                kind = E::TYPE_ELEMENT;
            if (kind == E::TYPE_ELEMENT || kind == E::TYPE_END) {
                if (spacePending) {
                    element->mValue += L' ';
                    spacePending = false;
                }
                element->mValue += c;
            } else if (kind == E::TYPE_START) {
                if (spacePending) {
                    if (!attrNameStarted) {
                        attrNameStarted = true;
                        inAttrValue = false;
                    } else if (!inAttrValue) {
                        if (c != L'=') {
                            completeAttribute();
                            lastAttrName.clear();
                        }
                    } else if (!attrValue.empty() || quoteClosed) {
                        completeAttribute();
                        lastAttrName.clear();
                    }
                    spacePending = false;
                }
                if (!attrNameStarted) {
                    element->mValue += c;
                    // "<!--" opens a comment whatever follows it.
                    if (element->mValue == L"!--")
                        kind = E::TYPE_COMMENT;
                } else if (c == L'=' && !inQuotes) {
                    inAttrValue = true;
                    quoteClosed = false;
                } else if (inAttrValue) {
                    attrValue += c;
                    valueEndsQuoted = inQuotes;
                } else
                    attrName += c;
            }
        }

        if (!attrName.empty())
            completeAttribute();
        element->mValue = XMLDecodeString(element->mValue);
        if (element->mType != E::TYPE_COMMENT)
            return true;
    }
}

}  // namespace Kit
