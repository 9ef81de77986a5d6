// Owners of the GDI and USER objects the window creates (fonts, brushes, bitmaps, memory DCs,
// icons, cursors, the screen's DC): each lives in a GdiObject, the project's one move-only
// handle owner (platform/unique_resource.h) with the way each kind goes back to the system.
// SelectedObject puts an object into a DC for one scope and the DC's previous one back after.
#pragma once

#include <windows.h>

#include "platform/unique_resource.h"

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

// Every GDI or USER object owner: null is "none".
template <typename ObjectHandle, typename Release>
struct GdiObjectTraits {
  using Handle = ObjectHandle;
  static Handle None() { return nullptr; }
  static bool Valid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { Release{}(handle); }
};

template <typename Handle, typename Release>
using GdiObject = UniqueResource<GdiObjectTraits<Handle, Release>>;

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
