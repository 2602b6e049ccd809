// Row work shared by the picture and audio lists: the folder walk's order and
// what it leaves out, copying and moving rows, and the click gate that lets a
// handler see a click before the list moves its selection.

#include "slideshow/Controls.h"
#include "slideshow/FolderWalk.h"
#include "slideshow/ListRows.h"

#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

// Each private slot runs as one QtTest test, and a slot ending in _data supplies the rows for the
// slot of the same name without the suffix.
class TestListRows : public QObject {
    Q_OBJECT
private slots:
    void folderWalkOrderAndSkips();
    void folderWalkMissingFolder();
    void duplicate();
    void move_data();
    void move();
    void clickGate();
    void keysGoThroughGate();
    void dropTarget();
    void columnWidths_data();
    void columnWidths();
    void headingsFitAtSmallWidth();

private:
    // Row i gets "r<i>" in column 0, "d<i>" in column 1 and the file "/f/<i>.jpg" as the tag of
    // column 0, so after a copy or move all three can be matched by the same digit.
    static void fillRows(ListBox &list, int n)
    {
        for (int i = 0; i < n; ++i) {
            const int r = list.AddRow(QStringLiteral("r%1").arg(i));
            list.SetCell(r, 1, QStringLiteral("d%1").arg(i));
            list.SetCellTag(r, 0, QVariant::fromValue(FolderItem(QStringLiteral("/f/%1.jpg").arg(i))));
        }
    }
    // Collects column 0 of every row in order, for comparing against an expected list such as
    // {"r1","r2","r3","r0"}.
    static QStringList names(const ListBox &list)
    {
        QStringList n;
        for (int r = 0; r < list.ListCount(); ++r)
            n << list.Cell(r, 0);
        return n;
    }
};

void TestListRows::folderWalkOrderAndSkips()
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    // The mix of cases, a non-picture file and a dot-prefixed file shows how names are ordered,
    // that c.txt is kept, and that hidden entries are dropped.
    for (const char *name : { "b.jpg", "A.jpg", "a.jpg", "c.txt", ".hidden.jpg" })
        QFile(d.filePath(name)).open(QIODevice::WriteOnly);
    d.mkdir("Sub");
    d.mkdir(".hiddenfolder");
    QVERIFY(QFile::link(d.path(), d.filePath("loop"))); // a link to a folder: never entered
    QVERIFY(QFile::link(d.filePath("b.jpg"), d.filePath("z.jpg"))); // a link to a file: the file
    QStringList got;
    for (const FolderItem &item : FolderEntries(FolderItem(d.path())))
        got << item.Name();
    // The order ignores case but keeps A before a, and the folder Sub sorts among the files;
    // neither the link to a folder nor the hidden entries appear, while the link to a file shows
    // under its own name.
    QCOMPARE(got, (QStringList { "A.jpg", "a.jpg", "b.jpg", "c.txt", "Sub", "z.jpg" }));
}

void TestListRows::folderWalkMissingFolder()
{
    QTemporaryDir dir;
    // Both a path that does not exist and a default FolderItem give an empty list instead of
    // failing.
    QVERIFY(FolderEntries(FolderItem(dir.filePath("none"))).isEmpty());
    QVERIFY(FolderEntries(FolderItem()).isEmpty());
}

void TestListRows::duplicate()
{
    ListBox list({ "Name", "Description1", "Description2", "WMsettings" });
    fillRows(list, 5);
    // The copy is checked to carry even a watermark-setup cell with a trailing carriage return.
    list.SetCell(1, 3, "<W1Text>x</W1Text>\r");
    // The copy is appended, so with five rows it lands at index 5.
    const int copy = DuplicateRow(list, 1);
    QCOMPARE(copy, 5);
    for (int c = 0; c < 4; ++c)
        QCOMPARE(list.Cell(5, c), list.Cell(1, c));
    QCOMPARE(list.CellTag(5, 0).value<FolderItem>(), FolderItem("/f/1.jpg"));
    // An out-of-range source row returns -1 and adds nothing, which is why the count stays at 6.
    QCOMPARE(DuplicateRow(list, 9), -1);
    QCOMPARE(list.ListCount(), 6);
}

void TestListRows::move_data()
{
    QTest::addColumn<int>("from");
    // before is the row the moved row goes in front of, counted in the list before the move, so 4
    // with four rows means past the end.
    QTest::addColumn<int>("before");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("selected");
    QTest::newRow("first to end") << 0 << 4 << QStringList { "r1", "r2", "r3", "r0" } << 3;
    QTest::newRow("last to top") << 3 << 0 << QStringList { "r3", "r0", "r1", "r2" } << 0;
    // Row 1 before row 3 ends at index 2, because taking row 1 out shifts the later rows up by
    // one.
    QTest::newRow("down one") << 1 << 3 << QStringList { "r0", "r2", "r1", "r3" } << 2;
    QTest::newRow("onto itself") << 2 << 2 << QStringList { "r0", "r1", "r2", "r3" } << 2;
    // Moving row 2 in front of row 3 puts it back where it was, so nothing changes.
    QTest::newRow("just below itself") << 2 << 3 << QStringList { "r0", "r1", "r2", "r3" } << 2;
}

void TestListRows::move()
{
    QFETCH(int, from);
    QFETCH(int, before);
    ListBox list({ "Name", "Description1" });
    fillRows(list, 4);
    // MoveRow's return and the list's selection are both checked against "selected", so the return
    // value is the moved row's new index.
    QTEST(MoveRow(list, from, before), "selected");
    QTEST(names(list), "order");
    QTEST(list.ListIndex(), "selected");
    // Every row keeps its own cells and file.
    for (int r = 0; r < 4; ++r) {
        // mid(1) drops the leading r, leaving the digit shared by the description and the file
        // tag.
        const QString n = list.Cell(r, 0).mid(1);
        QCOMPARE(list.Cell(r, 1), "d" + n);
        QCOMPARE(list.CellTag(r, 0).value<FolderItem>(), FolderItem("/f/" + n + ".jpg"));
    }
}

