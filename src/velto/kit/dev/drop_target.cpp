/*
 * Connects OLE drag and drop on the application window to a list of DropArea objects. DropTarget
 * receives the OLE callbacks and forwards them to the manager's implementation, which reads the
 * dropped file names, converts screen points to client coordinates and passes enter, over, leave
 * and drop to an area that contains the point. The window is registered when an area is added
 * while a window exists, and unregistered when the last area is removed or the manager is
 * destroyed. One process-wide manager is created and destroyed explicitly, and this brackets OLE
 * initialisation.
 */
#include "velto/kit/dev/drop_target.h"

#include "kit/app/kit_app_base.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <list>

namespace velto::kit {

struct FileDropManager::_Impl_ {
    _Impl_() : target(new DropTarget(this)) {}

    // Once set_window has been called, that window is used, and null when it has been destroyed.
    // Otherwise the application's main window is used, when it exists.
    HWND window() const
    {
        if (window_set)
            return IsWindow(own_window) ? own_window : nullptr;
        return Kit::kit_app_instance && IsWindow(Kit::kit_app_instance->mHWnd) ? Kit::kit_app_instance->mHWnd : nullptr;
    }
    static bool inside(DropArea* area, int x, int y)
    {
        int left = 0, top = 0, width = 0, height = 0;
        area->position(left, top);
        area->dimensions(width, height);
        // Half-open bounds: a point on the right or bottom edge lies outside.
        return x >= left && x < left + width && y >= top && y < top + height;
    }
    // The files of the data object; false when it offers none.
    static bool read_files(IDataObject* data, DropFiles& files);
    bool client_point(POINTL screen, int& x, int& y) const;
    void enter(int x, int y, const DropFiles& list);
    void over(int x, int y);
    void drop(int x, int y);
    void leave();

    std::list<DropArea*> areas;
    boost::shared_ptr<DropTarget> target;
    bool accepting = false;
    // RevokeDragDrop is only called when this holds S_OK; -1 marks that no registration is in
    // place.
    HRESULT registration = -1;
    // remove_area clears this when that area goes.
    DropArea* current = nullptr;
    DropFiles files;
    // Set when a DragEnter data object offered files; cleared by DragLeave, and by a Drop that
    // offered files.
    bool dragging = false;
    HWND own_window = nullptr;
    bool window_set = false;
};

bool FileDropManager::_Impl_::read_files(IDataObject* data, DropFiles& files)
{
    if (!data)
        return false;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&format, &medium) != S_OK)
        return false;
    // An index of 0xFFFFFFFF asks DragQueryFile for the number of files rather than a name.
    const UINT count = DragQueryFileA(medium.hGlobal, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char name[260];
        DragQueryFileA(medium.hGlobal, i, name, sizeof name);
        files.emplace_back(name);
    }
    // The medium filled by GetData belongs to the caller and must be released here.
    ReleaseStgMedium(&medium);
    return true;
}

bool FileDropManager::_Impl_::client_point(POINTL screen, int& x, int& y) const
{
    WINDOWINFO info{};
    info.cbSize = sizeof info;
    if (!GetWindowInfo(window(), &info))
        return false;
    // Subtracting the client area's top-left corner from the screen point gives client
    // coordinates; this fails when no window is found.
    x = screen.x - info.rcClient.left;
    y = screen.y - info.rcClient.top;
    return true;
}

void FileDropManager::_Impl_::enter(int x, int y, const DropFiles& list)
{
    current = nullptr;
    // Keeps the file list, because the later over calls get no data object. Only the first area in
    // list order that contains the point and accepts a drop is entered.
    files = list;
    for (DropArea* area : areas)
        if (inside(area, x, y) && area->accepts_drop()) {
            current = area;
            area->on_drag_enter(x, y, files);
            return;
        }
}

void FileDropManager::_Impl_::over(int x, int y)
{
    // While the point stays in the same accepting area, the area only hears that it moved.
    // Otherwise the old area hears leave before another area is searched, so enter and leave come
    // in pairs.
    if (current && inside(current, x, y) && current->accepts_drop()) {
        current->on_drag_over(x, y);
        return;
    }
    if (current) {
        current->on_drag_leave();
        current = nullptr;
    }
    for (DropArea* area : areas)
        if (inside(area, x, y) && area->accepts_drop()) {
            current = area;
            area->on_drag_enter(x, y, files);
            return;
        }
    current = nullptr;
}

void FileDropManager::_Impl_::drop(int x, int y)
{
    // The area is chosen by position alone, in list order. It receives the file list kept since
    // entering, and that list is then cleared.
    const auto found = std::find_if(areas.begin(), areas.end(), [&](DropArea* area) { return inside(area, x, y); });
    current = found == areas.end() ? nullptr : *found;
    if (current && inside(current, x, y))
        current->on_drop(x, y, files);
    current = nullptr;
    files.clear();
}

