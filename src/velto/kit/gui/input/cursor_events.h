#pragma once
// Pointer events. Select is the left button, context the right one, open a double click. Every
// pointer event reports the last pointer position the input state holds (presses, releases and
// wheel turns do not move it).
#include "velto/kit/gui/input/basic_event.h"
#include "velto/kit/gui/input/events.h"
#include "velto/math/point2.h"

namespace velto::kit {

class CursorEvent : public events::CursorEvent, public BasicEvent {
public:
    explicit CursorEvent(const Input& input) : BasicEvent(input) {}

    // Application coordinates.
    math::Point2<int> get_position() const { return input().position(); }
};

// Left button pressed (a single click).
class SelectPressEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};

class SelectReleaseEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};

// Left double click; its first click already sent a SelectPressEvent.
class OpenEventA : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};

class MiddlePressEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};

class MiddleReleaseEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};

// Right button pressed, also as the first half of a right double click.
class ContextPressEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};

class ContextReleaseEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};

// Right double click, after its ContextPressEvent.
class ContextOpenEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};

class WheelEvent : public CursorEvent {
public:
    // One notch is +-120.
    WheelEvent(const Input& input, int delta) : CursorEvent(input), delta_(delta) {}
    int get_delta() const { return delta_; }

private:
    int delta_;
};

// The pointer moved by the offset from its previous position.
class PositionEvent : public CursorEvent {
public:
    PositionEvent(const Input& input, const math::Point2<int>& offset) : CursorEvent(input), offset_(offset) {}
    const math::Point2<int>& get_offset() const { return offset_; }

private:
    math::Point2<int> offset_;
};

}  // namespace velto::kit
