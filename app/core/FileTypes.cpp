/*
 * Keeps one process-wide list of named file types and decides which of them a file belongs to.
 * Every query goes through Registered(), which fills the list on first use, so lookups work
 * whatever the order of calls. fit() ranks how specifically a type takes a file; Matches accepts
 * any non-zero rank, and TypeOf keeps the highest rank, so a JPEG name ends up as "image/jpeg"
 * rather than "any/Image" or "anytype". DialogFilters turns a type's extension entries into dialog
 * patterns.
 */
#include "app/core/FileTypes.h"

namespace FileTypes {

namespace {

const QString kAnyFile = QStringLiteral("*.*");

QList<FileType> &registry()
{
    static QList<FileType> types;
    return types;
}

QStringList entries(const FileType &type)
{
    // Empty pieces from doubled or trailing ";" are dropped, and the folder type's empty list
    // yields no entries at all.
    return type.Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool isFolderType(const FileType &type)
{
    return type.MacType == QLatin1String("fold");
}

// How well a file fits a type: 0 not at all, 1 only through the any-file entry,
// 2 by its extension in a type that also takes any file, 3 by its extension in
// a type that takes only its own extensions (or a folder for the folder type).
int fit(const FileType &type, const FolderItem &file)
{
    if (file.isNull())
        return 0;
    const bool folder = file.Directory();
    if (isFolderType(type))
        return folder ? 3 : 0;
    // Outside the folder type a folder never fits, not even "anytype".
    if (folder)
        return 0;
    const QString name = file.Name();
    bool anyFile = false;
    bool byExtension = false;
    for (const QString &entry : entries(type)) {
        if (entry == kAnyFile) {
            anyFile = true;
            continue;
        }
        // Both ".jpg" and "*.jpg" become the suffix ".jpg". The length test keeps a file named
        // only ".jpg" from matching. Example: "Photo.JPG" fits image/jpeg with 3, any/Image (which
        // also holds "*.*") with 2 and anytype with 1.
        const QString suffix = entry.startsWith(QLatin1Char('*')) ? entry.mid(1) : entry;
        if (!suffix.isEmpty() && name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
            byExtension = true;
    }
    if (byExtension)
        return anyFile ? 2 : 3;
    return anyFile ? 1 : 0;
}

} // namespace

void Initialize()
{
    QList<FileType> &types = registry();
    // The list is filled only while empty, so repeated calls keep the same entries and the
    // pointers Find hands out stay valid.
    if (!types.isEmpty())
        return;
    types = {
        { QStringLiteral("anytype"), QStringLiteral("*.*"), QStringLiteral("????"), QStringLiteral("????") },
        { QStringLiteral("image/jpeg"), QStringLiteral(".jfif;.jpe;.jpeg;.jpg"), QStringLiteral("JPEG"),
            QStringLiteral("prvw") },
        { QStringLiteral("image/gif"), QStringLiteral(".gif"), QStringLiteral("GIFf"),
            QStringLiteral("prvw") },
        { QStringLiteral("image/png"), QStringLiteral(".png"), QStringLiteral("PNGf"),
            QStringLiteral("prvw") },
        { QStringLiteral("special/folder"), QString(), QStringLiteral("fold"), QStringLiteral("MACS") },
        { QStringLiteral("image/tiff"), QStringLiteral(".jfx;.tif;.tiff"), QStringLiteral("TIFF"),
            QStringLiteral("????") },
        { QStringLiteral("any/Image"), QStringLiteral(".jpg;.jpg;.gif;*.*"), QStringLiteral("????"),
            QStringLiteral("????") },
        { QStringLiteral("text"), QStringLiteral("*.txt"), QStringLiteral("????"), QStringLiteral("????") },
    };
}

const QList<FileType> &Registered()
{
    // Every dialog and drop target finds the types, even one made before start-up ran.
    Initialize();
    return registry();
}

const FileType *Find(const QString &name)
{
    for (const FileType &type : Registered()) {
        if (type.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &type;
    }
    return nullptr;
}

bool Matches(const FileType &type, const FolderItem &file)
{
    return fit(type, file) > 0;
}

bool Matches(const QString &typeName, const FolderItem &file)
{
    const FileType *type = Find(typeName);
    return type && Matches(*type, file);
}

QString TypeOf(const FolderItem &file)
{
    QString best;
    // Starting at 0 means a null item or a file that fits no type leaves the result empty.
    int bestFit = 0;
    for (const FileType &type : Registered()) {
        const int f = fit(type, file);
        if (f > bestFit) { // ties keep the type registered first
            bestFit = f;
            best = type.Name;
        }
    }
    return best;
}

QList<ui::FileFilter> DialogFilters(const QString &name)
{
    const FileType *type = Find(name);
    if (!type || isFolderType(*type))
        return {};
    ui::FileFilter filter;
    filter.caption = type->Name;
    for (const QString &entry : entries(*type)) {
        // The any-file entry becomes "*", a bare ".gif" gets a leading "*", and "*.txt" passes as
        // written. any/Image's doubled ".jpg" is kept once, giving "*.jpg", "*.gif", "*".
        QString pattern = entry == kAnyFile      ? QStringLiteral("*")
            : entry.startsWith(QLatin1Char('*')) ? entry
                                                 : QLatin1Char('*') + entry;
        if (!filter.patterns.contains(pattern))
            filter.patterns << pattern;
    }
    return { filter };
}

} // namespace FileTypes

QString FolderItem::Type() const
{
    // The answer follows the file system at the moment of the call, because fit() asks whether the
    // path is a folder.
    return FileTypes::TypeOf(*this);
}
