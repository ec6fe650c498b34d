#pragma once

#include "platform/ui/message_box_request.h"

namespace platform {

// Shows the box modally over the application's active window (or alone when there is none)
// and returns when the user has pressed OK or closed it.
void showModalMessageBox(const MessageBoxRequest& request);

}  // namespace platform
