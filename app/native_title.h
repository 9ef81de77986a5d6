// An empty window title on X11.
#pragma once

class QWidget;

namespace dazizud {

// The toolkit never leaves a window's _NET_WM_NAME empty on X11: it puts the application's
// name there instead. This clears it on the window's native handle (created here if needed),
// so a taskbar shows no title. Does nothing on other platforms (offscreen included).
void ClearNativeTitle(QWidget& window);

}  // namespace dazizud
