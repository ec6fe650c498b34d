#pragma once

#include "platform/ui/application_core.h"

#include <vector>

namespace platform_test {

// Puts a recorder in place of the application's modal message boxes.
struct MessageBoxRecorder {
    explicit MessageBoxRecorder(platform::ApplicationCore& app)
    {
        app.setMessageBoxSink([this](const platform::MessageBoxRequest& box) { boxes.push_back(box); });
    }

    std::vector<platform::MessageBoxRequest> boxes;
};

}  // namespace platform_test
