#pragma once
// The class-wide table through which the skinned widgets of one class receive the framework's
// listener calls: every widget of the class is filed under an id of its own and shares one
// listener object, which finds the widget again by the id the framework passes. Ids start at 1
// and are never handed out twice, so a call for a widget already destroyed finds nothing.
#include "kit/widgets/widget_container.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace velto::kit {

template <class Widget, class Listener>
class WidgetRegistry {
public:
    // The table of the class, made at its first use and destroyed at exit.
    static WidgetRegistry& instance()
    {
        static WidgetRegistry registry;
        return registry;
    }

    WidgetRegistry(const WidgetRegistry&) = delete;
    WidgetRegistry& operator=(const WidgetRegistry&) = delete;

    // Files the widget under the next id and returns the id.
    int add(Widget* widget)
    {
        entries_[++last_id_] = widget;
        return last_id_;
    }
    void remove(int id) { entries_.erase(id); }
    // The widget filed under the id, or null.
    Widget* find(int id) const
    {
        const auto found = entries_.find(id);
        return found == entries_.end() ? nullptr : found->second;
    }
    Listener* listener() const { return listener_.get(); }

private:
    WidgetRegistry() : listener_(std::make_unique<Listener>()) {}

    std::map<int, Widget*> entries_;
    std::unique_ptr<Listener> listener_;
    int last_id_ = 0;
};

// The common part of a registered widget's private state: its skin path and its place. Destroyed
// (also when the widget's construction fails) it takes the widget out of the registry, then out
// of its parent.
template <class Widget, class Listener>
struct RegisteredWidget {
    RegisteredWidget(std::string path, Kit::WidgetContainer* parent_, Widget* owner_)
        : skin_path(std::move(path)), parent(parent_), owner(owner_)
    {}
    ~RegisteredWidget()
    {
        WidgetRegistry<Widget, Listener>::instance().remove(owner->mId);
        if (parent)
            parent->RemoveWidget(owner);
    }
    RegisteredWidget(const RegisteredWidget&) = delete;
    RegisteredWidget& operator=(const RegisteredWidget&) = delete;

    std::string skin_path;
    Kit::WidgetContainer* parent;
    Widget* owner;
};

}  // namespace velto::kit
