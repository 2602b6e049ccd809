#pragma once
// The pictures that setup texts name (the watermark picture, the image frame's
// picture). Reading a setup text decodes its pictures; a movie run reads a setup
// text for every row, so while a run lasts the decoded pictures are kept in a
// store and every row, and every frame in flight, shares one decoded picture
// per file instead of decoding and holding its own copy.

#include "platform/picture/Picture.h"

#include <QString>
#include <memory>
#include <vector>

namespace wm {

// Decoded pictures by file. A file is decoded again when its size, modification
// time, inode or device changed since it was decoded (a file replaced or
// rewritten while the store is open). Safe to use from several threads.
class PictureStore;

// The picture of the file at path (an absolute path of a regular file, checked
// by the caller), decoded by the one opening order of the picture readers. While
// a PictureStoreScope is open, from its store; otherwise decoded now. Null when
// the file cannot be read.
PicturePtr OpenSetupPicture(const QString &path);

// The picture of the file at path as the file is now: held itself when held is
// the picture last decoded from that file and the file has not changed since
// (the same size, modification time, inode and device); otherwise as
// OpenSetupPicture gives it.
PicturePtr ReopenSetupPicture(const QString &path, const PicturePtr &held);

// Decodes into the open store the pictures that a setup text names (the
// watermark picture, the image frame's picture), so that reading the text later
// finds them decoded; a movie run calls it on a worker ahead of reading the
// row's design on the window's thread. The caller holds what it returns until
// the text is read, so a picture too large for the store's keeping is still the
// one the reader gets.
std::vector<PicturePtr> DecodeSetupTextPictures(const QString &setupText);

// While it lives, setup texts read on any thread take their pictures from one
// store of its own; the store and what only it holds go when the scope ends
// (designs that still hold a picture keep it). Scopes nest.
class PictureStoreScope {
public:
    PictureStoreScope();
    ~PictureStoreScope();
    PictureStoreScope(const PictureStoreScope &) = delete;
    PictureStoreScope &operator=(const PictureStoreScope &) = delete;

private:
    std::shared_ptr<PictureStore> previous;
};

// How many picture files OpenSetupPicture has decoded since the program started.
long long SetupPictureDecodes();
// How many of them were decoded on the application's (the window's) thread.
long long SetupPictureDecodesOnWindowThread();

// Bytes of decoded pictures a store keeps for later rows when no design holds
// them any more; pictures still held by a design are shared whatever their size.
inline constexpr qint64 kStoreKeptBytes = 256LL * 1024 * 1024;

} // namespace wm
