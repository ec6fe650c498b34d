/*
 * Picks a pixel size by counting down from largest and asking fits about each size.
 */
#include "solvane-nl/font_fitting.h"

namespace solvane_nl {

int fittingPixelSize(int largest, const std::function<bool(int pixelSize)>& fits)
{
    // fits is never asked about the smallest size itself; a largest of 9 or less gives 9 at once.
    for (int size = largest; size > kSmallestFittedPixelSize; --size)
        if (fits(size))
            return size;
    return kSmallestFittedPixelSize;
}

}  // namespace solvane_nl
