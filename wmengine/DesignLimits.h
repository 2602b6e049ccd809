#pragma once
// The ranges that the whole numbers of a watermark design are held to: what can
// be drawn, and what the renderer's arithmetic can take. A setup text is read into
// these ranges, and every render holds its own copy of the design to them, so a
// value typed into the designer is drawn as the same value read from a file.
// Each range keeps every value that draws differently from its neighbours, so
// holding a value to its range never changes what is drawn.
//
// The two text lines are held to a length in the same places, so that measuring
// and drawing a line costs memory and time that do not grow with what a file or
// a tag's value puts into it.

#include "platform/picture/Graphics.h"
#include "platform/picture/PictureFiles.h"
#include "wmengine/FrameVars.h"

#include <QString>

struct WaterVarsModule;

namespace wm {

struct IntRange {
    int low = 0;
    int high = 0;
    constexpr int hold(int value) const { return value < low ? low : value > high ? high : value; }
};

// Text size in points (pixels): any size of 0 or below draws at the default size,
// as 0 does; the drawing layer draws no text larger than this.
inline constexpr IntRange kTextSizeRange { 0, kMaxTextPixels };
// Transparency of a line: its colour lifted by 255 minus the value on each
// channel. At 0 every channel is already white and at 510 black.
inline constexpr IntRange kTransparencyRange { 0, 510 };
// Thickness of a band along an edge: 0 or below draws nothing, and no picture the
// program reads is longer on a side than it has pixels.
inline constexpr IntRange kBandThicknessRange { 0, static_cast<int>(kMaxPicturePixels) };
// Width of the frame band and of the matte.
inline constexpr IntRange kFrameWidthRange { 0, kMaxFrameWidth };

// The longest text line, in characters (UTF-16 code units, so a character beyond
// the Basic Multilingual Plane counts as two): far more than a watermark line
// shows, and short enough that one line is laid out in a few milliseconds.
inline constexpr int kMaxLineTextLength = 4000;

// Whether a cut falls inside a character depends on the characters up to it and
// the one after it: two code units at most.
inline constexpr int kWholeCharacterLookAhead = 2;

// The start of text that ends after the last whole character (grapheme cluster)
// within length code units: an accent stays with its letter, an emoji with its
// modifiers. Only the first length + kWholeCharacterLookAhead code units are
// looked at, however long the text.
QString WholeCharactersWithin(const QString &text, qsizetype length);

// A text line held to kMaxLineTextLength: a longer one is cut after the last
// whole character that fits.
QString HeldLineText(const QString &text);

// The range of an integer property of the design; null when every Int32 value
// can be drawn (placement codes, scale choices, rotations, menu rows, ...).
const IntRange *RangeOf(int WaterVarsModule::*member);
const IntRange *RangeOf(int FrameVarsModule::*member);

// Whether a text property of the design is a text line (held to its length).
bool IsLineText(QString WaterVarsModule::*member);

// Holds the two text lines to their length.
void HoldLineTexts(WaterVarsModule &design);

// Holds every ranged property to its range, and the text lines to their length.
void HoldToRanges(WaterVarsModule &design);
void HoldToRanges(FrameVarsModule &frame);

} // namespace wm
