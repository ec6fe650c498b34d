#include "platform/os/serial_termios_linux.h"

#include <cstdint>
#include <utility>

namespace platform {

namespace {

// The rates the kernel knows by name; any other rate goes through BOTHER.
constexpr std::pair<std::uint32_t, unsigned> kNamedRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

unsigned rateCode(std::uint32_t baudRate)
{
    for (const auto& [rate, code] : kNamedRates)
        if (rate == baudRate)
            return code;
    return BOTHER;
}

unsigned characterSize(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

unsigned parityFlags(LineParity parity)
{
    switch (parity) {
    case LineParity::None: return 0;
    case LineParity::Odd: return PARENB | PARODD;
    case LineParity::Even: return PARENB;
    case LineParity::Mark: return PARENB | CMSPAR | PARODD;
    case LineParity::Space: return PARENB | CMSPAR;
    }
    return 0;
}

}  // namespace

termios2 lineTermios(const termios2& current, const LineSettings& settings)
{
    termios2 t = current;

    t.c_iflag = 0;
    if (settings.checkParity)
        t.c_iflag |= INPCK;
    if (settings.xonXoffOutput)
        t.c_iflag |= IXON;
    if (settings.xonXoffInput)
        t.c_iflag |= IXOFF;

    t.c_oflag = 0;
    t.c_lflag = 0;

    // The input rate field (CBAUD << IBSHIFT) stays 0: the input rate equals the output rate.
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT) | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CREAD | CLOCAL | HUPCL;
    t.c_cflag |= rateCode(settings.baudRate);
    t.c_cflag |= characterSize(settings.dataBits);
    t.c_cflag |= parityFlags(settings.parity);
    if (settings.stopBits != LineStopBits::One)
        t.c_cflag |= CSTOPB;
    if (settings.rtsCtsFlow)
        t.c_cflag |= CRTSCTS;
    t.c_ispeed = settings.baudRate;
    t.c_ospeed = settings.baudRate;

    // One byte is enough for a read, and a read on an empty queue fails with EAGAIN
    // (the line is non-blocking), so a read that returns 0 means the device has hung up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    t.c_cc[VSTART] = static_cast<cc_t>(settings.xonChar);
    t.c_cc[VSTOP] = static_cast<cc_t>(settings.xoffChar);
    return t;
}

}  // namespace platform
