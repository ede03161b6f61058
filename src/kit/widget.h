#pragma once
// The base of every element of the widget tree, as far as the application object handles
// widgets: they are deleted through it.

namespace Kit {

class Widget {
public:
    virtual ~Widget() {}
};

}  // namespace Kit
