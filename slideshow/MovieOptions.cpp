/*
 * Holds the fixed transition and size tables with lookups by index or name, checks a movie size
 * against the side and block limits and words a refusal, and reads the first line of a flag file.
 * effectAt and sizeChoice index with at(), so a bad index throws std::out_of_range.
 * lookupEffectDescription instead falls back to "Wipe", the description at index 9.
 */
#include "slideshow/MovieOptions.h"
#include "platform/ui/WholeFile.h"

#include <QFile>
#include <QLocale>
#include <array>

namespace movieoptions {

namespace {

// Position in this array is the popup index, so reordering rows changes which effect each saved
// index means.
constexpr std::array<Effect, kEffectCount> kEffects { {
    { "blnd", "AlphaCompositor", "AlphaCompositor (blinds)" },
    { "dslv", "CrossFade", "CrossFade (Dissolve)" },
    { "chan", "ChannelComposite", "ChannelComposite" },
    { "ckey", "ChromaKey", "ChromaKey" },
    { "mplo", "Implode", "Implode" },
    { "xplo", "Explode", "Explode" },
    { "matt", "Gradient", "Gradient" },
    { "push", "Push", "Push" },
    { "slid", "Slide", "Slide" },
    { "smpt", "Wipe", "Wipe" },
    { "smp2", "Iris", "IrisT" },
    { "smp3", "Radial", "Radial" },
    { "smp4", "Matrix", "Matrix" },
    { "zoom", "Zoom", "Zoom" },
} };

// Custom has null width and height; callers must read its size from the custom fields rather than
// these pointers.
constexpr std::array<SizeChoice, 4> kSizes { {
    { "Extra Large", "Extra Large (1024x768)", "1024", "768" },
    { "Large", "Large (800x600)", "800", "600" },
    { "iPod Normal", "iPod (320x240)", "320", "240" },
    { "Custom", "Custom", nullptr, nullptr },
} };

} // namespace

const Effect &effectAt(int index)
{
    return kEffects.at(static_cast<size_t>(index));
}

QStringList effectCodes()
{
    QStringList codes;
    for (const Effect &e : kEffects)
        codes << QString::fromLatin1(e.code);
    return codes;
}

QStringList effectItems()
{
    QStringList items;
    for (const Effect &e : kEffects)
        items << QString::fromLatin1(e.item);
    return items;
}

int lookupEffectIndex(const QString &name)
{
    for (int i = 0; i < kEffectCount; ++i)
        if (name.compare(QLatin1String(kEffects[i].description), Qt::CaseInsensitive) == 0)
            return i;
    // An unknown name yields index 0, the blinds transition, not the default CrossFade.
    return 0;
}

QString lookupEffectDescription(int index)
{
    if (index < 0 || index >= kEffectCount)
        return QStringLiteral("Wipe");
    return QString::fromLatin1(kEffects[index].description);
}

const SizeChoice &sizeChoice(int index)
{
    return kSizes.at(static_cast<size_t>(index));
}

bool movieSideInRange(int pixels)
{
    return pixels >= kMinMovieSide && pixels <= kMaxMovieSide;
}

qint64 movieBlocks(int width, int height)
{
    // Each side rounds up to whole 16-pixel blocks: 8192 x 4352 gives 512 * 272 = 139264, exactly
    // the limit, and 1000 x 1000 gives 63 * 63 = 3969.
    return ((qint64(width) + 15) / 16) * ((qint64(height) + 15) / 16);
}

bool movieSizeAccepted(int width, int height)
{
    return movieSideInRange(width) && movieSideInRange(height) && movieBlocks(width, height) <= kMaxMovieBlocks;
}

QString movieSizeRefusal(int width, int height)
{
    if (movieSizeAccepted(width, height))
        return QString();
    const QLocale numbers(QLocale::English, QLocale::UnitedStates); // 139,264
    const QString size = QStringLiteral("The movie size %1 x %2 cannot be made: ").arg(width).arg(height);
    // The side bounds are checked first, so 9000 x 10, which is inside the block limit, is refused
    // for its width.
    if (!movieSideInRange(width) || !movieSideInRange(height))
        return size
            + QStringLiteral("width and height must each be %1 to %2 pixels.").arg(kMinMovieSide).arg(kMaxMovieSide);
    return size
        + QStringLiteral("a movie may have at most %1 blocks of 16 x 16 pixels (such as 8192 x 4352 or 4352 x 8192); "
                         "this size has %2.")
              .arg(numbers.toString(kMaxMovieBlocks), numbers.toString(movieBlocks(width, height)));
}

std::optional<QString> readFirstLine(const QString &path)
{
    // Only a regular file: a FIFO would hold the window for good.
    QFile file;
    if (OpenRegularFile(file, path) != FileReadProblem::None)
        return std::nullopt;
    // One line is all that is wanted; a flag file is tiny, but do not read a
    // huge file whole by mistake.
    QByteArray bytes;
    // Reads 4096-byte chunks until a line end appears, the file ends, a read returns nothing, or
    // 64 KiB have been gathered.
    while (!file.atEnd() && bytes.size() < (1 << 16)) {
        const QByteArray chunk = file.read(4096);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
        if (chunk.contains('\r') || chunk.contains('\n'))
            break;
    }
    qsizetype end = bytes.size();
    // Cutting at the first CR or LF drops the whole ending, so a CR LF file leaves no stray CR.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            end = i;
            break;
        }
    }
    QString line = QString::fromUtf8(bytes.left(end));
    // A UTF-8 byte order mark decodes to U+FEFF and would otherwise make "0" fail the exact
    // comparison.
    if (line.startsWith(QChar(0xFEFF)))
        line.remove(0, 1);
    return line;
}

bool updatePromptWanted(const QString &firstLine)
{
    return firstLine != QLatin1String("0");
}

} // namespace movieoptions
