#pragma once
// Reader of the description language: a file of commands, one per line or ";"-separated, each a
// run of tokens (words, numbers, quoted strings, parenthesised lists nested up to kMaxListDepth) whose
// first names the command. The base cuts the file into commands and tokenises them; a derived
// reader gives the commands their meaning in HandleCommand.
//   Define Big (1, 2 (3 4)) 'quoted text'   # "#" at a line start begins a comment
#include "kit/resources/data_element.h"

#include <map>
#include <string>
#include <vector>

namespace Kit {

class DescParserW {
public:
    enum { CMDSEP_SEMICOLON = 1 };

    DescParserW() = default;
    // Empties the definitions without deleting them: they belong to the derived reader.
    virtual ~DescParserW();
    DescParserW(const DescParserW&) = delete;
    DescParserW& operator=(const DescParserW&) = delete;

    // Stores the text as the error and returns false.
    virtual bool Error(const std::wstring& text);
    // The definition of a name (case-blind), or null.
    virtual DataElement* Dereference(const std::wstring& name);
    virtual bool HandleCommand(const ListDataElement& params) = 0;

    // Reads and runs the whole file (UTF-16 with its mark, else one byte per character).
    // False when it cannot be opened (empty error) or when a command failed (error set).
    bool LoadDescriptor(const std::string& fileName);
    bool ExecuteCommandLine(const std::wstring& line);
    // Tokenises from *position (0 without one) into the list; a nested call ends at ")".
    bool TokenizeList(const std::wstring& text, ListDataElement* list, bool nested, int* position = nullptr);
    // A number or a quoted string: starts with a digit, "-", "+", "'" or a double quote.
    static bool IsLiteralToken(const std::wstring& token);

    // Text quoted with ' or ": the quotes dropped, each doubled quote kept once. Other text as is.
    static std::wstring Unquote(const std::wstring& text);
    // A single element's text; a list as "(a, b, ...)".
    static std::wstring DataElementToString(const DataElement* element);
    // Resolves the source list into the destination: quoted tokens unquoted, numbers kept,
    // names replaced by copies of their values, nested lists resolved the same way.
    bool ParseDataList(const ListDataElement* source, ListDataElement* dest);
    // A single token, unquoted, or the unquoted single value it names.
    bool DataToString(const DataElement* element, std::wstring* out);
    // A list resolved, or the list value a single token names.
    bool DataToList(const DataElement* element, ListDataElement* dest);
    // A resolved list of single tokens, as texts, whole numbers or decimal fractions.
    bool DataToStringVector(const DataElement* element, std::vector<std::wstring>* out);
    bool DataToIntVector(const DataElement* element, std::vector<int>* out);
    bool DataToDoubleVector(const DataElement* element, std::vector<double>* out);

    // Deepest nesting of lists a command may have, resolved names included: every level is a
    // recursion of the reader, so a damaged file must not be able to ask for thousands.
    static constexpr int kMaxListDepth = 100;

    int mCmdSep = CMDSEP_SEMICOLON;
    std::wstring mError;
    int mCurrentLineNum = 0;  // line on which the current command began; 0 outside a file
    std::wstring mCurrentLine;
    std::map<std::wstring, DataElement*> mDefineMap;  // by upper-case name

private:
    bool ParseDataList(const ListDataElement* source, ListDataElement* dest, int depth);

    int mListDepth = 0;  // lists the tokeniser is inside
};

}  // namespace Kit
