#pragma once

#include <bitset>
#include <cstdint>

namespace solvane {

// The port of the serial component: spNone (no port), 1 to 254 for COM1 to COM254 (any value
// in between stands for that port), spCustom for the device named by CustomPortName.
enum class TCommPort : std::uint8_t { spNone = 0, spCOM1 = 1, spCOM254 = 254, spCustom = 255 };

// A set of ports, one bit per TCommPort value.
using TCommPortSet = std::bitset<256>;

enum class TBaudRate {
    br75, br110, br134, br150, br300, br600, br1200, br1800, br2400, br4800, br7200, br9600,
    br14400, br19200, br38400, br57600, br115200, br128000, br230400, br256000, br460800,
    br921600,
    brCustom,  // the component's CustomBaudRate
};

enum class TDataWidth { dw5Bits, dw6Bits, dw7Bits, dw8Bits };
enum class TStopBits { sb1Bit, sb2Bits };
enum class TParity { pbNone, pbOdd, pbEven, pbMark, pbSpace };
enum class THwFlowControl { hfNONE, hfRTSCTS };
enum class TSwFlowControl { sfNONE, sfXONXOFF };

// The rate of that number of bits per second when it is one of the list above; any other
// number gives brCustom.
TBaudRate IntToBaudRate(std::int32_t value);

// Bits per second of a listed rate; 0 for brCustom.
std::int32_t BaudRateToInt(TBaudRate rate);

}  // namespace solvane
