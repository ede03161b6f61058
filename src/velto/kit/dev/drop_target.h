#pragma once
// Files dropped on the application window, handed to rectangular drop areas inside it. One
// process-wide FileDropManager registers its DropTarget for the window while at least one area is
// registered, turns screen points into client points and tells the first registered area under
// the pointer that accepts drops of the drag entering, moving over and leaving it; a drop goes to
// the first area under the pointer with the files kept since the drag entered. Areas are not
// owned. Main thread only.
//
//   create_drop_manager();
//   drop_manager()->add_area(&my_area);   // my_area implements DropArea
#include "platform/win32/shell/drag_drop.h"

#include <memory>
#include <string>
#include <vector>

namespace velto::kit {

using DropFiles = std::vector<std::string>;

// A rectangle of the window's client area that takes dropped files.
class DropArea {
public:
    virtual ~DropArea() = default;
    virtual void position(int& x, int& y) = 0;
    virtual void dimensions(int& width, int& height) = 0;
    virtual void on_drag_enter(int x, int y, const DropFiles& files) = 0;
    virtual void on_drag_over(int x, int y) = 0;
    virtual void on_drag_leave() = 0;
    virtual void on_drop(int x, int y, const DropFiles& files) = 0;
    virtual bool accepts_drop() = 0;
};

class FileDropManager {
public:
    FileDropManager();
    ~FileDropManager();
    FileDropManager(const FileDropManager&) = delete;
    FileDropManager& operator=(const FileDropManager&) = delete;

    // The window is registered for drops with the first area and revoked with the last.
    void add_area(DropArea* area);
    void remove_area(DropArea* area);
    DropArea* current_area() const;
    bool is_dragging() const;
    // The current area hears that the drag left; the kept files are dropped.
    void cancel_drag();
    // The window drops arrive at: the application's main window unless set here.
    void set_window(HWND hwnd);
    // The target registered for the window.
    IDropTarget* target() const;

    struct _Impl_;

private:
    std::unique_ptr<_Impl_> impl_;
};

// The OLE side: it reads the dropped files and passes the drag on to the manager.
class DropTarget : public IDropTarget {
public:
    explicit DropTarget(FileDropManager::_Impl_* owner) : owner_(owner) {}
    ~DropTarget() override = default;

    HRESULT QueryInterface(const GUID& iid, void** object) override;
    // Not counted: the manager owns the target.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT DragEnter(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD key_state, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) override;

private:
    FileDropManager::_Impl_* owner_;
};

// The one manager: built with OLE set up, destroyed with the window no longer accepting files.
void create_drop_manager();
void destroy_drop_manager();
FileDropManager* drop_manager();

}  // namespace velto::kit
