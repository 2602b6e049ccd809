#pragma once
// File specifications: a file named by a volume, a parent directory id and a name of
// up to 63 bytes, the way the plug-in hands files to the engine (70 bytes in memory).
// The engine plays the file system's role: it keeps one table of directory ids for the
// whole process (the program and the plug-in share it, since tv_media is one shared
// library) and turns specifications back into POSIX paths.

#include "platform/media/MediaTypes.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace media {

#pragma pack(push, 2)
struct FileSpec {
    std::int16_t vRefNum = 0;     // volume reference: always kDefaultVolume
    std::int32_t parID = 0;       // id of the parent folder in the engine's table
    unsigned char name[64] = {};  // name[0] = length (at most 63), then the UTF-8 bytes
};
#pragma pack(pop)
static_assert(sizeof(FileSpec) == 70, "a file specification is 70 bytes");

constexpr std::int16_t kDefaultVolume = -1;

// Makes a specification for an absolute path (the file itself need not exist).
// False when the path is not absolute, its parent folder does not exist, the name is
// empty or longer than 63 bytes in UTF-8.
bool MakeFileSpec(const QString &path, FileSpec *spec);

// The absolute path a specification names; empty when its directory id is unknown or
// its name is empty, too long or holds a '/' or NUL.
QString FileSpecPath(const FileSpec &spec);

// The name of a specification as text.
QString FileSpecName(const FileSpec &spec);

// The directory id the table gives a folder (created on first use); 0 when the folder
// does not exist. Ids are stable for the life of the process.
std::int32_t DirectoryId(const QString &folderPath);

// The folder of a directory id; empty when the id is unknown.
QString DirectoryPath(std::int32_t dirId);

} // namespace media
