/*
 * On Linux each receiver owns a fresh pseudo-terminal and maps its slave path under COM<number> in
 * the test's port map. It writes through the master side, and closing the master hangs the line
 * up.
 */
#include "tests/support/test_receiver.h"

namespace testsupport {

TestReceiver::TestReceiver(TestPorts& ports, int number)
    : number_(number), pty_(std::make_unique<PseudoTerminal>())
{
    ports.map(portName(), pty_->slavePath());
}

TestReceiver::~TestReceiver() = default;

bool TestReceiver::available() const
{
    return true;
}

bool TestReceiver::write(std::string_view bytes)
{
    return pty_->write(bytes, std::chrono::seconds(60));
}

void TestReceiver::hangUp()
{
    pty_->closeMaster();
}

}  // namespace testsupport
