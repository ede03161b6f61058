// File drops on the application window reach the drop areas: the first area under the pointer
// that accepts drops is entered, left when the pointer moves on, and the drop goes to the first
// area under it with the files kept since the drag entered.
#include "velto/kit/dev/drop_target.h"

#include "platform/win32/windows/message_queue.h"
#include "platform/win32/windows/window_handle.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velto::kit;

namespace {

// Event log shared by every RecordingArea; SetUp clears it so each test compares only its own
// events.
std::vector<std::string> events;

// Drop area with a fixed rectangle that logs each callback as "name event x,y files".
class RecordingArea : public DropArea {
public:
    RecordingArea(std::string name, int x, int y, int w, int h, bool accepts = true)
        : name_(std::move(name)), x_(x), y_(y), w_(w), h_(h), accepts_(accepts)
    {}
    // The comma operator sets both outputs in one statement.
    void position(int& x, int& y) override { x = x_, y = y_; }
    void dimensions(int& w, int& h) override { w = w_, h = h_; }
    void on_drag_enter(int x, int y, const DropFiles& files) override
    {
        events.push_back(name_ + " enter" + at(x, y) + list(files));
    }
    void on_drag_over(int x, int y) override { events.push_back(name_ + " over" + at(x, y)); }
    void on_drag_leave() override { events.push_back(name_ + " leave"); }
    void on_drop(int x, int y, const DropFiles& files) override
    {
        events.push_back(name_ + " drop" + at(x, y) + list(files));
    }
    // A refusing area is never entered by drag motion, yet a drop on it still reaches it (see the
    // second test).
    bool accepts_drop() override { return accepts_; }

private:
    static std::string at(int x, int y) { return " " + std::to_string(x) + "," + std::to_string(y); }
    static std::string list(const DropFiles& files)
    {
        std::string text;
        for (const std::string& file : files)
            text += " " + file;
        return text;
    }
    std::string name_;
    int x_, y_, w_, h_;
    bool accepts_;
};

// The test window handles no messages itself.
LRESULT plain_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

class DropTargetTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Window classes are registered per process, so registration happens once for all tests; a
        // second RegisterClassW of the same class would return 0 and fail the assertion.
        static bool registered = false;
        if (!registered) {
            WNDCLASSW plain{};
            plain.lpfnWndProc = plain_proc;
            plain.lpszClassName = L"DropTestWindow";
            ASSERT_NE(RegisterClassW(&plain), 0);
            registered = true;
        }
        // A borderless popup at screen 100,50, 640 by 480; screen() converts client points for the
        // COM path.
        hwnd_ = CreateWindowExW(0, L"DropTestWindow", L"Drops", WS_POPUP, 100, 50, 640, 480, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(hwnd_, nullptr);
        // A fresh drop manager for each test, bound to the window before any area is added.
        create_drop_manager();
        drop_manager()->set_window(hwnd_);
        events.clear();
    }
    void TearDown() override
    {
        destroy_drop_manager();
        DestroyWindow(hwnd_);
        platform::clear_message_queue();
    }

