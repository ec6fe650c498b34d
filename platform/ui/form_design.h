#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// The colours and fonts the windows of both editions are designed in, as plain values, so
// that every front-end draws the same windows.

// A colour as its red, green and blue parts.
struct RgbColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

inline constexpr RgbColour clSkyBlue{166, 202, 240};  // both main windows
inline constexpr RgbColour clBlue{0, 0, 255};         // the heading of both main windows
inline constexpr RgbColour clRed{255, 0, 0};          // the English main window's Panel2

// A font as designed: its family, and its character height in pixels, as the layouts were
// measured (8 points at 96 dots per inch are 11 pixels), so the fixed places fit their texts
// whatever the screen's resolution.
struct DesignFont {
    std::string_view family;
    int pixelHeight = 0;
    bool bold = false;
};

inline constexpr DesignFont kFormFont{"MS Sans Serif", 11};              // both main windows
inline constexpr DesignFont kStatusLineFont{"MS Sans Serif", 13, true};  // the English Label3
inline constexpr DesignFont kHeadingFont{"MS Sans Serif", 16, true};     // the Dutch Label3
inline constexpr DesignFont kDialogFont{"Tahoma", 11};                   // the Comport dialog

}  // namespace platform
