/*
 * Holds the integer properties of a design or frame to their ranges, and the two text lines to a
 * length. Two tables pair a pointer to an int member with the IntRange it is held to. RangeOf
 * searches a table for a member pointer, and holdAll clamps every listed member of a record in
 * place. A member missing from a table has no range: RangeOf gives null for it, and HoldToRanges
 * leaves it alone. For a design, HoldToRanges also cuts each text line at a whole-character
 * boundary.
 */
#include "wmengine/DesignLimits.h"

#include "wmengine/WaterVars.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace wm {

namespace {

using W = WaterVarsModule;
using F = FrameVarsModule;

// One template serves both modules, so the lookup and the clamp are written once for each table.
template <typename Module> struct Ranged {
    int Module::*member;
    IntRange range;
};

const Ranged<W> kWaterRanges[] = {
    { &W::W1Size, kTextSizeRange },
    { &W::W2Size, kTextSizeRange },
    { &W::W1Transparency, kTransparencyRange },
    { &W::W2Transparency, kTransparencyRange },
    { &W::BorderTopHeight, kBandThicknessRange },
    { &W::BorderRightHeight, kBandThicknessRange },
    { &W::BorderLeftHeight, kBandThicknessRange },
    { &W::BorderBottomHeight, kBandThicknessRange },
};

const Ranged<F> kFrameRanges[] = {
    { &F::Frame_border_width, kFrameWidthRange },
    { &F::Matte_width, kFrameWidthRange },
};

// IsLineText answers by membership in this array, and HoldLineTexts walks the same array, so the
// two cannot disagree.
QString W::*const kLineTexts[] = { &W::W1Text, &W::W2Text };

template <typename Module, std::size_t N>
const IntRange *find(const Ranged<Module> (&table)[N], int Module::*member)
{
    for (const Ranged<Module> &r : table)
        if (r.member == member)
            return &r.range;
    return nullptr;
}

template <typename Module, std::size_t N> void holdAll(const Ranged<Module> (&table)[N], Module &m)
{
    for (const Ranged<Module> &r : table)
        m.*r.member = r.range.hold(m.*r.member);
}

} // namespace

const IntRange *RangeOf(int WaterVarsModule::*member)
{
    return find(kWaterRanges, member);
}

const IntRange *RangeOf(int FrameVarsModule::*member)
{
    return find(kFrameRanges, member);
}

QString WholeCharactersWithin(const QString &text, qsizetype length)
{
    // Text that already fits is returned unchanged, before any boundary search.
    if (text.size() <= length)
        return text;
    if (length <= 0)
        return QString();
    // The finder sees only length + kWholeCharacterLookAhead units. For length 5 and "abcde"
    // followed by U+0301 and "f", position 5 splits the e from its accent, so it is no boundary
    // and the cut falls back to 4, giving "abcd".
    QTextBoundaryFinder finder(
        QTextBoundaryFinder::Grapheme, QStringView(text).left(length + kWholeCharacterLookAhead));
    finder.setPosition(length);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    // A position below 0 gives the empty string rather than a negative length.
    return text.left(std::max<qsizetype>(0, finder.position()));
}

QString HeldLineText(const QString &text)
{
    return WholeCharactersWithin(text, kMaxLineTextLength);
}

bool IsLineText(QString WaterVarsModule::*member)
{
    return std::find(std::begin(kLineTexts), std::end(kLineTexts), member) != std::end(kLineTexts);
}

void HoldLineTexts(WaterVarsModule &design)
{
    for (QString W::*line : kLineTexts)
        design.*line = HeldLineText(design.*line);
}

void HoldToRanges(WaterVarsModule &design)
{
    holdAll(kWaterRanges, design);
    HoldLineTexts(design);
}

void HoldToRanges(FrameVarsModule &frame)
{
    holdAll(kFrameRanges, frame);
}

} // namespace wm
