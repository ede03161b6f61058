#pragma once
// The kinds of input event a control can ask for, without input data. A control receives every
// event as a const events::Event and tells the kinds apart by their run-time type; the concrete
// events with their data are in cursor_events.h and keyboard_events.h.
//
// Consumption: a dispatch asks every eligible control in turn; the first that handles the event
// is recorded in it, and the controls asked after it see the event consumed.
namespace velto::kit::events {

class Event {
public:
    Event() = default;
    explicit Event(const void* consumer) : consumer_(consumer) {}
    virtual ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The control that consumed the event in this dispatch (any pointer fits), null while none
    // did.
    const void* is_consumed() const { return consumer_; }
    // The dispatcher records the consumer through the const event it hands around.
    void set_consumed(const void* consumer) const { consumer_ = consumer; }

private:
    mutable const void* consumer_ = nullptr;
};

// Every pointer event.
class CursorEvent : public Event {
public:
    using Event::Event;
};

// Every keyboard event.
class KeyboardEvent : public Event {
public:
    using Event::Event;
};

// Activation of a control, for controls that want to be told; nothing sends these yet. The
// value is the sender's to define.
class ActivatedEvent : public Event {
public:
    explicit ActivatedEvent(int value) : value_(value) {}
    int value() const { return value_; }

private:
    int value_;
};

class CursorActivatedEvent : public ActivatedEvent {
public:
    using ActivatedEvent::ActivatedEvent;
};

class KeyboardActivatedEvent : public ActivatedEvent {
public:
    using ActivatedEvent::ActivatedEvent;
};

}  // namespace velto::kit::events
