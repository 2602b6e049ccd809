/*
 * Keeps a tree of typed, numbered atoms in memory, writes it out in a big-endian container layout
 * and parses that layout back, and hands out numeric handles to containers through a process-wide
 * table. Each atom is a Node owned by m_nodes, and a QTAtom is its position there, with the root
 * at 0. A parent lists its children by position, and the code here only ever appends nodes, so
 * positions stay valid. The free QT* functions look up a handle under the table's mutex and
 * forward to the member that does the same job. Data pointers are handed out only while the
 * container's lock count is above zero.
 */
#include "AtomContainer.h"

#include <QtEndian>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace media {

namespace {

// The container header is 12 bytes: ten zero bytes followed by a 16-bit lock count, which toBytes
// writes as 0.
constexpr int kContainerHeaderSize = 12;
// Each atom header holds size, type and id (4 bytes each), a reserved 16-bit field, the 16-bit
// child count and a reserved 32-bit field, laid out as write does.
constexpr int kAtomHeaderSize = 20;
constexpr int kMaxDepth = 64;
// Caps the serialised size so that every atom's 32-bit size field, the root's included, stays in
// range.
constexpr std::int64_t kMaxContainerSize = std::numeric_limits<std::int32_t>::max();

void putU32(QByteArray &out, std::uint32_t v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void putU16(QByteArray &out, std::uint16_t v)
{
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}

// Callers must make sure that at+4 lies within bytes; there is no bounds check here.
std::uint32_t getU32(const QByteArray &bytes, std::int64_t at)
{
    return qFromBigEndian<std::uint32_t>(bytes.constData() + at);
}

std::uint16_t getU16(const QByteArray &bytes, std::int64_t at)
{
    return qFromBigEndian<std::uint16_t>(bytes.constData() + at);
}

} // namespace

// Node 0 is the root, with id 1, matching the id that write stores for the root.
AtomContainer::AtomContainer()
{
    auto root = std::make_unique<Node>();
    root->type = kRootAtomType;
    root->id = 1;
    m_nodes.push_back(std::move(root));
}

// Gives null for a negative or past-the-end atom; 0 yields the root, which isValidAtom and
// atomData still refuse.
const AtomContainer::Node *AtomContainer::node(QTAtom atom) const
{
    if (atom < 0 || static_cast<std::size_t>(atom) >= m_nodes.size())
        return nullptr;
    return m_nodes[static_cast<std::size_t>(atom)].get();
}

AtomContainer::Node *AtomContainer::node(QTAtom atom)
{
    return const_cast<Node *>(static_cast<const AtomContainer *>(this)->node(atom));
}

bool AtomContainer::isValidAtom(QTAtom atom) const
{
    return atom > 0 && node(atom) != nullptr;
}

QTAtomType AtomContainer::atomType(QTAtom atom) const
{
    const Node *n = node(atom);
    return n ? n->type : 0;
}

QTAtomID AtomContainer::atomID(QTAtom atom) const
{
    const Node *n = node(atom);
    return n ? n->id : 0;
}

QByteArray AtomContainer::atomData(QTAtom atom) const
{
    const Node *n = atom > 0 ? node(atom) : nullptr;
    return n ? n->data : QByteArray();
}

// Adds an atom under parent, where 0 is the root. An id of 0 asks for a new id. An index of 0, or
// one past the number of same-type siblings, appends after the last of them; 1..count inserts
// before the index-th one.
OSErr AtomContainer::insertChild(QTAtom parent, QTAtomType type, QTAtomID id, int index, std::int32_t dataSize,
                                 const void *data, QTAtom *newAtom)
{
    if (newAtom)
        *newAtom = 0;
    Node *p = node(parent);
    if (!p)
        return kInvalidAtomErr;
    if (!p->data.isEmpty())
        return kInvalidAtomErr; // a leaf with data cannot hold children
    if (dataSize < 0 || (dataSize > 0 && !data))
        return kAtomParamErr;
    if (id < 0)
        return kAtomParamErr;

    // Siblings of the same type, in order, and the largest id among them.
    std::vector<std::size_t> sameType;
    QTAtomID largest = 0;
    for (std::size_t i = 0; i < p->children.size(); ++i) {
        const Node *c = node(p->children[i]);
        if (c->type != type)
            continue;
        sameType.push_back(i);
        if (id != 0 && c->id == id)
            return kDuplicateAtomTypeAndIDErr;
        largest = std::max(largest, c->id);
    }
    // Example: children typed A, B, A give sameType {0, 2}. Index 2 puts a new A at position 2,
    // before the second A; index 0 or 3 puts it at 3, after it; index 4 fails.
    if (index < 0 || static_cast<std::size_t>(index) > sameType.size() + 1)
        return kAtomIndexInvalidErr;
    if (id == 0) {
        // Example: same-type ids 3 and 7 give the new atom id 8; gaps below the largest id are not
        // reused on this path.
        if (largest < std::numeric_limits<QTAtomID>::max()) {
            id = largest + 1;
        } else {
            // Every id up to the largest may be taken: find the smallest free one.
            id = 1;
            bool taken = true;
            while (taken) {
                taken = false;
                for (std::size_t i : sameType) {
                    if (node(p->children[i])->id == id) {
                        taken = true;
                        ++id;
                        break;
                    }
                }
            }
        }
    }

    // The whole serialised container, including the new header and data, must stay within
    // kMaxContainerSize; byteSize walks the full tree on every insert.
    const std::int64_t grown = kAtomHeaderSize + static_cast<std::int64_t>(dataSize);
    if (kContainerHeaderSize + byteSize(*m_nodes[0]) + grown > kMaxContainerSize)
        return kAtomMemFullErr;

    std::size_t position; // place in the parent's child list
    if (index == 0 || static_cast<std::size_t>(index) == sameType.size() + 1)
        position = sameType.empty() ? p->children.size() : sameType.back() + 1;
    else
        position = sameType[static_cast<std::size_t>(index - 1)];

    auto n = std::make_unique<Node>();
    n->type = type;
    n->id = id;
    // The data is copied into the node, so the caller's buffer may be freed after the call.
    if (dataSize > 0)
        n->data = QByteArray(static_cast<const char *>(data), dataSize);
    // The new atom's handle is its position at the end of m_nodes, so earlier handles are left
    // unchanged.
    const QTAtom atom = static_cast<QTAtom>(m_nodes.size());
    m_nodes.push_back(std::move(n));
    p->children.insert(p->children.begin() + static_cast<std::ptrdiff_t>(position), atom);
    if (newAtom)
        *newAtom = atom;
    return kAtomNoErr;
}

// index counts from 1 among children of the given type; the match's id is reported through id when
// id is non-null, and the result is 0 when nothing matches.
QTAtom AtomContainer::findChildByIndex(QTAtom parent, QTAtomType type, int index, QTAtomID *id) const
{
    const Node *p = node(parent);
    if (!p || index < 1)
        return 0;
    int seen = 0;
    for (QTAtom c : p->children) {
        const Node *n = node(c);
        if (n->type == type && ++seen == index) {
            if (id)
                *id = n->id;
            return c;
        }
    }
    return 0;
}

QTAtom AtomContainer::findChildByID(QTAtom parent, QTAtomType type, QTAtomID id) const
{
    const Node *p = node(parent);
    if (!p)
        return 0;
    for (QTAtom c : p->children) {
        const Node *n = node(c);
        if (n->type == type && n->id == id)
            return c;
    }
    return 0;
}

int AtomContainer::countChildrenOfType(QTAtom parent, QTAtomType type) const
{
    const Node *p = node(parent);
    if (!p)
        return 0;
    int count = 0;
    for (QTAtom c : p->children)
        count += node(c)->type == type ? 1 : 0;
    return count;
}

int AtomContainer::countChildren(QTAtom parent) const
{
    const Node *p = node(parent);
    return p ? static_cast<int>(p->children.size()) : 0;
}

// Counts from 1 among all children, whatever their type.
QTAtom AtomContainer::childAt(QTAtom parent, int index) const
{
    const Node *p = node(parent);
    if (!p || index < 1 || static_cast<std::size_t>(index) > p->children.size())
        return 0;
    return p->children[static_cast<std::size_t>(index - 1)];
}

OSErr AtomContainer::lock()
{
    ++m_lockCount;
    return kAtomNoErr;
}

OSErr AtomContainer::unlock()
{
    // An unbalanced unlock is refused rather than taking the count below zero.
    if (m_lockCount <= 0)
        return kContainerNotLockedErr;
    --m_lockCount;
    return kAtomNoErr;
}

// The pointer points into the node's own bytes; nodes live behind unique_ptr, so growing m_nodes
// does not move them.
OSErr AtomContainer::getAtomDataPtr(QTAtom atom, std::int32_t *size, const char **data) const
{
    if (size)
        *size = 0;
    if (data)
        *data = nullptr;
    if (m_lockCount <= 0)
        return kContainerNotLockedErr;
    if (!isValidAtom(atom))
        return kInvalidAtomErr;
    const Node *n = node(atom);
    if (!n->children.empty())
        return kNotLeafAtomErr;
    if (size)
        *size = static_cast<std::int32_t>(n->data.size());
    if (data)
        *data = n->data.constData();
    return kAtomNoErr;
}

// Adds the header, the atom's own data and every descendant, recursively: a parent with two leaves
// holding 4 and 0 data bytes comes to 20 + 24 + 20 = 64.
std::int64_t AtomContainer::byteSize(const Node &n) const
{
    std::int64_t size = kAtomHeaderSize + n.data.size();
    for (QTAtom c : n.children)
        size += byteSize(*node(c));
    return size;
}

void AtomContainer::write(QByteArray &out, const Node &n, bool isRoot) const
{
    // The size field covers the whole subtree, so a reader can skip an atom without walking into
    // it.
    putU32(out, static_cast<std::uint32_t>(byteSize(n)));
    putU32(out, n.type);
    putU32(out, static_cast<std::uint32_t>(isRoot ? 1 : n.id));
    putU16(out, 0);
    putU16(out, static_cast<std::uint16_t>(n.children.size()));
    putU32(out, 0);
    // A childless atom writes its data, while an atom with children writes only the children;
    // insertChild refuses to put children under a parent that holds data.
    if (n.children.empty()) {
        out.append(n.data);
        return;
    }
    for (QTAtom c : n.children)
        write(out, *node(c), false);
}

QByteArray AtomContainer::toBytes() const
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(kContainerHeaderSize + byteSize(*m_nodes[0])));
    out.append(QByteArray(10, '\0'));
    putU16(out, 0); // lock count is not stored
    write(out, *m_nodes[0], true);
    return out;
}

