#include <QTest>
class FilesTest : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(FilesTest)
#include "test_media_files.moc"
