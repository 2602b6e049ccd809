/*
 * Checks settings::ReadElements, the element reader, in three ways: against fixed cases, against a
 * slow reference loop on random texts, and on texts of several megabytes. It also checks the
 * element builder, the bool and hex encoders of Prefs, and how ReadSettingsFile handles a
 * byte-order mark and a missing file. readAll gathers the reader's callback pairs in call order,
 * so both order and duplicates are compared.
 */
#include "app/core/Prefs.h"
#include "app/core/SettingsFormat.h"

#include <QRandomGenerator>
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

// The format's reader loop written plainly on a shrinking copy of the text (the
// way it reads in words): the fast reader must hand out exactly the same
// elements for any text.
Elements readPlainly(QString text)
{
    auto isSpace = [](QChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    Elements out;
    for (;;) {
        while (!text.isEmpty() && isSpace(text.front()))
            text.remove(0, 1);
        while (!text.isEmpty() && isSpace(text.back()))
            text.chop(1);
        // With no "<" left the loop ends, so "just words" yields nothing.
        if (!text.contains('<'))
            return out;
        const int g = text.indexOf('>') + 1;
        // The name starts one character after the front, whatever that character is. "xy<a>1</a>"
        // gives g = 5 and the name "y<a", and the search for "</y<a>" then fails.
        const QString name = g > 0 ? text.mid(1, g - 2) : QString();
        text.remove(0, g);
        // The end tag is found in any case. When it is missing, c is 0 and the value is empty.
        const int c = text.indexOf("</" + name + ">", 0, Qt::CaseInsensitive) + 1;
        const QString value = c > 0 ? text.left(c - 1) : QString();
        // Removes the value plus "</name>". After a failed search it still removes name length + 3
        // characters: in "<A>1<B>2</B>", "1<B>" goes and "2</B>" yields the name "</B".
        text.remove(0, std::min<qsizetype>(text.size(), name.size() + value.size() + 3));
        out.append({ name, value });
    }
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

    // Random texts over the characters that matter to the loop (brackets, slash,
    // blanks, letters in both cases, a non-ASCII pair) read as the plain loop does.
    void sameElementsAsThePlainLoop()
    {
        // A fixed seed makes every run test the same 20000 texts, each 0 to 47 characters long.
        const QString alphabet = QString::fromUtf8("<<>>//aAbB \r\n\txÉé");
        QRandomGenerator random(17);
        for (int round = 0; round < 20000; ++round) {
            QString text;
            const int length = random.bounded(48);
            for (int i = 0; i < length; ++i)
                text += alphabet.at(random.bounded(alphabet.size()));
            QCOMPARE(readAll(text), readPlainly(text));
        }
    }

    // Megabytes of elements read in one pass: flat, nested (each group's value
    // read again), and hostile shapes that made every element search the rest.
    void largeTexts()
    {
        const int count = 200000;
        QString flat;
        for (int i = 0; i < count; ++i)
            flat += QStringLiteral("<key%1>value %1</KEY%1>\r").arg(i);
        QVERIFY(flat.size() > 4'000'000);
        const Elements elements = readAll(flat);
        QCOMPARE(elements.size(), count);
        for (int i : { 0, 1, count / 2, count - 1 })
            QCOMPARE(elements.at(i),
                (QPair<QString, QString>(QString("key%1").arg(i), QString("value %1").arg(i))));

        QString nested;
        for (int g = 0; g < 2000; ++g) {
            nested += QStringLiteral("<group>");
            for (int i = 0; i < 100; ++i)
                nested += QStringLiteral("<item>%1</item>\r").arg(g * 100 + i);
            nested += QStringLiteral("</group>\r");
        }
        const Elements groups = readAll(nested);
        QCOMPARE(groups.size(), 2000);
        int items = 0;
        for (const auto &group : groups) {
            // Each group's value is read again as text, and the items count on across all groups:
            // 2000 groups × 100 items = 200000.
            for (const auto &item : readAll(group.second))
                QCOMPARE(item.second.toInt(), items++);
        }
        QCOMPARE(items, 200000);

        QString unclosed, openings(1'000'000, '<');
        for (int i = 0; i < 150000; ++i)
            unclosed += QStringLiteral("<n%1>").arg(i);
        QCOMPARE(readAll(unclosed).size(), 75000); // each failed search also eats the next "<"
        // With no ">" the name is empty and the failed search for "</>" removes 3 characters. The
        // 1,000,000 "<" therefore give 333333 elements, plus one for the last "<".
        QCOMPARE(readAll(openings).size(), 333334);
        const Elements slashes = readAll(QString("<a>") + QString("</").repeated(500000) + ">");
        QCOMPARE(slashes.size(), 2); // "a" alone, then one name up to the last ">"
    }

    void builderRoundTrip()
    {
        // The builder escapes nothing, so brackets and "&" in a value survive the round trip as
        // they are.
        const QString element = settings::XMLCreateName("W1Text", "a <b> & c");
        QCOMPARE(element, QStringLiteral("<W1Text>a <b> & c</W1Text>"));
        QCOMPARE(readAll(element), (Elements{{"W1Text", "a <b> & c"}}));
    }

    void encoders()
    {
        QCOMPARE(Prefs.BooltoString(true), QStringLiteral("true"));
        // Only "true" in any case reads as true; a leading blank, "1" or an empty text read as
        // false.
        QVERIFY(Prefs.StringtoBool("TrUe"));
        QVERIFY(!Prefs.StringtoBool(" true"));
        QVERIFY(!Prefs.StringtoBool("1"));
        QVERIFY(!Prefs.StringtoBool(""));
        QCOMPARE(Prefs.ConvertHexColor(0), QStringLiteral("00"));
        // The result is always two upper-case hex digits, with a leading zero when needed.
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
        // The file starts with the three byte-order-mark bytes. The text comes back without them,
        // decoded as UTF-8, and a missing file gives an empty optional.
        const auto text = settings::ReadSettingsFile(path);
        QVERIFY(text.has_value());
        QCOMPARE(readAll(*text), (Elements{{"a", QString::fromUtf8("\xC3\xA9")}}));
        QVERIFY(!settings::ReadSettingsFile(dir.filePath("missing")).has_value());
    }
};

QTEST_GUILESS_MAIN(TestSettingsFormat)
#include "test_settingsformat.moc"
