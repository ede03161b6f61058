/*
 * Reads the description language and resolves its values. LoadDescriptor pulls characters through
 * DescReader, which detects a UTF-16 mark, and cuts them into commands at unquoted semicolons,
 * dropping carriage returns, leading blanks and "#" comment lines. ExecuteCommandLine has
 * TokenizeList build each command into a tree of single and list elements for the derived reader's
 * HandleCommand. The Data* helpers turn parameters into text, lists or numbers, looking names up
 * in mDefineMap through Dereference and copying their values. Both tokenising and resolving cap
 * list depth at kMaxListDepth and leave failure messages in mError.
 */
#include "kit/resources/desc_parser.h"

#include "kit/pak/pak_file.h"
#include "kit/util/string_util.h"

#include <algorithm>

namespace Kit {

DescParserW::~DescParserW() { mDefineMap.clear(); }

bool DescParserW::Error(const std::wstring& text)
{
    mError = text;
    return false;
}

DataElement* DescParserW::Dereference(const std::wstring& name)
{
    // The name is upper-cased, so definitions match only if stored under upper-case keys.
    auto it = mDefineMap.find(StringToUpper(name));
    return it == mDefineMap.end() ? nullptr : it->second;
}

bool DescParserW::IsLiteralToken(const std::wstring& token)
{
    if (token.empty())
        return false;
    wchar_t c = token[0];
    return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L'\'' || c == L'"';
}

namespace {

const wchar_t kNestedTooDeeply[] = L"List Nested Too Deeply";

// Levels of lists in an element: 0 for a single token. Stored elements are bounded by
// kMaxListDepth, so the recursion is too.
int NestingDepth(const DataElement* element)
{
    if (!element->mIsList)
        return 0;
    int deepest = 0;
    for (const DataElement* e : static_cast<const ListDataElement*>(element)->mElementVector)
        deepest = std::max(deepest, NestingDepth(e));
    return deepest + 1;
}

// Characters of a description file: UTF-16 (either order) after its mark, else bytes.
class DescReader {
public:
    explicit DescReader(PakFile* file) : mFile(file)
    {
        // FF FE or FE FF marks UTF-16, and FE FF also sets mSwap so each unit is byte-swapped. Any
        // other start, an empty file included, rewinds so those bytes are read as characters.
        int b1 = pak_fgetc(file);
        int b2 = b1 < 0 ? -1 : pak_fgetc(file);
        if ((b1 == 0xFF && b2 == 0xFE) || (b1 == 0xFE && b2 == 0xFF)) {
            mWide = true;
            mSwap = b1 == 0xFE;
        } else {
            pak_fseek(file, 0, SEEK_SET);
        }
    }
    bool Next(wchar_t* c)
    {
        if (!mWide) {
            int b = pak_fgetc(mFile);
            if (b < 0)
                return false;
            *c = static_cast<wchar_t>(b);
            return true;
        }
        std::uint16_t unit;
        if (!Unit(&unit))
            return false;
        // A lead surrogate joins a following trail: D83D then DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. A lead without a trail is returned alone, and the unit after it waits
        // in mPending.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            std::uint16_t trail;
            if (!Unit(&trail))
                return false;
            if (trail >= 0xDC00 && trail <= 0xDFFF) {
                *c = static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00));
                return true;
            }
            mPending = trail;
            mHasPending = true;
        }
        *c = static_cast<wchar_t>(unit);
        return true;
    }

private:
    bool Unit(std::uint16_t* unit)
    {
        if (mHasPending) {
            mHasPending = false;
            *unit = mPending;
            return true;
        }
        std::uint16_t u = pak_fgetwc(mFile);
        if (u == 0xFFFF)
            return false;
        *unit = mSwap ? static_cast<std::uint16_t>((u >> 8) | (u << 8)) : u;
        return true;
    }

    PakFile* mFile;
    bool mWide = false;
    bool mSwap = false;
    bool mHasPending = false;
    std::uint16_t mPending = 0;
};

}  // namespace

