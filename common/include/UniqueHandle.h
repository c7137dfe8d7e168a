// Owns one Windows handle: closes it with the object, moves but never copies.
// The traits say how the handle is closed and which values mean "none", so
// every kind of handle gets the same shape. Header only: it crosses no
// library boundary, and every module of the build includes it.
#pragma once

#include <windows.h>

#include <utility>

template <typename Traits>
class CUniqueHandle {
public:
    using Handle = typename Traits::Handle;

    CUniqueHandle() = default;
    explicit CUniqueHandle(Handle handle) : m_h(Normal(handle)) {}
    ~CUniqueHandle() { Close(); }

    CUniqueHandle(const CUniqueHandle&) = delete;
    CUniqueHandle& operator=(const CUniqueHandle&) = delete;
    CUniqueHandle(CUniqueHandle&& other) noexcept : m_h(other.Detach()) {}
    CUniqueHandle& operator=(CUniqueHandle&& other) noexcept
    {
        if (this != &other)
            Attach(other.Detach());
        return *this;
    }

    // A failed call's result attaches as no handle at all.
    void Attach(Handle handle)
    {
        Close();
        m_h = Normal(handle);
    }
    Handle Detach() { return std::exchange(m_h, Traits::None()); }
    void Close()
    {
        if (IsValid())
            Traits::Close(m_h);
        m_h = Traits::None();
    }
    // For a call that hands the handle out through a pointer: what is held
    // now is closed first.
    Handle* Receive()
    {
        Close();
        return &m_h;
    }
    Handle Get() const { return m_h; }
    bool IsValid() const { return Traits::IsValid(m_h); }
    explicit operator bool() const { return IsValid(); }

private:
    static Handle Normal(Handle h) { return Traits::IsValid(h) ? h : Traits::None(); }

    Handle m_h = Traits::None();
};

// Events, threads, mutexes, mappings, pipes, files, snapshots. CreateFile and
// its kin fail with INVALID_HANDLE_VALUE, the others with null: both mean none.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle None() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::CloseHandle(h); }
};

// A file search of FindFirstFileW.
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::FindClose(h); }
};

struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle None() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::RegCloseKey(h); }
};

struct MenuTraits {
    using Handle = HMENU;
    static Handle None() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::DestroyMenu(h); }
};

struct WindowTraits {
    using Handle = HWND;
    static Handle None() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::DestroyWindow(h); }
};

// Bitmaps, palettes, brushes, pens, fonts.
template <typename THandle>
struct GdiObjectTraits {
    using Handle = THandle;
    static Handle None() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::DeleteObject(h); }
};

struct MemoryDCTraits {
    using Handle = HDC;
    static Handle None() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::DeleteDC(h); }
};

struct MappedViewTraits {
    using Handle = void*;
    static Handle None() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::UnmapViewOfFile(h); }
};

using CKernelHandle = CUniqueHandle<KernelHandleTraits>;
using CFindHandle = CUniqueHandle<FindHandleTraits>;
using CWindowHandle = CUniqueHandle<WindowTraits>;
template <typename THandle>
using CGdiHandle = CUniqueHandle<GdiObjectTraits<THandle>>;
using CMappedView = CUniqueHandle<MappedViewTraits>;