    // SDL's events for the pointer at a client point and a drop of the files there.
    void pointer_at(int x, int y)
    {
        // Value-initialized so the event's unused union bytes are zero.
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        // SDL addresses events by window id, here the id of the SDL window tied to hwnd_.
        e.motion.windowID = SDL_GetWindowID(platform::sdl_window_of(hwnd_));
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    void drop_files(const std::vector<std::string>& files)
    {
        // Sends a drop the way SDL reports one: DROPBEGIN, one DROPFILE per file, then
        // DROPCOMPLETE.
        const Uint32 id = SDL_GetWindowID(platform::sdl_window_of(hwnd_));
        SDL_Event e{};
        e.drop.windowID = id;
        e.type = SDL_DROPBEGIN;
        push(e);
        for (const std::string& file : files) {
            e.type = SDL_DROPFILE;
            // Each file name is duplicated with SDL's allocator, as SDL does for the files it
            // reports.
            e.drop.file = SDL_strdup(file.c_str());
            push(e);
        }
        e.type = SDL_DROPCOMPLETE;
        // The complete event carries no file name.
        e.drop.file = nullptr;
        push(e);
    }
    // Every pushed event is followed by draining the thread's message queue before the next one is
    // sent.
    void push(SDL_Event e)
    {
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        pump();
    }
    static void pump()
    {
        MSG m;
        // Removes and dispatches pending messages until none is left, without waiting for new
        // ones.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
    }
    // Screen point of a client point.
    POINTL screen(int x, int y)
    {
        // For this borderless popup at 100,50, client point 50,50 becomes screen point 150,100.
        POINT p{x, y};
        ClientToScreen(hwnd_, &p);
        return POINTL{p.x, p.y};
    }

    HWND hwnd_ = nullptr;
};

TEST_F(DropTargetTest, ADropFromSdlEntersMovesOverAndDropsOnTheFirstAcceptingAreaUnderThePointer)
{
    RecordingArea first("first", 100, 100, 200, 200);
    RecordingArea second("second", 150, 150, 200, 200);
    drop_manager()->add_area(&first);
    drop_manager()->add_area(&second);
    // 160,170 lies in both first (100 to 300) and second (150 to 350); first was added earlier, so
    // it alone gets enter, over and drop.
    pointer_at(160, 170);
    drop_files({"/data/a.png", "/data/b.png"});
    EXPECT_EQ(events, (std::vector<std::string>{"first enter 160,170 /data/a.png /data/b.png", "first over 160,170",
                                                "first drop 160,170 /data/a.png /data/b.png"}));
    // After the drop no area is current and the drag has ended.
    EXPECT_EQ(drop_manager()->current_area(), nullptr);
    EXPECT_FALSE(drop_manager()->is_dragging());

    // Outside every area nothing hears of it.
    events.clear();
    // 10,10 lies outside both rectangles.
    pointer_at(10, 10);
    drop_files({"/data/c"});
    EXPECT_TRUE(events.empty());
}

// The shell's side of a drag: a data object with the files, released at the end.
struct DataObject {
    // A nullopt list makes a data object that carries no files.
    explicit DataObject(std::optional<std::vector<std::string>> files)
        : object(platform::create_file_data_object(std::move(files)))
    {}
    // Releases the reference returned at creation.
    ~DataObject() { object->Release(); }
    IDataObject* object;
};

TEST_F(DropTargetTest, MovingBetweenAreasLeavesTheOldAndEntersTheNewWithTheKeptFiles)
{
    RecordingArea a("a", 0, 0, 100, 100);
    RecordingArea b("b", 200, 0, 100, 100);
    RecordingArea refusing("refusing", 400, 0, 100, 100, false);
    drop_manager()->add_area(&a);
    drop_manager()->add_area(&b);
    drop_manager()->add_area(&refusing);
    // The IDropTarget is driven directly with screen coordinates, as the shell would drive it.
    IDropTarget* target = drop_manager()->target();
    DataObject files(std::vector<std::string>{"f1", "f2"});
    DWORD effect = DROPEFFECT_COPY;

    // 50,50 lies in a, which becomes current and receives the files.
    EXPECT_EQ(target->DragEnter(files.object, 0, screen(50, 50), &effect), S_OK);
    EXPECT_TRUE(drop_manager()->is_dragging());
    EXPECT_EQ(drop_manager()->current_area(), &a);
    target->DragOver(0, screen(60, 50), &effect);
    // 250,10 lies in b, so a gets leave before b gets enter with the files kept from DragEnter.
    target->DragOver(0, screen(250, 10), &effect);
    EXPECT_EQ(drop_manager()->current_area(), &b);
    // 450,10 lies only in the refusing area, so b is left and no area becomes current.
    target->DragOver(0, screen(450, 10), &effect);
    EXPECT_EQ(drop_manager()->current_area(), nullptr) << "the refusing area is never entered";
    // ... but a drop in it reaches it, with the files kept since the enter.
    EXPECT_EQ(target->Drop(files.object, 0, screen(450, 20), &effect), S_OK);
    EXPECT_FALSE(drop_manager()->is_dragging());
    EXPECT_EQ(events, (std::vector<std::string>{"a enter 50,50 f1 f2", "a over 60,50", "a leave",
                                                "b enter 250,10 f1 f2", "b leave", "refusing drop 450,20 f1 f2"}));
}

TEST_F(DropTargetTest, LeavingOrRemovingTheCurrentAreaEndsItsPartInTheDrag)
{
    RecordingArea a("a", 0, 0, 100, 100);
    // b covers a, so once a is removed the next DragOver finds b.
    RecordingArea b("b", 0, 0, 300, 300);
    drop_manager()->add_area(&a);
    drop_manager()->add_area(&b);
    IDropTarget* target = drop_manager()->target();
    DataObject files(std::vector<std::string>{"f"});
    DWORD effect = DROPEFFECT_COPY;

    target->DragEnter(files.object, 0, screen(10, 10), &effect);
    // Removing the current area clears it, and the expected list shows that a gets no leave.
    drop_manager()->remove_area(&a);
    EXPECT_EQ(drop_manager()->current_area(), nullptr);
    target->DragOver(0, screen(20, 20), &effect);
    EXPECT_EQ(drop_manager()->current_area(), &b);
    // DragLeave ends the drag and sends leave to the current area b.
    target->DragLeave();
    EXPECT_FALSE(drop_manager()->is_dragging());
    EXPECT_EQ(events, (std::vector<std::string>{"a enter 10,10 f", "b enter 20,20 f", "b leave"}));

    // A data object without files tells no area anything.
    events.clear();
    DataObject text(std::nullopt);
    // With no file list, no enter, over or drop reaches any area.
    target->DragEnter(text.object, 0, screen(10, 10), &effect);
    target->DragOver(0, screen(20, 20), &effect);
    target->Drop(text.object, 0, screen(20, 20), &effect);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(drop_manager()->is_dragging());
}

TEST_F(DropTargetTest, TheWindowTakesDropsOnlyWhileAreasAreRegistered)
{
    RecordingArea a("a", 0, 0, 640, 480);
    pointer_at(5, 5);
    // No area is registered yet, so "early" never appears in the events.
    drop_files({"early"});
    drop_manager()->add_area(&a);
    drop_files({"during"});
    drop_manager()->remove_area(&a);
    // Once the last area has been removed, "late" is not heard either.
    drop_files({"late"});
    // Registered again with the next area.
    drop_manager()->add_area(&a);
    drop_files({"again"});
    drop_manager()->remove_area(&a);
    EXPECT_EQ(events, (std::vector<std::string>{"a enter 5,5 during", "a over 5,5", "a drop 5,5 during",
                                                "a enter 5,5 again", "a over 5,5", "a drop 5,5 again"}));
    // The target is no longer registered: registering another succeeds.
    struct Other : IDropTarget {
        // Minimal target with fixed reference counts on the stack; it only needs to be
        // registrable.
        HRESULT QueryInterface(const GUID&, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
        HRESULT DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
        HRESULT DragLeave() override { return S_OK; }
        HRESULT Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
    } other;
    // RegisterDragDrop fails when a target is already registered for the window, so success shows
    // that the manager revoked its own when the last area left.
    EXPECT_EQ(RegisterDragDrop(hwnd_, &other), S_OK);
    // Revoked again so the window ends without a target.
    RevokeDragDrop(hwnd_);
}

TEST_F(DropTargetTest, TheTargetAnswersItsOwnInterfacesOnly)
{
    IDropTarget* target = drop_manager()->target();
    void* object = nullptr;
    EXPECT_EQ(target->QueryInterface(IID_IDropTarget, &object), S_OK);
    // The interface pointer handed out is the target itself.
    EXPECT_EQ(object, target);
    EXPECT_EQ(target->QueryInterface(IID_IUnknown, &object), S_OK);
    // An arbitrary GUID that is neither IID_IDropTarget nor IID_IUnknown.
    const GUID other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(target->QueryInterface(other, &object), E_NOINTERFACE);
    // A refused query sets the out pointer to null, although it still held the target before.
    EXPECT_EQ(object, nullptr);
}

}  // namespace
