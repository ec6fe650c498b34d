// The settings-file text conversions on any bytes: every result is well-formed UTF-8 or
// well-formed UTF-16, and what is well-formed comes back unchanged through a round trip.
// Windows-1252 bytes, all 256 of them, always come back as they were.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzing/fuzz_check.h"
#include "fuzzing/utf8_check.h"
#include "platform/settings/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace platform;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool valid = fuzzing::isValidUtf8(bytes);

    // Windows-1252 to UTF-8 and back.
    const std::string fromSingleByte = utf8FromWindows1252(bytes);
    FUZZ_CHECK(fuzzing::isValidUtf8(fromSingleByte));
    FUZZ_CHECK(windows1252FromUtf8(fromSingleByte) == bytes);

    // UTF-8 to Windows-1252: one byte per character or per bad byte.
    const std::string toSingleByte = windows1252FromUtf8(bytes);
    FUZZ_CHECK(toSingleByte.size() <= bytes.size());
    if (!valid)
        FUZZ_CHECK(toSingleByte.find('?') != std::string::npos);

    // UTF-8 to UTF-16: well-formed either way, and exact for well-formed text.
    const std::u16string units = utf16FromUtf8(bytes);
    FUZZ_CHECK(fuzzing::hasPairedSurrogatesOnly(units));
    FUZZ_CHECK(units.size() <= bytes.size());
    const std::string backFromUnits = utf8FromUtf16(units);
    FUZZ_CHECK(fuzzing::isValidUtf8(backFromUnits));
    if (valid)
        FUZZ_CHECK(backFromUnits == bytes);
    FUZZ_CHECK(utf16FromUtf8(backFromUnits) == units);

    // The bytes as UTF-16 code units (a UTF-16LE file): well-formed UTF-8 out, and the same
    // units back when they had no lone surrogate.
    const std::u16string rawUnits = fuzzing::unitsOfUtf16le(bytes);
    const std::string fromRawUnits = utf8FromUtf16(rawUnits);
    FUZZ_CHECK(fuzzing::isValidUtf8(fromRawUnits));
    if (fuzzing::hasPairedSurrogatesOnly(rawUnits))
        FUZZ_CHECK(utf16FromUtf8(fromRawUnits) == rawUnits);
    FUZZ_CHECK(utf8FromUtf16(utf16FromUtf8(fromRawUnits)) == fromRawUnits);
    return 0;
}
