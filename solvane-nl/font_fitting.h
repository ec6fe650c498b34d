#pragma once

#include <functional>

namespace solvane_nl {

// The smallest pixel size a font is made down to so that texts fit: smaller is hard to read.
inline constexpr int kSmallestFittedPixelSize = 9;

// The largest pixel size, from `largest` down to kSmallestFittedPixelSize, for which `fits`
// holds; the smallest when none does. The toolkit measures the texts in a font of that size,
// this chooses: the stand-in faces of the window's fonts are wider than the designed ones,
// and the designed places stay.
int fittingPixelSize(int largest, const std::function<bool(int pixelSize)>& fits);

// The room of the heading Label3, in pixels at 96 dots per inch: from its left edge (110) to
// 8 pixels short of the Config button (at 424).
inline constexpr int kHeadingRoom = 424 - 8 - 110;

}  // namespace solvane_nl
