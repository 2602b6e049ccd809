/*
 * Checks the text-to-number helpers: Val reads the longest leading number, including &h and &b
 * forms, and gives 0 when text comes first; whole truncates toward zero, clamps to the int32 range
 * and maps NaN to 0; Str writes numbers without a trailing ".0" and to seven significant digits.
 */
#include "platform/ui/TextNum.h"

#include <QtTest>
#include <limits>

class TestTextNum : public QObject {
    Q_OBJECT
private slots:
    void val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("plain") << "42" << 42.0;
        QTest::newRow("blanks and sign") << "  -7.5px" << -7.5;
        QTest::newRow("leading plus") << "+3" << 3.0;
        QTest::newRow("fraction only") << ".25" << 0.25;
        QTest::newRow("exponent") << "1.5e3x" << 1500.0;
        // An "e" with no digits after it is ignored, so the 2 stands.
        QTest::newRow("dangling exponent") << "2e" << 2.0;
        QTest::newRow("hex") << "&hFF" << 255.0;
        QTest::newRow("hex lower") << "&hff00" << 65280.0;
        QTest::newRow("binary") << "&b101" << 5.0;
        QTest::newRow("text first") << "abc12" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
    }
    void val()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(Val(text), expected);
    }

    void wholeTruncatesAndClamps()
    {
        QCOMPARE(whole(2.9), 2);
        QCOMPARE(whole(-2.9), -2);
        QCOMPARE(whole(1e12), std::numeric_limits<std::int32_t>::max());
        QCOMPARE(whole(-1e12), std::numeric_limits<std::int32_t>::min());
        QCOMPARE(whole(std::numeric_limits<double>::quiet_NaN()), 0);
    }

    void str()
    {
        QCOMPARE(Str(std::int64_t(-15)), QStringLiteral("-15"));
        QCOMPARE(Str(5.0), QStringLiteral("5"));
        QCOMPARE(Str(0.5), QStringLiteral("0.5"));
        QCOMPARE(Str(1.0 / 3.0), QStringLiteral("0.3333333"));
    }
};

QTEST_GUILESS_MAIN(TestTextNum)
#include "test_textnum.moc"
