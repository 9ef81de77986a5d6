// Owners of the GDI and USER objects the window creates (fonts, brushes, bitmaps, memory DCs,
// icons, cursors, the screen's DC): each lives in one move-only GdiObject that hands it back
// to the system when its owner goes, so no path (an early return, an exception) leaks one.
// SelectedObject puts an object into a DC for one scope and the DC's previous one back after.
#pragma once

#include <windows.h>

#include <utility>

namespace dazizud {

// How each kind of object goes back to the system.
struct DeleteGdiObject {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DeleteMemoryDc {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
// Only the screen's DC (GetDC(nullptr)) is kept: a window's DC is BeginPaint's and EndPaint's.
struct ReleaseScreenDc {
  void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};
struct DestroyIconHandle {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct DestroyCursorHandle {
  void operator()(HCURSOR cursor) const { DestroyCursor(cursor); }
};

template <typename Handle, typename Release>
class GdiObject {
 public:
  GdiObject() = default;
  // Takes ownership; null (what a failed Create... returns) owns nothing.
  explicit GdiObject(Handle handle) : handle_(handle) {}
  GdiObject(GdiObject&& other) noexcept : handle_(other.release()) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    reset(other.release());
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  ~GdiObject() { reset(); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Gives the object up: the caller (or the system, for an icon handed to a window) owns it.
  Handle release() { return std::exchange(handle_, nullptr); }
  void reset(Handle handle = nullptr) {
    if (handle_ != nullptr) Release{}(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

using GdiFont = GdiObject<HFONT, DeleteGdiObject>;
using GdiBrush = GdiObject<HBRUSH, DeleteGdiObject>;
using GdiBitmap = GdiObject<HBITMAP, DeleteGdiObject>;
using MemoryDc = GdiObject<HDC, DeleteMemoryDc>;
using ScreenDc = GdiObject<HDC, ReleaseScreenDc>;
using OwnedIcon = GdiObject<HICON, DestroyIconHandle>;
using OwnedCursor = GdiObject<HCURSOR, DestroyCursorHandle>;

// An object selected into a DC for as long as this lives; the DC's previous object of that
// kind comes back after, as a DC must hold its own objects again before it is released.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace dazizud
