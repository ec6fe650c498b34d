#pragma once

#include <functional>

class QWidget;

namespace platform {

// Runs `handler` once per run: the first time `window` becomes the application's active
// window. Later activations (the focus coming back from a modal dialog, a message box or
// another program) do nothing. The handler runs from the event loop just after the
// activation has been delivered, not inside its delivery, so it may open modal boxes; it is
// dropped if the window is destroyed first. Wrap the handler in Application::guarded() when
// it may throw.
//
// `window` must be a top-level widget; the watcher is its child and dies with it. UI thread
// only. Under Qt's offscreen platform (the tests) a window is activated when it is shown, so
// the handler runs there too; a window that is never activated never runs it.
void runOnFirstActivation(QWidget& window, std::function<void()> handler);

}  // namespace platform
