#include "app/core/Prefs.h"
#include "app/core/SettingsFormat.h"

#include <QtTest>

using Elements = QList<QPair<QString, QString>>;
Q_DECLARE_METATYPE(Elements)

namespace {
Elements readAll(const QString &text)
{
    Elements out;
    settings::ReadElements(text, [&](const QString &n, const QString &v) { out.append({n, v}); });
    return out;
}
}

class TestSettingsFormat : public QObject {
    Q_OBJECT
private slots:
    void readerLoop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Elements>("expected");
        QTest::newRow("empty") << "" << Elements{};
        QTest::newRow("no element") << "just words" << Elements{};
        QTest::newRow("cr separated") << "<a>1</a>\r<b>2</b>\r" << Elements{{"a", "1"}, {"b", "2"}};
        QTest::newRow("lf and tabs") << "\t<a>1</a>\n \t<b>2</b>" << Elements{{"a", "1"}, {"b", "2"}};
        QTest::newRow("not separated") << "<a>1</a><b>2</b>" << Elements{{"a", "1"}, {"b", "2"}};
        QTest::newRow("angle brackets in value") << "<a>x<y>z</a>" << Elements{{"a", "x<y>z"}};
        QTest::newRow("blank value kept") << "<a> </a>" << Elements{{"a", " "}};
        QTest::newRow("end tag in capitals") << "<name>v</NAME>" << Elements{{"name", "v"}};
        QTest::newRow("missing end tag")
            << "<A>1<B>2</B>" << Elements{{"A", ""}, {"</B", ""}};
        QTest::newRow("leading garbage")
            << "xy<a>1</a>" << Elements{{"y<a", ""}};
        QTest::newRow("duplicates in order")
            << "<a>1</a><a>2</a>" << Elements{{"a", "1"}, {"a", "2"}};
    }
    void readerLoop()
    {
        QFETCH(QString, text);
        QFETCH(Elements, expected);
        QCOMPARE(readAll(text), expected);
    }

    void builderRoundTrip()
    {
        const QString element = settings::XMLCreateName("W1Text", "a <b> & c");
        QCOMPARE(element, QStringLiteral("<W1Text>a <b> & c</W1Text>"));
        QCOMPARE(readAll(element), (Elements{{"W1Text", "a <b> & c"}}));
    }

    void encoders()
    {
        QCOMPARE(Prefs.BooltoString(true), QStringLiteral("true"));
        QVERIFY(Prefs.StringtoBool("TrUe"));
        QVERIFY(!Prefs.StringtoBool(" true"));
        QVERIFY(!Prefs.StringtoBool("1"));
        QVERIFY(!Prefs.StringtoBool(""));
        QCOMPARE(Prefs.ConvertHexColor(0), QStringLiteral("00"));
        QCOMPARE(Prefs.ConvertHexColor(10), QStringLiteral("0A"));
        QCOMPARE(Prefs.ConvertHexColor(255), QStringLiteral("FF"));
    }

    void settingsFileDropsByteOrderMark()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("s.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF<a>\xC3\xA9</a>");
        f.close();
        const auto text = settings::ReadSettingsFile(path);
        QVERIFY(text.has_value());
        QCOMPARE(readAll(*text), (Elements{{"a", QString::fromUtf8("\xC3\xA9")}}));
        QVERIFY(!settings::ReadSettingsFile(dir.filePath("missing")).has_value());
    }
};

QTEST_GUILESS_MAIN(TestSettingsFormat)
#include "test_settingsformat.moc"
