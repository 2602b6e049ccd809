#include <QTest>
class SoundTest : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(SoundTest)
#include "test_media_sound.moc"