// Depth 0 parses the root into the existing node 0 instead of adding a node; deeper atoms become
// new nodes appended to parent's child list.
bool AtomContainer::parseAtom(const QByteArray &bytes, std::int64_t offset, std::int64_t size, QTAtom parent,
                              int depth)
{
    // offset/size: this atom's extent, already checked to lie within its parent.
    if (depth > kMaxDepth)
        return false;
    const QTAtomType type = getU32(bytes, offset + 4);
    const QTAtomID id = static_cast<QTAtomID>(getU32(bytes, offset + 8));
    // Offset 14 is the child count, after the reserved 16-bit field at 12, matching write.
    const int childCount = getU16(bytes, offset + 14);

    QTAtom self = parent;
    if (depth > 0) {
        auto n = std::make_unique<Node>();
        n->type = type;
        n->id = id;
        if (childCount == 0)
            n->data = bytes.mid(offset + kAtomHeaderSize, size - kAtomHeaderSize);
        self = static_cast<QTAtom>(m_nodes.size());
        m_nodes.push_back(std::move(n));
        node(parent)->children.push_back(self);
    } else {
        m_nodes[0]->type = type;
        if (childCount == 0 && size > kAtomHeaderSize)
            return false; // the root holds children only
    }

    std::int64_t at = offset + kAtomHeaderSize;
    const std::int64_t end = offset + size;
    // Each child's declared size must be at least one header and must fit in what remains of this
    // atom; bytes after the last counted child are not read.
    for (int i = 0; i < childCount; ++i) {
        if (end - at < kAtomHeaderSize)
            return false;
        const std::int64_t childSize = getU32(bytes, at);
        if (childSize < kAtomHeaderSize || childSize > end - at)
            return false;
        if (!parseAtom(bytes, at, childSize, self, depth + 1))
            return false;
        at += childSize;
    }
    return true;
}