void TestListRows::clickGate()
{
    ListBox list({ "Name", "Description1" });
    // A shown, sized list gives each row a real rectangle to click and leaves empty space below
    // the three rows.
    list.resize(300, 300);
    fillRows(list, 3);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    bool keep = true;
    QList<int> seen, selectedWhenSeen;
    // Returning true keeps the list's selection where it is; returning false lets the click move
    // it.
    new RowClickGate(list, [&](int row, int) {
        seen << row;
        selectedWhenSeen << list.ListIndex();
        return keep;
    });
    // The centre of row 1 is taken in viewport coordinates, which is what a click sent to the
    // viewport expects.
    const QPoint row1 = list.visualItemRect(list.item(1, 0)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row1);
    QCOMPARE(seen, QList<int> { 1 });
    QCOMPARE(list.ListIndex(), -1); // kept
    keep = false;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row1);
    QCOMPARE(list.ListIndex(), 1);
    QCOMPARE(selectedWhenSeen, (QList<int> { -1, -1 })); // the handler runs before the list moves
    // Below the last row: no row, no handler.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, list.viewport()->height() - 3));
    QCOMPARE(seen.size(), 2);
}

void TestListRows::keysGoThroughGate()
{
    ListBox list({ "Name" });
    fillRows(list, 3);
    QList<int> seen;
    bool keep = false;
    new RowClickGate(list, [&](int row, int) {
        seen << row;
        return keep;
    });
    // selectRow does not pass through the gate, so it leaves no entry in seen.
    list.selectRow(0);
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.ListIndex(), 1);
    keep = true;
    // With keep true, End is held at row 1, but the handler still sees row 2, the row End would go
    // to.
    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(list.ListIndex(), 1);
    QTest::keyClick(&list, Qt::Key_R); // typing to search moves nothing
    QTest::keyClick(&list, Qt::Key_Space);
    QCOMPARE(list.ListIndex(), 1);
    QCOMPARE(seen, (QList<int> { 1, 2 }));
}

void TestListRows::dropTarget()
{
    ListBox list({ "Name" });
    list.resize(300, 400);
    fillRows(list, 3);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    RowDragReorder reorder(list);
    const QRect r1 = list.visualItemRect(list.item(1, 0));
    // The upper part of row 1 drops before it (1), its lower part before row 2, and below the last
    // row gives 3, the row count.
    QCOMPARE(reorder.dropTarget(r1.top() + 1), 1);
    QCOMPARE(reorder.dropTarget(r1.bottom() - 1), 2);
    QCOMPARE(reorder.dropTarget(list.viewport()->height() - 2), 3);
    QVERIFY(list.dragEnabled());
}

void TestListRows::columnWidths_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("shares");
    QTest::addColumn<QList<int>>("minimums");
    QTest::addColumn<QList<int>>("widths");
    // The picture list: 30 %, 35 %, 35 % and a column never seen.
    QTest::newRow("room for all") << 400 << QList<int> { 30, 35, 35, 0 } << QList<int> { 100, 90, 90, 50 }
                                  << QList<int> { 120, 140, 140, 0 };
    // Shares give 92.7, 108.15, 108.15; column 0 is raised to 112, and the 197 left is split
    // evenly as 98 and 99 so the sum stays 309.
    QTest::newRow("first heading widened") << 309 << QList<int> { 30, 35, 35, 0 }
                                           << QList<int> { 112, 95, 95, 50 } << QList<int> { 112, 98, 99, 0 };
    // After column 0 takes 150, the 75 each for the others is below column 2's minimum of 100, so
    // column 2 gets 100 and column 1 the remaining 50.
    QTest::newRow("a widened column pushes another to its minimum")
        << 300 << QList<int> { 20, 40, 40 } << QList<int> { 150, 40, 100 } << QList<int> { 150, 50, 100 };
    // The minimums add up to 302, more than 200, so they are set aside and 30/35/35 % gives 60,
    // 70, 70.
    QTest::newRow("headings do not fit: shares decide")
        << 200 << QList<int> { 30, 35, 35 } << QList<int> { 112, 95, 95 } << QList<int> { 60, 70, 70 };
    QTest::newRow("no minimums") << 100 << QList<int> { 50, 25, 25 } << QList<int> {}
                                 << QList<int> { 50, 25, 25 };
}

void TestListRows::columnWidths()
{
    QFETCH(int, total);
    QFETCH(QList<int>, shares);
    QFETCH(QList<int>, minimums);
    QTEST(ColumnWidths(total, shares, minimums), "widths");
}

void TestListRows::headingsFitAtSmallWidth()
{
    ListBox list({ "Image File Name", "Description1", "Description2", "WMsettings" });
    list.setColumnPercentages({ 30, 35, 35 });
    QFont f = list.font();
    // A fixed pixel size makes the heading widths independent of the platform's default font.
    f.setPixelSize(12);
    list.setFont(f);
    list.resize(311, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    int sum = 0;
    for (int c = 0; c < 3; ++c) {
        QVERIFY2(list.columnWidth(c) >= list.horizontalHeader()->sectionSizeHint(c),
            qPrintable(QString::number(c)));
        sum += list.columnWidth(c);
    }
    // The three visible columns fill the viewport exactly; the fourth has no percentage and is
    // hidden.
    QCOMPARE(sum, list.viewport()->width());
    QVERIFY(list.isColumnHidden(3));
}

QTEST_MAIN(TestListRows)
#include "test_list_rows.moc"
