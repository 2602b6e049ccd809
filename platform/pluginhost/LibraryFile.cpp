#include "LibraryFile.h"
#include "platform/ui/WholeFile.h"

#include <QFile>
#include <cstring>
#include <elf.h>
#include <link.h>

namespace pluginhost {

namespace {

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
constexpr unsigned char kNativeClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;

// True when [offset, offset + length) lies inside a file of size bytes.
bool inside(quint64 offset, quint64 length, quint64 size)
{
    return offset <= size && length <= size - offset;
}

} // namespace

QString LibraryFileProblem(const QString &path)
{
    // Only a regular file: the loader would wait for good on a FIFO.
    QFile file;
    if (OpenRegularFile(file, path) != FileReadProblem::None)
        return QStringLiteral("the file cannot be read");
    const quint64 size = quint64(file.size());
    Ehdr header;
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header)
        || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kNativeClass)
        return QString(); // not a library of this platform: the loader says why
    const QString cut = QStringLiteral("the file is cut short: it does not hold all its loadable segments");
    if (header.e_phentsize < sizeof(Phdr)
        || !inside(header.e_phoff, quint64(header.e_phnum) * header.e_phentsize, size))
        return cut;
    for (int i = 0; i < header.e_phnum; ++i) {
        Phdr segment;
        if (!file.seek(qint64(header.e_phoff + quint64(i) * header.e_phentsize))
            || file.read(reinterpret_cast<char *>(&segment), sizeof segment) != qint64(sizeof segment))
            return cut;
        if (segment.p_type == PT_LOAD && !inside(segment.p_offset, segment.p_filesz, size))
            return cut;
    }
    return QString();
}

} // namespace pluginhost