// Returns null for input shorter than both headers, for a root size that runs past the data, or
// for any failed child; a partly built container is discarded.
std::unique_ptr<AtomContainer> AtomContainer::fromBytes(const QByteArray &bytes)
{
    const std::int64_t total = bytes.size();
    if (total < kContainerHeaderSize + kAtomHeaderSize)
        return nullptr;
    const std::int64_t rootSize = getU32(bytes, kContainerHeaderSize);
    if (rootSize < kAtomHeaderSize || rootSize > total - kContainerHeaderSize)
        return nullptr;
    auto container = std::make_unique<AtomContainer>();
    if (!container->parseAtom(bytes, kContainerHeaderSize, rootSize, kParentAtomIsContainer, 0))
        return nullptr;
    return container;
}

// ---- Handle table -------------------------------------------------------------------------

namespace {

// Maps handles to the containers it owns; next is the next unused handle, starting at 1 so that 0
// stays the handle meaning none.
struct HandleTable {
    std::mutex mutex;
    std::unordered_map<QTAtomContainer, std::unique_ptr<AtomContainer>> containers;
    QTAtomContainer next = 1;

    QTAtomContainer add(std::unique_ptr<AtomContainer> c)
    {
        std::lock_guard lock(mutex);
        if (next == 0)
            return 0; // every handle has been handed out once; never reuse one
        const QTAtomContainer h = next++;
        containers.emplace(h, std::move(c));
        return h;
    }
};

HandleTable &table()
{
    // Created on first use; initialising a function-local static is thread-safe.
    static HandleTable t;
    return t;
}

} // namespace

