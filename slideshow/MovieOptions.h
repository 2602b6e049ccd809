#pragma once
// The movie options of the main window as plain data: the transition effects,
// the movie sizes, the bounds of a movie size, and the reading of the update
// flag file. No widgets here.

#include <QString>
#include <QStringList>
#include <optional>

namespace movieoptions {

// One transition of the effect popup: its four-character code, the text of the
// popup item, and the longer descriptive name used by the lookups.
struct Effect {
    const char *code;
    const char *item;
    const char *description;
};

// The fourteen transitions in popup order (index 0 to 13).
constexpr int kEffectCount = 14;
const Effect &effectAt(int index);
// The codes in popup order: the window's effect table.
QStringList effectCodes();
// The popup items in order.
QStringList effectItems();
// The popup item chosen when the window opens ("CrossFade").
constexpr int kDefaultEffect = 1;

// Index whose descriptive name equals name (letter case ignored); 0 when none.
int lookupEffectIndex(const QString &name);
// Descriptive name of an index; "Wipe" outside 0 to 13.
QString lookupEffectDescription(int index);

// The size choices, by radio index: 0 Extra Large, 1 Large, 2 iPod, 3 Custom.
constexpr int kCustomSize = 3;
constexpr int kDefaultSize = 1;
struct SizeChoice {
    const char *button;
    const char *label;
    const char *width; // null for Custom: the custom fields decide
    const char *height;
};
const SizeChoice &sizeChoice(int index);

// Movie sizes the encoder accepts, in pixels each way.
constexpr int kMinMovieSide = 1;
constexpr int kMaxMovieSide = 8192;
bool movieSideInRange(int pixels);
// The most blocks of 16 x 16 pixels a picture of an H.264 stream may have at
// any level (level 6.2), such as 8192 x 4352; a larger one is no standard stream.
constexpr int kMaxMovieBlocks = 139264;
// Blocks of 16 x 16 pixels that cover a picture of width x height.
qint64 movieBlocks(int width, int height);
// Whether a movie of width x height pixels can be made: each side in range and
// the picture within the block limit.
bool movieSizeAccepted(int width, int height);
// Why a movie of width x height cannot be made, naming the size and the limit
// it breaks; empty for a size that is accepted.
QString movieSizeRefusal(int width, int height);

// The first line of a text file whatever its line ending (CR, LF or CR LF),
// without the line end; empty for an empty file. Nothing when the file cannot
// be opened or read as a file.
std::optional<QString> readFirstLine(const QString &path);
// Whether the update prompt is wanted for this first line of "AutoUpdate":
// everything except exactly "0" (nothing trimmed).
bool updatePromptWanted(const QString &firstLine);

} // namespace movieoptions