bool DescParserW::LoadDescriptor(const std::string& fileName)
{
    mError.clear();
    // An unopenable file returns false with mError empty, which tells it apart from a failing
    // command.
    mCurrentLineNum = 0;
    int lineCounter = 0;
    PakFile* file = pak_fopen(fileName.c_str(), "rb");
    if (!file)
        return false;
    DescReader reader(file);

    bool failed = false;
    bool atEnd = false;
    while (!atEnd && !failed) {
        bool inSingle = false, inDouble = false, escape = false, lineStart = true, comment = false;
        auto keep = [&](wchar_t c) {
            // The command's line is that of its first kept character: after two newlines
            // lineCounter is 2, giving 3.
            if (mCurrentLine.empty())
                mCurrentLineNum = lineCounter + 1;
            mCurrentLine += c;
        };
        auto keepOrdinary = [&](wchar_t c) {
            if (escape) {
                keep(L'\\');
                escape = false;
            }
            keep(c);
        };
        for (;;) {
            wchar_t c;
            if (!reader.Next(&c)) {
                atEnd = true;
                break;
            }
            if (c == L'\r')
                continue;
            if (c == L'\n')
                ++lineCounter;
            // "#" starts a comment only as the first non-blank character of a line, so "a # b"
            // keeps its "#".
            if (lineStart) {
                if (c == L' ' || c == L'\t' || c == L'\n')
                    continue;
                lineStart = false;
                if (c == L'#') {
                    comment = true;
                    continue;
                }
            }
            // A newline does not end a command but stays as a token separator, so without the
            // semicolon flag the whole file is one command. The newline closing a comment is
            // dropped.
            if (c == L'\n') {
                lineStart = true;
                if (comment)
                    comment = false;
                else
                    keepOrdinary(c);
                continue;
            }
            if (comment)
                continue;
            const bool quoted = inSingle || inDouble;
            // Inside quotes a backslash waits for the next character. A doubled backslash is kept
            // as two, and an escaped quote is kept as backslash and quote without closing the
            // string, so 'it\'s' stays one string. TokenizeList later drops one backslash of each
            // escape.
            if (c == L'\\' && quoted) {
                if (escape) {
                    keep(L'\\');
                    keep(L'\\');
                    escape = false;
                } else {
                    escape = true;
                }
                continue;
            }
            if ((c == L'\'' && !inDouble) || (c == L'"' && !inSingle)) {
                if (escape) {
                    keep(L'\\');
                    keep(c);
                    escape = false;
                } else {
                    (c == L'\'' ? inSingle : inDouble) = !(c == L'\'' ? inSingle : inDouble);
                    keep(c);
                }
                continue;
            }
            if (c == L';' && !quoted && (mCmdSep & CMDSEP_SEMICOLON))
                break;
            keepOrdinary(c);
        }
        if (!mCurrentLine.empty()) {
            // The first failing command stops reading; its message stays in mError.
            if (!ExecuteCommandLine(mCurrentLine))
                failed = true;
            mCurrentLine.clear();
        }
    }
    mCurrentLine.clear();
    mCurrentLineNum = 0;
    pak_fclose(file);
    return !failed;
}