// The returned pointer stays valid until QTDisposeAtomContainer removes that handle; the lock
// guards only the lookup.
AtomContainer *atomContainerFromHandle(QTAtomContainer container)
{
    if (container == 0)
        return nullptr;
    HandleTable &t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.containers.find(container);
    return it == t.containers.end() ? nullptr : it->second.get();
}

OSErr QTNewAtomContainer(QTAtomContainer *container)
{
    if (!container)
        return kAtomParamErr;
    *container = table().add(std::make_unique<AtomContainer>());
    return *container ? kAtomNoErr : kAtomMemFullErr;
}

OSErr QTNewAtomContainerFromBytes(const QByteArray &bytes, QTAtomContainer *container)
{
    if (!container)
        return kAtomParamErr;
    *container = 0;
    auto parsed = AtomContainer::fromBytes(bytes);
    if (!parsed)
        return kInvalidAtomContainerErr;
    *container = table().add(std::move(parsed));
    return *container ? kAtomNoErr : kAtomMemFullErr;
}

OSErr QTDisposeAtomContainer(QTAtomContainer container)
{
    HandleTable &t = table();
    std::unique_ptr<AtomContainer> doomed;
    {
        std::lock_guard lock(t.mutex);
        auto it = t.containers.find(container);
        if (it == t.containers.end())
            return kInvalidAtomContainerErr;
        // The container is moved out under the lock and destroyed when doomed goes out of scope,
        // after the lock has been released.
        doomed = std::move(it->second);
        t.containers.erase(it);
    }
    return kAtomNoErr;
}

OSErr QTInsertChild(QTAtomContainer container, QTAtom parent, QTAtomType type, QTAtomID id, short index,
                    std::int32_t dataSize, const void *data, QTAtom *newAtom)
{
    AtomContainer *c = atomContainerFromHandle(container);
    if (!c) {
        // Clears newAtom as the member function would, so callers see 0 on every failure.
        if (newAtom)
            *newAtom = 0;
        return kInvalidAtomContainerErr;
    }
    return c->insertChild(parent, type, id, index, dataSize, data, newAtom);
}

QTAtom QTFindChildByIndex(QTAtomContainer container, QTAtom parent, QTAtomType type, short index, QTAtomID *id)
{
    AtomContainer *c = atomContainerFromHandle(container);
    return c ? c->findChildByIndex(parent, type, index, id) : 0;
}

OSErr QTLockContainer(QTAtomContainer container)
{
    AtomContainer *c = atomContainerFromHandle(container);
    return c ? c->lock() : kInvalidAtomContainerErr;
}

OSErr QTUnlockContainer(QTAtomContainer container)
{
    AtomContainer *c = atomContainerFromHandle(container);
    return c ? c->unlock() : kInvalidAtomContainerErr;
}

OSErr QTGetAtomDataPtr(QTAtomContainer container, QTAtom atom, std::int32_t *dataSize, const char **data)
{
    AtomContainer *c = atomContainerFromHandle(container);
    if (!c) {
        if (dataSize)
            *dataSize = 0;
        if (data)
            *data = nullptr;
        return kInvalidAtomContainerErr;
    }
    return c->getAtomDataPtr(atom, dataSize, data);
}

QByteArray QTAtomContainerBytes(QTAtomContainer container)
{
    AtomContainer *c = atomContainerFromHandle(container);
    // An unknown handle gives an empty result; a real container never does, since its output
    // always starts with the 12-byte header and a root header.
    return c ? c->toBytes() : QByteArray();
}

} // namespace media
