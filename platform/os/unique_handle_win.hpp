#pragma once
// One move-only owner for every kind of Win32 handle; the kind's traits name its empty value
// and how it is closed. Borrowed handles (a window's system menu, a standard handle) are never
// put in one.

#include <windows.h>
#include <commctrl.h>

#include <utility>

template <typename Traits>
class UniqueAny {
public:
    using Handle = typename Traits::Handle;

    UniqueAny() = default;
    explicit UniqueAny(Handle handle) : handle(handle) {}
    UniqueAny(UniqueAny&& other) noexcept : handle(other.release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    ~UniqueAny() { reset(); }

    Handle get() const { return handle; }
    explicit operator bool() const { return handle != Traits::Empty(); }

    // For out-parameters: closes what is held and hands out the slot to fill.
    Handle* put() {
        reset();
        return &handle;
    }
    Handle release() { return std::exchange(handle, Traits::Empty()); }
    void reset(Handle replacement = Traits::Empty()) {
        if (handle != Traits::Empty()) Traits::Close(handle);
        handle = replacement;
    }

private:
    Handle handle = Traits::Empty();
};

template <typename H, auto CloseFunction>
struct NullHandleTraits {
    using Handle = H;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { CloseFunction(h); }
};

struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { CloseHandle(h); }
};

struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { FindClose(h); }
};

using UniqueHkey = UniqueAny<NullHandleTraits<HKEY, RegCloseKey>>;
using UniqueHandle = UniqueAny<NullHandleTraits<HANDLE, CloseHandle>>;  // processes, events
using UniqueFile = UniqueAny<FileHandleTraits>;                          // CreateFileW results
using UniqueFind = UniqueAny<FindHandleTraits>;                          // FindFirstFileW results
using UniqueHimagelist = UniqueAny<NullHandleTraits<HIMAGELIST, ImageList_Destroy>>;
using UniqueHfont = UniqueAny<NullHandleTraits<HFONT, DeleteObject>>;
using UniqueHbrush = UniqueAny<NullHandleTraits<HBRUSH, DeleteObject>>;
using UniqueHbitmap = UniqueAny<NullHandleTraits<HBITMAP, DeleteObject>>;
using UniqueHwnd = UniqueAny<NullHandleTraits<HWND, DestroyWindow>>;
