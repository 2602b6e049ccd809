/*
 * Places audio rows back to back, each starting at the current position and cut to end by the
 * movie's length.
 */
#include "slideshow/SoundPlacement.h"
#include "platform/ui/TextNum.h"

#include <algorithm>

SoundSegment SoundPlacer::place(double trackSeconds, const QString &durationCell, const QString &startCell)
{
    SoundSegment s;
    s.at = position;
    double d = trackSeconds;
    const double asked = Val(durationCell);
    if (asked > 0)
        d = asked;
    // Length 60, position 50, 20-second track: d becomes 10.
    if (length <= position + d)
        d = length - position;
    s.duration = std::max(0.0, d);
    // A start before the file's beginning means its beginning.
    s.sourceStart = std::max(0.0, Val(startCell));
    position = whole(position + s.duration);
    return s;
}
