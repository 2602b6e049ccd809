#include "DesignerFixture.h"
#include "designer/FormControls.h"

#include <QtTest>

class TestDesigner : public QObject {
    Q_OBJECT
    ui::ScopedScriptedUi scripted;

private slots:
    void init()
    {
        startUpDesign();
        scripted->messages.clear();
    }
    void cleanup() { closeDesigner(); }

    void opensWithOneRender()
    {
        watermark *w = watermark::instance();
        QCOMPARE(w->previewRenders, 1);
        QCOMPARE(w->Canvas1->size(), QSize(400, 200));
        w->show();
        QTest::qWait(50);
        w->grab().save(QStringLiteral("/tmp/designer_shot.png"));
        QVERIFY(scripted->messages.isEmpty());
    }
};

QTEST_MAIN(TestDesigner)
#include "test_designer.moc"
