/*
 * Clears a window's _NET_WM_NAME on X11 by writing an empty UTF8_STRING value through the
 * application's xcb connection. The property and type atoms are interned together first. When the
 * platform is not xcb, there is no connection, or either atom cannot be resolved, nothing is
 * written.
 */
#include "app/native_title.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <xcb/xcb.h>

namespace dazizud {
namespace {

struct FreeDeleter {
  void operator()(void* reply) const { std::free(reply); }
};

// Both names are asked for at once: one round trip to the X server instead of two.
std::pair<xcb_atom_t, xcb_atom_t> Atoms(xcb_connection_t* connection, const char* first, const char* second) {
  const auto ask = [connection](const char* name) {
    return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  };
  const auto answer = [connection](xcb_intern_atom_cookie_t cookie) {
    // xcb allocates the reply with malloc, and the deleter frees it; a failed request gives
    // XCB_ATOM_NONE.
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  };
  const xcb_intern_atom_cookie_t first_cookie = ask(first);
  const xcb_intern_atom_cookie_t second_cookie = ask(second);
  const xcb_atom_t first_atom = answer(first_cookie);
  return {first_atom, answer(second_cookie)};
}

}  // namespace

void ClearNativeTitle(QWidget& window) {
  // The offscreen platform offers the X11 interface too, without a connection.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const auto [name, utf8] = Atoms(connection, "_NET_WM_NAME", "UTF8_STRING");
  if (name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return;
  // Format 8 with zero length and no data replaces the property with an empty string.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, name, utf8, 8, 0, nullptr);
  // Sends the buffered request now instead of leaving it queued.
  xcb_flush(connection);
}

}  // namespace dazizud