bool DescParserW::TokenizeList(const std::wstring& text, ListDataElement* list, bool nested, int* position)
{
    int start = 0;
    // A nested call shares the caller's position, so after a sublist's ")" the outer loop resumes
    // just past it.
    int& pos = position ? *position : start;
    bool inSingle = false, inDouble = false, escape = false;
    SingleDataElementW* current = nullptr;
    auto append = [&](wchar_t c) {
        if (!current) {
            current = new SingleDataElementW;
            list->mElementVector.push_back(current);
        }
        current->mString += c;
    };

    while (pos < static_cast<int>(text.size())) {
        const wchar_t c = text[static_cast<size_t>(pos++)];
        // A backslash adds the next character literally, so an escaped quote never toggles quote
        // state. Quotes stay in the token for ParseDataList.
        if (escape) {
            escape = false;
            append(c);
        } else if (c == L'\'' && !inDouble) {
            inSingle = !inSingle;
            append(c);
        } else if (c == L'"' && !inSingle) {
            inDouble = !inDouble;
            append(c);
        } else if (c == L'\\') {
            escape = true;
        } else if (inSingle || inDouble) {
            append(c);
        } else if (c == L')') {
            if (nested)
                return true;
            return Error(L"Unexpected List End");
        } else if (c == L'(') {
            // A "(" must follow a separator: "a(b)" fails, while "a (b)" gives a and then a
            // sublist.
            if (current)
                return Error(L"Unexpected List Start");
            if (mListDepth >= kMaxListDepth)
                return Error(kNestedTooDeeply);
            auto* sub = new ListDataElement;
            list->mElementVector.push_back(sub);
            ++mListDepth;
            const bool ok = TokenizeList(text, sub, true, &pos);
            --mListDepth;
            if (!ok)
                return false;
        } else if (c == L' ' || c == L'\t' || c == L'\n' || c == L',') {
            // Runs of spaces, tabs, newlines or commas make no empty tokens. Example: "Define X
            // (1, 2)" gives Define, X and a list of 1 and 2.
            current = nullptr;
        } else {
            append(c);
        }
    }
    if (inSingle)
        return Error(L"Unterminated Single Quotes");
    if (inDouble)
        return Error(L"Unterminated Double Quotes");
    if (nested)
        return Error(L"Unterminated List");
    return true;
}

bool DescParserW::ExecuteCommandLine(const std::wstring& line)
{
    // The tree is freed on return, so HandleCommand must duplicate any element it keeps.
    ListDataElement params;
    if (!TokenizeList(line, &params, false, nullptr))
        return false;
    if (params.mElementVector.empty())
        return true;
    if (params.mElementVector[0]->mIsList)
        return Error(L"Missing Command");
    return HandleCommand(params);
}

}  // namespace Kit

namespace Kit {

std::wstring DescParserW::Unquote(const std::wstring& text)
{
    if (text.empty() || (text[0] != L'\'' && text[0] != L'"'))
        return text;
    const wchar_t quote = text[0];
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != quote) {
            out += text[i++];
            continue;
        }
        // Each run of n quotes becomes n - 1: 'it''s' gives it's, since the opening and closing
        // runs give none and the doubled one gives one.
        size_t run = 0;
        while (i < text.size() && text[i] == quote) {
            ++run;
            ++i;
        }
        out.append(run - 1, quote);
    }
    return out;
}

std::wstring DescParserW::DataElementToString(const DataElement* element)
{
    if (!element->mIsList)
        return static_cast<const SingleDataElementW*>(element)->mString;
    // No quoting is added: a, then a sublist of b and c, prints as (a, (b, c)).
    std::wstring out = L"(";
    const auto& elements = static_cast<const ListDataElement*>(element)->mElementVector;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0)
            out += L", ";
        out += DataElementToString(elements[i]);
    }
    return out + L")";
}

bool DescParserW::ParseDataList(const ListDataElement* source, ListDataElement* dest)
{
    return ParseDataList(source, dest, 1);
}

