// Atom containers: insertion order and ids, lookup, locking, and the stored byte layout.

#include "platform/media/AtomContainer.h"

#include <QtTest>

using namespace media;

namespace {

// Expected layouts below are spelled as hex text, field by field; this turns them into raw bytes.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

} // namespace

class TestAtomContainer : public QObject {
    Q_OBJECT
private slots:
    // The root header is 20 bytes (size 0x14): size, type, id, a 16-bit reserved field, a 16-bit
    // child count and 32 reserved bits. With the 12-byte prefix, the empty container is 32 bytes.
    void emptyContainerLayout()
    {
        AtomContainer c;
        // 10 reserved bytes + lock count, then the 'sean' root with id 1 and no children.
        QCOMPARE(c.toBytes(), hex("00000000000000000000"
                                  "0000"
                                  "00000014"
                                  "7365616e"
                                  "00000001"
                                  "0000"
                                  "0000"
                                  "00000000"));
    }

    // Sizes nest upward. twnt is 20 + 4 data = 24 (0x18), abcd is 20 + 24 = 44 (0x2c), leaf is 20
    // + 1 = 21 (0x15), and the root is 20 + 44 + 21 = 85 (0x55), with a child count of 2.
    void nestedLayout()
    {
        AtomContainer c;
        QTAtom parent = 0;
        QCOMPARE(c.insertChild(kParentAtomIsContainer, fourCC("abcd"), 1, 0, 0, nullptr, &parent), kAtomNoErr);
        const char data[] = {'\x00', '\x00', '\x00', '\x03'};
        // Id 0 asks for a fresh id: as the first atom of its type under abcd, twnt is written with
        // id 1.
        QCOMPARE(c.insertChild(parent, fourCC("twnt"), 0, 1, 4, data, nullptr), kAtomNoErr);
        QCOMPARE(c.insertChild(kParentAtomIsContainer, fourCC("leaf"), 7, 0, 1, "x", nullptr), kAtomNoErr);
        const QByteArray expected = hex("000000000000000000000000"
                                        "00000055" "7365616e" "00000001" "0000" "0002" "00000000"
                                        /**/ "0000002c" "61626364" "00000001" "0000" "0001" "00000000"
                                        /*    */ "00000018" "74776e74" "00000001" "0000" "0000" "00000000"
                                        "00000003"
                                        /**/ "00000015" "6c656166" "00000007" "0000" "0000" "00000000" "78");
        QCOMPARE(c.toBytes(), expected);

        // Reading the bytes back must give a container that writes the same bytes. Lookups by type
        // and 1-based index must find the same id and data.
        auto back = AtomContainer::fromBytes(expected);
        QVERIFY(back);
        QCOMPARE(back->toBytes(), expected);
        QTAtomID id = 0;
        const QTAtom p2 = back->findChildByIndex(kParentAtomIsContainer, fourCC("abcd"), 1, &id);
        QCOMPARE(id, 1);
        const QTAtom tween = back->findChildByIndex(p2, fourCC("twnt"), 1, &id);
        QCOMPARE(back->atomData(tween), QByteArray(data, 4));
    }

    // Parent 0 addresses the root here. a gets fresh id 1; o gets 1 too, since ids count per type;
    // b gets 2; c gets 3 and goes to the front of its type.
    void positionsAndFreshIds()
    {
        // index 0 appends after the siblings of the same type, 1 puts the atom first
        // among them; other types keep their places.
        AtomContainer c;
        const OSType t = fourCC("src "), o = fourCC("othr");
        QCOMPARE(c.insertChild(0, t, 0, 0, 1, "a", nullptr), kAtomNoErr);
        QCOMPARE(c.insertChild(0, o, 0, 0, 1, "o", nullptr), kAtomNoErr);
        QCOMPARE(c.insertChild(0, t, 0, 0, 1, "b", nullptr), kAtomNoErr);
        QCOMPARE(c.insertChild(0, t, 0, 1, 1, "c", nullptr), kAtomNoErr);
        QStringList order;
        QList<int> ids;
        for (int i = 1; i <= c.countChildren(0); ++i) {
            order << QString::fromLatin1(c.atomData(c.childAt(0, i)));
            ids << c.atomID(c.childAt(0, i));
        }
        QCOMPARE(order, QStringList({"c", "a", "b", "o"}));
        QCOMPARE(ids, QList<int>({3, 1, 2, 1}));
        QTAtomID id = 0;
        QCOMPARE(c.atomData(c.findChildByIndex(0, t, 2, &id)), QByteArray("a"));
        QCOMPARE(id, 1);
        // Indices are 1-based. With three src atoms, both 4 and 0 find nothing and give atom 0.
        QCOMPARE(c.findChildByIndex(0, t, 4, nullptr), 0);
        QCOMPARE(c.findChildByIndex(0, t, 0, nullptr), 0);
        QCOMPARE(c.countChildrenOfType(0, t), 3);
    }

    // Each refusal leaves the container unchanged, so the count stays 1. The refusals are: a
    // second leaf with id 5; a child under an atom holding data; index 3 with one sibling of that
    // type; the unknown atom 99; and size 4 with no data.
    void refusals()
    {
        AtomContainer c;
        QTAtom leaf = 0;
        QCOMPARE(c.insertChild(0, fourCC("leaf"), 5, 0, 2, "ab", &leaf), kAtomNoErr);
        QCOMPARE(c.insertChild(0, fourCC("leaf"), 5, 0, 0, nullptr, nullptr), kDuplicateAtomTypeAndIDErr);
        QCOMPARE(c.insertChild(leaf, fourCC("kid "), 1, 0, 0, nullptr, nullptr), kInvalidAtomErr);
        QCOMPARE(c.insertChild(0, fourCC("leaf"), 0, 3, 0, nullptr, nullptr), kAtomIndexInvalidErr);
        QCOMPARE(c.insertChild(99, fourCC("leaf"), 0, 0, 0, nullptr, nullptr), kInvalidAtomErr);
        QCOMPARE(c.insertChild(0, fourCC("leaf"), 0, 0, 4, nullptr, nullptr), kAtomParamErr);
        QCOMPARE(c.countChildren(0), 1);
    }

