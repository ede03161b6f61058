#pragma once
// The application's cursor kind, set from a widget: 0 arrow, 1 hand, 2 dragging, 3 text.
#include "kit/app/kit_app_base.h"
#include "kit/widgets/widget_manager.h"

namespace Kit {

// Nothing while the widget is outside a manager of an application.
inline void SetAppCursorKind(WidgetManager* manager, int kind)
{
    if (manager && manager->mApp)
        manager->mApp->SetCursorKind(kind);
}

}  // namespace Kit
