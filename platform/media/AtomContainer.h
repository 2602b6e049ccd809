#pragma once
// Atom containers: a tree of typed, numbered atoms holding big-endian byte data.
//
// A container is reached through a 32-bit handle (0 = none) so that it fits a 32-bit
// instance field of a plug-in object; the handle table lives in the shared engine, so
// the program and the plug-in see the same containers.
//
// Byte layout (what toBytes writes and fromBytes reads, e.g. an effect sample):
//   12-byte header: 10 reserved zero bytes, 16-bit lock count (written as 0);
//   root atom 'sean', id 1; every atom has a 20-byte header:
//     size (32, header included), type (32), id (32), reserved (16, 0),
//     child count (16), reserved (32, 0)
//   followed either by its children (in order) or by its data (a leaf).
// All numbers are big-endian.

#include "platform/media/MediaTypes.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

namespace media {

using QTAtom = std::int32_t;          // an atom of one container; 0 is the root
using QTAtomID = std::int32_t;
using QTAtomType = std::uint32_t;
using QTAtomContainer = std::uint32_t; // handle; 0 = no container

constexpr QTAtom kParentAtomIsContainer = 0;
constexpr OSType kRootAtomType = 0x7365616E; // 'sean'

// Result codes of atom operations.
constexpr OSErr kAtomNoErr = 0;
constexpr OSErr kAtomParamErr = -50;
constexpr OSErr kAtomMemFullErr = -108;
constexpr OSErr kCannotFindAtomErr = -2101;
constexpr OSErr kNotLeafAtomErr = -2102;
constexpr OSErr kAtomIndexInvalidErr = -2104;
constexpr OSErr kDuplicateAtomTypeAndIDErr = -2105;
constexpr OSErr kInvalidAtomErr = -2106;
constexpr OSErr kInvalidAtomContainerErr = -2107;
constexpr OSErr kContainerNotLockedErr = -2111;

class AtomContainer {
public:
    AtomContainer();

    // Inserts a child atom under parent (kParentAtomIsContainer for the root).
    // id 0 gives a fresh id (one above the largest of the same-type siblings);
    // index 0 places it after its siblings of the same type, 1..count+1 at that
    // 1-based position among them. A parent that holds data cannot get children.
    OSErr insertChild(QTAtom parent, QTAtomType type, QTAtomID id, int index, std::int32_t dataSize,
                      const void *data, QTAtom *newAtom = nullptr);

    // The index-th (1-based) child of the given type under parent, 0 when none.
    QTAtom findChildByIndex(QTAtom parent, QTAtomType type, int index, QTAtomID *id = nullptr) const;
    // The child of the given type and id under parent, 0 when none.
    QTAtom findChildByID(QTAtom parent, QTAtomType type, QTAtomID id) const;
    int countChildrenOfType(QTAtom parent, QTAtomType type) const;
    int countChildren(QTAtom parent) const;
    // The index-th (1-based) child of any type, 0 when none.
    QTAtom childAt(QTAtom parent, int index) const;

    bool isValidAtom(QTAtom atom) const;
    QTAtomType atomType(QTAtom atom) const;
    QTAtomID atomID(QTAtom atom) const;
    // The data of a leaf atom (empty for a parent or an unknown atom).
    QByteArray atomData(QTAtom atom) const;

    // Locking: data addresses stay valid while the container is locked.
    OSErr lock();
    OSErr unlock();
    int lockCount() const { return m_lockCount; }
    // Address and size of an atom's data; the container must be locked.
    OSErr getAtomDataPtr(QTAtom atom, std::int32_t *size, const char **data) const;

    QByteArray toBytes() const;
    // Parses the byte layout above; nullptr for a truncated or malformed container.
    static std::unique_ptr<AtomContainer> fromBytes(const QByteArray &bytes);

private:
    struct Node {
        QTAtomType type = 0;
        QTAtomID id = 0;
        QByteArray data;
        std::vector<QTAtom> children;
    };
    const Node *node(QTAtom atom) const;
    Node *node(QTAtom atom);
    std::int64_t byteSize(const Node &n) const;
    void write(QByteArray &out, const Node &n, bool isRoot) const;
    bool parseAtom(const QByteArray &bytes, std::int64_t offset, std::int64_t size, QTAtom parent, int depth);

    std::vector<std::unique_ptr<Node>> m_nodes; // m_nodes[0] is the root
    int m_lockCount = 0;
};

// Handle-based operations (the plug-in keeps a container as a 32-bit handle).
OSErr QTNewAtomContainer(QTAtomContainer *container);
OSErr QTDisposeAtomContainer(QTAtomContainer container);
OSErr QTInsertChild(QTAtomContainer container, QTAtom parent, QTAtomType type, QTAtomID id, short index,
                    std::int32_t dataSize, const void *data, QTAtom *newAtom);
QTAtom QTFindChildByIndex(QTAtomContainer container, QTAtom parent, QTAtomType type, short index,
                          QTAtomID *id);
OSErr QTLockContainer(QTAtomContainer container);
OSErr QTUnlockContainer(QTAtomContainer container);
OSErr QTGetAtomDataPtr(QTAtomContainer container, QTAtom atom, std::int32_t *dataSize, const char **data);

// The container behind a handle, nullptr for 0 or a disposed handle.
AtomContainer *atomContainerFromHandle(QTAtomContainer container);
// The container's bytes (the layout above); empty for an unknown handle.
QByteArray QTAtomContainerBytes(QTAtomContainer container);
// A new container read from bytes; kInvalidAtomContainerErr when they are malformed.
OSErr QTNewAtomContainerFromBytes(const QByteArray &bytes, QTAtomContainer *container);

} // namespace media