    // The data pointer is only handed out while the container is locked. Unlocking one more time
    // than it was locked is refused.
    void lockingAndHandles()
    {
        QTAtomContainer h = 0;
        QCOMPARE(QTNewAtomContainer(&h), kAtomNoErr);
        QVERIFY(h != 0);
        QTAtom atom = 0;
        QCOMPARE(QTInsertChild(h, 0, fourCC("what"), 1, 0, 4, "dslv", &atom), kAtomNoErr);
        QTAtomID id = 0;
        QCOMPARE(QTFindChildByIndex(h, 0, fourCC("what"), 1, &id), atom);
        std::int32_t size = -1;
        const char *ptr = nullptr;
        QCOMPARE(QTGetAtomDataPtr(h, atom, &size, &ptr), kContainerNotLockedErr);
        QCOMPARE(QTLockContainer(h), kAtomNoErr);
        QCOMPARE(QTGetAtomDataPtr(h, atom, &size, &ptr), kAtomNoErr);
        QCOMPARE(size, 4);
        QCOMPARE(QByteArray(ptr, size), QByteArray("dslv"));
        QCOMPARE(QTGetAtomDataPtr(h, 0, &size, &ptr), kInvalidAtomErr);
        QCOMPARE(QTUnlockContainer(h), kAtomNoErr);
        QCOMPARE(QTUnlockContainer(h), kContainerNotLockedErr);

        QTAtomContainer copy = 0;
        // A copy built from the serialised bytes must serialise to the same bytes.
        QCOMPARE(QTNewAtomContainerFromBytes(QTAtomContainerBytes(h), &copy), kAtomNoErr);
        QCOMPARE(QTAtomContainerBytes(copy), QTAtomContainerBytes(h));

        // Once disposed, a handle stays dead: disposing again, inserting, finding and serialising
        // all fail or give nothing. Handle 0 is refused as well.
        QCOMPARE(QTDisposeAtomContainer(h), kAtomNoErr);
        QCOMPARE(QTDisposeAtomContainer(h), kInvalidAtomContainerErr);
        QCOMPARE(QTInsertChild(h, 0, fourCC("what"), 1, 0, 0, nullptr, nullptr), kInvalidAtomContainerErr);
        QCOMPARE(QTFindChildByIndex(h, 0, fourCC("what"), 1, nullptr), 0);
        QVERIFY(QTAtomContainerBytes(h).isEmpty());
        QCOMPARE(QTDisposeAtomContainer(copy), kAtomNoErr);
        QCOMPARE(QTDisposeAtomContainer(0), kInvalidAtomContainerErr);
    }

    // Each case breaks one rule. The header only has no root. A root size of 0xff runs past the
    // end. A root size of 0x10 is below the 20-byte header. The child sizes itself 0x30 inside a
    // parent of 0x28. A count of 1 has no bytes left for the child. A root of 0x15 carries one
    // data byte.
    void malformedBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray head = hex("000000000000000000000000");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << head;
        QTest::newRow("root size past end") << head + hex("000000ff7365616e00000001000000000000");
        QTest::newRow("root size below header") << head + hex("000000107365616e000000010000000000000000");
        QTest::newRow("child past parent") << head + hex("000000287365616e00000001000000010000000000000030616263640000000100000000000000000000000000");
        QTest::newRow("missing child") << head + hex("000000147365616e00000001000000010000000000");
        QTest::newRow("root with data") << head + hex("000000157365616e0000000100000000000000007a");
    }

    // The handle call also resets its out value, here from 123 to 0, when it refuses.
    void malformedBytes()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!AtomContainer::fromBytes(bytes));
        QTAtomContainer h = 123;
        QCOMPARE(QTNewAtomContainerFromBytes(bytes, &h), kInvalidAtomContainerErr);
        QCOMPARE(h, 0u);
    }

    // Each nest atom is a 20-byte header followed by its one child. The whole chain is rejected,
    // so the reader's depth limit lies below this depth.
    void deepNestingIsRefused()
    {
        // 100 nested single-child atoms: the reader stops at its depth limit.
        QByteArray atoms;
        for (int i = 0; i < 100; ++i) {
            QByteArray a = hex("00000000") + QByteArray("nest") + hex("00000001") + hex("0000") + hex("0001")
                + hex("00000000");
            atoms = a + atoms;
        }
        // With the leaf, the chain is 100 × 20 + 20 = 2020 bytes. Atom i starts at i × 20 and
        // spans the rest: 2020 for the outermost, 40 for the innermost.
        atoms += hex("00000014") + QByteArray("leaf") + hex("00000001") + hex("0000") + hex("0000")
            + hex("00000000");
        // Fix sizes from the innermost outwards.
        for (int i = 99; i >= 0; --i)
            qToBigEndian<quint32>(quint32(atoms.size() - i * 20), atoms.data() + i * 20);
        QByteArray root = hex("00000000") + QByteArray("sean") + hex("00000001") + hex("0000") + hex("0001")
            + hex("00000000") + atoms;
        // The root's size, 20 + 2020 = 2040, is written last, once everything inside it is in
        // place.
        qToBigEndian<quint32>(quint32(root.size()), root.data());
        QVERIFY(!AtomContainer::fromBytes(QByteArray(12, '\0') + root));
    }
};

QTEST_GUILESS_MAIN(TestAtomContainer)
#include "test_atomcontainer.moc"