void FileDropManager::_Impl_::leave()
{
    if (current)
        current->on_drag_leave();
    current = nullptr;
    files.clear();
}

HRESULT DropTarget::QueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    // Only IUnknown and IDropTarget are answered, with the GUIDs compared byte by byte.
    if (std::memcmp(&iid, &IID_IUnknown, sizeof iid) == 0 || std::memcmp(&iid, &IID_IDropTarget, sizeof iid) == 0) {
        *object = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT DropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD*)
{
    DropFiles list;
    const bool delivered = FileDropManager::_Impl_::read_files(data, list);
    int x = 0, y = 0;
    // The areas hear nothing when the data offers no files or when the point cannot be converted.
    if (!list.empty() && owner_->client_point(point, x, y))
        owner_->enter(x, y, list);
    if (delivered)
        owner_->dragging = true;
    return S_OK;
}

HRESULT DropTarget::DragOver(DWORD, POINTL point, DWORD*)
{
    int x = 0, y = 0;
    // A drag without files tells the areas nothing, here as on entering.
    if (owner_->dragging && owner_->client_point(point, x, y))
        owner_->over(x, y);
    // The window takes the focus on every move over it.
    SetFocus(owner_->window());
    return S_OK;
}

HRESULT DropTarget::DragLeave()
{
    owner_->leave();
    owner_->dragging = false;
    return S_OK;
}

HRESULT DropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD*)
{
    DropFiles list;
    const bool delivered = FileDropManager::_Impl_::read_files(data, list);
    int x = 0, y = 0;
    if (!list.empty() && owner_->client_point(point, x, y))
        owner_->drop(x, y);
    if (delivered)
        owner_->dragging = false;
    return S_OK;
}

FileDropManager::FileDropManager() : impl_(std::make_unique<_Impl_>()) {}

FileDropManager::~FileDropManager()
{
    if (impl_->accepting)
        if (HWND hwnd = impl_->window()) {
            DragAcceptFiles(hwnd, FALSE);
            // Nothing may call a destroyed target.
            if (impl_->registration == S_OK)
                RevokeDragDrop(hwnd);
        }
}

void FileDropManager::add_area(DropArea* area)
{
    _Impl_& s = *impl_;
    // Registration waits for the first area added while a window exists; an area added earlier
    // registers nothing until a later add.
    if (HWND hwnd = s.window(); hwnd && !s.accepting) {
        DragAcceptFiles(hwnd, TRUE);
        s.accepting = true;
        s.registration = RegisterDragDrop(hwnd, s.target.get());
    }
    s.areas.push_back(area);
}

void FileDropManager::remove_area(DropArea* area)
{
    _Impl_& s = *impl_;
    if (s.current == area)
        s.current = nullptr;
    const auto found = std::find(s.areas.begin(), s.areas.end(), area);
    if (found != s.areas.end())
        s.areas.erase(found);
    HWND hwnd = s.window();
    // The last area ends registration. Resetting accepting and registration lets a later add_area
    // register again.
    if (s.areas.empty() && s.accepting && hwnd) {
        DragAcceptFiles(hwnd, FALSE);
        s.accepting = false;
        if (s.registration == S_OK)
            RevokeDragDrop(hwnd);
        s.registration = -1;
    }
}

DropArea* FileDropManager::current_area() const { return impl_->current; }
bool FileDropManager::is_dragging() const { return impl_->dragging; }
// Tells the current area that it was left and drops the file list, but leaves the dragging flag as
// it is.
void FileDropManager::cancel_drag() { impl_->leave(); }

void FileDropManager::set_window(HWND hwnd)
{
    impl_->own_window = hwnd;
    impl_->window_set = true;
}

IDropTarget* FileDropManager::target() const { return impl_->target.get(); }

namespace {

// Not destroyed at exit, when the window layer it unregisters from may be gone: the application
// destroys it at shut-down.
FileDropManager* the_manager = nullptr;

}  // namespace

void create_drop_manager()
{
    if (the_manager)
        return;
    the_manager = new FileDropManager;
    // OLE starts after the manager exists and stops after it is deleted, so RevokeDragDrop in its
    // destructor runs while OLE is still initialised.
    OleInitialize(nullptr);
}

void destroy_drop_manager()
{
    if (!the_manager)
        return;
    delete the_manager;
    the_manager = nullptr;
    OleUninitialize();
}

FileDropManager* drop_manager() { return the_manager; }

}  // namespace velto::kit