bool DescParserW::ParseDataList(const ListDataElement* source, ListDataElement* dest, int depth)
{
    dest->Clear();
    // Example: at depth 99 a name whose value nests 2 levels gives 101 and fails below; a single
    // value adds 0.
    if (depth > kMaxListDepth)
        return Error(kNestedTooDeeply);
    for (const DataElement* e : source->mElementVector) {
        if (e->mIsList) {
            auto* sub = new ListDataElement;
            dest->mElementVector.push_back(sub);
            if (!ParseDataList(static_cast<const ListDataElement*>(e), sub, depth + 1))
                return false;
            continue;
        }
        const std::wstring& token = static_cast<const SingleDataElementW*>(e)->mString;
        if (token.empty())
            continue;
        const wchar_t c = token[0];
        if (c == L'\'' || c == L'"') {
            dest->mElementVector.push_back(new SingleDataElementW(Unquote(token)));
        } else if ((c >= L'0' && c <= L'9') || c == L'-' || c == L'+') {
            dest->mElementVector.push_back(new SingleDataElementW(token));
        } else {
            DataElement* value = Dereference(token);
            if (!value)
                return Error(L"Unable to Dereference \"" + token + L"\"");
            // Names defined from names nest one level deeper each time.
            if (depth + NestingDepth(value) > kMaxListDepth)
                return Error(kNestedTooDeeply);
            // The value is copied as stored, without resolving names inside it again.
            dest->mElementVector.push_back(value->Duplicate());
        }
    }
    return true;
}

bool DescParserW::DataToString(const DataElement* element, std::wstring* out)
{
    out->clear();
    if (element->mIsList)
        return false;
    const std::wstring& token = static_cast<const SingleDataElementW*>(element)->mString;
    // A name with a single value gives it unquoted, and a name with a list value fails with out
    // empty. An undefined word is unquoted itself, so it comes back as its own text without an
    // error.
    if (const DataElement* value = Dereference(token)) {
        if (value->mIsList)
            return false;
        *out = Unquote(static_cast<const SingleDataElementW*>(value)->mString);
        return true;
    }
    *out = Unquote(token);
    return true;
}

bool DescParserW::DataToList(const DataElement* element, ListDataElement* dest)
{
    if (element->mIsList)
        return ParseDataList(static_cast<const ListDataElement*>(element), dest);
    const DataElement* value = Dereference(static_cast<const SingleDataElementW*>(element)->mString);
    if (!value || !value->mIsList)
        return false;
    dest->CopyFrom(*static_cast<const ListDataElement*>(value));
    return true;
}

bool DescParserW::DataToStringVector(const DataElement* element, std::vector<std::wstring>* out)
{
    out->clear();
    ListDataElement resolved;
    const ListDataElement* list = &resolved;
    if (!element->mIsList) {
        const std::wstring& token = static_cast<const SingleDataElementW*>(element)->mString;
        const DataElement* value = Dereference(token);
        if (!value)
            return Error(L"Unable to Dereference \"" + token + L"\"");
        if (!value->mIsList)
            return false;
        list = static_cast<const ListDataElement*>(value);
    } else if (!ParseDataList(static_cast<const ListDataElement*>(element), &resolved)) {
        return false;
    }
    for (const DataElement* e : list->mElementVector) {
        // Any sublist fails the call and empties the output. A named list's strings come as
        // stored, not unquoted.
        if (e->mIsList) {
            out->clear();
            return false;
        }
        out->push_back(static_cast<const SingleDataElementW*>(e)->mString);
    }
    return true;
}

namespace {

template <class T, class Convert>
bool ConvertStrings(DescParserW& parser, const DataElement* element, std::vector<T>* out, Convert convert)
{
    // On a failed conversion the output keeps the values converted before it.
    out->clear();
    std::vector<std::wstring> strings;
    if (!parser.DataToStringVector(element, &strings))
        return false;
    for (const std::wstring& s : strings) {
        T value;
        if (!convert(s, &value))
            return false;
        out->push_back(value);
    }
    return true;
}

}  // namespace

bool DescParserW::DataToIntVector(const DataElement* element, std::vector<int>* out)
{
    return ConvertStrings(*this, element, out, [](const std::wstring& s, int* v) { return WideStringToInt(s, v); });
}

bool DescParserW::DataToDoubleVector(const DataElement* element, std::vector<double>* out)
{
    return ConvertStrings(*this, element, out,
                          [](const std::wstring& s, double* v) { return WideStringToDouble(s, v); });
}

}  // namespace Kit
