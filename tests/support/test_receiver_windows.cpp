/*
 * On Windows a receiver keeps only its number. Every call goes to the program's one WinePort of
 * that number, so receivers with the same number share its pipe.
 */
#include "tests/support/test_receiver.h"

#include "tests/support/wine_port.h"

namespace testsupport {

TestReceiver::TestReceiver(TestPorts&, int number) : number_(number) {}

TestReceiver::~TestReceiver() = default;

bool TestReceiver::available() const
{
    return WinePort::of(number_).mapped();
}

bool TestReceiver::write(std::string_view bytes)
{
    return WinePort::of(number_).write(bytes);
}

void TestReceiver::hangUp()
{
    WinePort::of(number_).hangUp();
}

}  // namespace testsupport
