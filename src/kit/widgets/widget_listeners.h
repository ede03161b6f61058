#pragma once
// Receivers of the edit, scroll bar, list and slider widgets' events, each called with the
// widget's id.
#include <string>

namespace Kit {

class EditListener {
public:
    virtual ~EditListener() {}
    // Enter was pressed.
    virtual void EditTextEntered(int id, const std::wstring& text) { (void)id, (void)text; }
    // Permissions asked before a key, a character or a changed text is taken; all by default.
    virtual bool AllowEditKey(int id, int key) { return (void)id, (void)key, true; }
    virtual bool AllowEditChar(int id, wchar_t c) { return (void)id, (void)c, true; }
    virtual bool AllowEditText(int id, const std::wstring& text) { return (void)id, (void)text, true; }
};

class ScrollListener {
public:
    virtual ~ScrollListener() {}
    virtual void ScrollPositionChanged(int id, double position) = 0;
};

class ListListener {
public:
    virtual ~ListListener() {}
    virtual void ListItemClicked(int id, int index, int clickCount) { (void)id, (void)index, (void)clickCount; }
    // The list left the widget manager.
    virtual void ListRemoved(int id) { (void)id; }
    virtual void ListHiliteChanged(int id, int oldIndex, int newIndex) { (void)id, (void)oldIndex, (void)newIndex; }
};

class SliderListener {
public:
    virtual ~SliderListener() {}
    virtual void SliderValueChanged(int id, double value) = 0;
};

}  // namespace Kit
