// Drops reported by SDL reach the drop target registered for the window as a whole OLE drag at
// the cursor, with the files readable through the data object.
#include "platform/win32/shell/drag_drop.h"

#include "platform/win32/window_fixture.h"
#include "platform/win32/windows/window_handle.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace {

using namespace win32_test;

// Records every call with the files the data object lists and the point.
class RecordingTarget : public IDropTarget {
public:
    // Reference counting only counts and never deletes, since targets live on the stack. The tests
    // read references to see that registering takes one reference and revoking drops it.
    HRESULT QueryInterface(const GUID&, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT DragEnter(IDataObject* data, DWORD, POINTL point, DWORD*) override
    {
        calls.push_back("enter " + files(data) + at(point));
        return S_OK;
    }
    HRESULT DragOver(DWORD, POINTL point, DWORD*) override
    {
        calls.push_back("over" + at(point));
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        calls.push_back("leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject* data, DWORD, POINTL point, DWORD*) override
    {
        calls.push_back("drop " + files(data) + at(point));
        return S_OK;
    }

    // Formats a point as " @x,y" for the call log.
    static std::string at(POINTL p) { return " @" + std::to_string(p.x) + "," + std::to_string(p.y); }
    // Asks the data object for CF_HDROP in global memory. It returns "(none)" when that format is
    // refused, otherwise the file names joined by "|" inside brackets.
    static std::string files(IDataObject* data)
    {
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (data->GetData(&format, &medium) != S_OK)
            return "(none)";
        std::string list;
        // Passing the all-ones index asks for the number of files rather than a name.
        const UINT count = DragQueryFileA(medium.hGlobal, 0xFFFFFFFFu, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char name[260];
            // Names are copied into a 260-byte buffer, so anything longer is cut to 259
            // characters.
            DragQueryFileA(medium.hGlobal, i, name, sizeof name);
            list += std::string(i ? "|" : "") + name;
        }
        ReleaseStgMedium(&medium);
        return "[" + list + "]";
    }

    std::vector<std::string> calls;
    ULONG references = 0;
};

class DragDropTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A popup at (100, 50) has no frame, so a client point (x, y) lies at screen (x+100,
        // y+50).
        hwnd = make(L"TestPlain", WS_POPUP, 100, 50, 400, 300);
        ASSERT_NE(hwnd, nullptr);
        id = SDL_GetWindowID(platform::sdl_window_of(hwnd));
        // OLE is started after the window exists, and drain discards the messages from creating
        // it.
        OleInitialize(nullptr);
        drain();
    }
    void TearDown() override
    {
        // The target is revoked before OleUninitialize, in the reverse order of setup.
        RevokeDragDrop(hwnd);
        DragAcceptFiles(hwnd, FALSE);
        OleUninitialize();
        WindowTest::TearDown();
    }

    void push(Uint32 type, const char* file = nullptr)
    {
        SDL_Event e{};
        e.type = type;
        e.drop.windowID = id;
        // The file name is copied with SDL_strdup, so the event holds its own heap string as
        // events from SDL itself do.
        e.drop.file = file ? SDL_strdup(file) : nullptr;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void pointer_at(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        // Draining makes the layer take the motion, so later drops know the cursor position.
        drain();
    }

    HWND hwnd = nullptr;
    Uint32 id = 0;
};

TEST_F(DragDropTest, ABegunDropOfFilesIsPlayedAsEnterOverAndDropAtTheCursor)
{
    RecordingTarget target;
    ASSERT_EQ(RegisterDragDrop(hwnd, &target), S_OK);
    // Registering takes exactly one reference to the target.
    EXPECT_EQ(target.references, 1u);
    DragAcceptFiles(hwnd, TRUE);
    // Client point (30, 40) becomes (130, 90) on screen, which is where every drop below is
    // reported.
    pointer_at(30, 40);

    push(SDL_DROPBEGIN);
    push(SDL_DROPFILE, "/tmp/a.png");
    push(SDL_DROPFILE, "/tmp/b c.txt");
    push(SDL_DROPCOMPLETE);
    const auto queued = drain();
    EXPECT_TRUE(queued.empty()) << "drops are no window messages";
    EXPECT_EQ(target.calls, (std::vector<std::string>{"enter [/tmp/a.png|/tmp/b c.txt] @130,90", "over @130,90",
                                                      "drop [/tmp/a.png|/tmp/b c.txt] @130,90"}));

    // A lone file event is a drop of its own; text alone enters and leaves without files.
    target.calls.clear();
    // A file event with no SDL_DROPBEGIN is a whole drop by itself. A begun drop that carries only
    // text enters with no files and then leaves.
    push(SDL_DROPFILE, "/tmp/single");
    push(SDL_DROPBEGIN);
    push(SDL_DROPTEXT, "some text");
    push(SDL_DROPCOMPLETE);
    drain();
    EXPECT_EQ(target.calls, (std::vector<std::string>{"enter [/tmp/single] @130,90", "over @130,90",
                                                      "drop [/tmp/single] @130,90", "enter (none) @130,90", "leave"}));
    EXPECT_EQ(RevokeDragDrop(hwnd), S_OK);
    // Revoking gives back the one reference that registering took.
    EXPECT_EQ(target.references, 0u);
}

TEST_F(DragDropTest, AWindowThatAcceptsNoFilesOrHasNoTargetHearsNothing)
{
    RecordingTarget target;
    ASSERT_EQ(RegisterDragDrop(hwnd, &target), S_OK);
    // Files dropped before DragAcceptFiles(TRUE), or after it is switched off again, are ignored.
    // After revoking, accepting files alone still reaches no target.
    push(SDL_DROPFILE, "/tmp/a");
    drain();
    DragAcceptFiles(hwnd, TRUE);
    DragAcceptFiles(hwnd, FALSE);
    push(SDL_DROPFILE, "/tmp/b");
    drain();
    EXPECT_TRUE(target.calls.empty());
    ASSERT_EQ(RevokeDragDrop(hwnd), S_OK);
    DragAcceptFiles(hwnd, TRUE);
    push(SDL_DROPFILE, "/tmp/c");
    drain();
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(DragDropTest, RegistrationFailsForBadWindowsTwiceAndWithoutOle)
{
    RecordingTarget target;
    EXPECT_EQ(RegisterDragDrop(nullptr, &target), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RegisterDragDrop(hwnd, nullptr), E_POINTER);
    ASSERT_EQ(RegisterDragDrop(hwnd, &target), S_OK);
    EXPECT_EQ(RegisterDragDrop(hwnd, &target), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RevokeDragDrop(hwnd), S_OK);
    EXPECT_EQ(RevokeDragDrop(hwnd), DRAGDROP_E_NOTREGISTERED);
    OleUninitialize();
    // Without OLE, registration fails. OLE is started again so that TearDown's OleUninitialize
    // stays balanced.
    EXPECT_EQ(RegisterDragDrop(hwnd, &target), CO_E_NOTINITIALIZED);
    OleInitialize(nullptr);
    // The failed registrations took no reference.
    EXPECT_EQ(target.references, 0u);
}

TEST_F(DragDropTest, FileNamesAreCutToTheBufferAndTheClientRectangleIsInScreenCoordinates)
{
    RecordingTarget target;
    ASSERT_EQ(RegisterDragDrop(hwnd, &target), S_OK);
    DragAcceptFiles(hwnd, TRUE);
    const std::string long_name(300, 'x');
    // Drop is overridden to probe DragQueryFileA on a 300-character name. A null buffer returns
    // the full length of 300. A 5-byte buffer copies 4 characters plus the terminator and returns
    // 4. A 260-byte buffer copies 259. Index 1 is past the only file and returns 0. A format other
    // than CF_HDROP is refused with DV_E_FORMATETC.
    struct Grab : RecordingTarget {
        HRESULT Drop(IDataObject* data, DWORD, POINTL, DWORD*) override
        {
            FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            STGMEDIUM medium{};
            EXPECT_EQ(data->GetData(&format, &medium), S_OK);
            length = DragQueryFileA(medium.hGlobal, 0, nullptr, 0);
            char small[5];
            copied = DragQueryFileA(medium.hGlobal, 0, small, sizeof small);
            text = small;
            char full[260];
            copied_full = DragQueryFileA(medium.hGlobal, 0, full, sizeof full);
            EXPECT_EQ(DragQueryFileA(medium.hGlobal, 1, full, sizeof full), 0u);
            ReleaseStgMedium(&medium);
            FORMATETC other{1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            EXPECT_EQ(data->GetData(&other, &medium), DV_E_FORMATETC);
            return S_OK;
        }
        UINT length = 0, copied = 0, copied_full = 0;
        std::string text;
    } grab;
    // The recording target is revoked first, because the window takes only one target at a time.
    RevokeDragDrop(hwnd);
    ASSERT_EQ(RegisterDragDrop(hwnd, &grab), S_OK);
    push(SDL_DROPFILE, long_name.c_str());
    drain();
    EXPECT_EQ(grab.length, 300u);
    EXPECT_EQ(grab.copied, 4u);
    EXPECT_EQ(grab.text, "xxxx");
    EXPECT_EQ(grab.copied_full, 259u);

    WINDOWINFO info{};
    ASSERT_TRUE(GetWindowInfo(hwnd, &info));
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // rcClient is in screen coordinates: its corner is the client origin mapped to the screen, and
    // its width equals the client rectangle's right edge.
    EXPECT_EQ(info.rcClient.left, origin.x);
    EXPECT_EQ(info.rcClient.top, origin.y);
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(info.rcClient.right - info.rcClient.left, client.right);
    // A null window has no information to give.
    EXPECT_FALSE(GetWindowInfo(nullptr, &info));
    // While the target lives: revoking releases it.
    EXPECT_EQ(RevokeDragDrop(hwnd), S_OK);
}

}  // namespace
