#pragma once

#include <string_view>

namespace gps_sim {

// Where the simulated receiver's bytes go.
class Output {
public:
    virtual ~Output() = default;

    // Sends the bytes, or drops them where the line cannot take them. Returns false when
    // the simulator is to end quietly: a stop signal came, or the reader went away.
    // Throws std::system_error when the line fails.
    virtual bool send(std::string_view bytes) = 0;

    // Closes the line as an unplugged receiver would.
    virtual void hangUp() = 0;
};

// Standard output, written in full (blocking): for tests and pipes.
class StandardOutput : public Output {
public:
    bool send(std::string_view bytes) override;
    void hangUp() override;
};

}  // namespace gps_sim
