// The hex helpers, the three tables and the value formatting of the metadata reader.

#include "picinfo/reader/IPTCpicture.h"

#include <QtTest>

class TestPicinfoFormat : public QObject {
    Q_OBJECT
private slots:
    // Hex2 gives two uppercase digits with a leading zero. intel2Moto reverses the order of
    // two-character byte groups, so "0112" becomes "1201"; an empty string stays empty.
    void hexHelpers()
    {
        QCOMPARE(IPTCpicture::Hex2(0), QStringLiteral("00"));
        QCOMPARE(IPTCpicture::Hex2(9), QStringLiteral("09"));
        QCOMPARE(IPTCpicture::Hex2(171), QStringLiteral("AB"));
        QCOMPARE(IPTCpicture::Hex2(255), QStringLiteral("FF"));
        QCOMPARE(IPTCpicture::intel2Moto(QString()), QString());
        QCOMPARE(IPTCpicture::intel2Moto(QStringLiteral("0112")), QStringLiteral("1201"));
        QCOMPARE(IPTCpicture::intel2Moto(QStringLiteral("00000008")), QStringLiteral("08000000"));
        QCOMPARE(IPTCpicture::intel2Moto(QStringLiteral("01020304")), QStringLiteral("04030201"));
    }

    // LookupTag ignores letter case but needs exactly four hex digits: "10E" and a leading space
    // both miss and give "unknown tag".
    void lookups()
    {
        QCOMPARE(IPTCpicture::LookupTag(QStringLiteral("010e")), QStringLiteral("ImageDescription"));
        QCOMPARE(IPTCpicture::LookupTag(QStringLiteral("010E")), QStringLiteral("ImageDescription"));
        QCOMPARE(IPTCpicture::LookupTag(QStringLiteral("9c9b")), QStringLiteral("Title"));
        QCOMPARE(IPTCpicture::LookupTag(QStringLiteral("0000")), QStringLiteral("unknown tag"));
        QCOMPARE(IPTCpicture::LookupTag(QStringLiteral("10E")), QStringLiteral("unknown tag"));
        QCOMPARE(IPTCpicture::LookupTag(QStringLiteral(" 010e")), QStringLiteral("unknown tag"));
        // Odd spellings are the names users type: they stay.
        QCOMPARE(IPTCpicture::LookupTag(QStringLiteral("0128")), QStringLiteral("ResultionUnit"));
        QCOMPARE(IPTCpicture::LookupTag(QStringLiteral("9202")), QStringLiteral("AperatureValue"));
        QCOMPARE(
            IPTCpicture::LookupTag(QStringLiteral("0106")), QStringLiteral("PhotometricInterpreatation"));
        QCOMPARE(IPTCpicture::LookupTag(QStringLiteral("A214")), QStringLiteral("SubjectLocation"));

        // LookUpType also stores the type name on the reader, and lastTypeName() reads it back.
        // The returned 8 and 2 are not the type codes 10 and 3; they equal the byte widths of
        // SRATIONAL and SHORT in TIFF. An unknown code gives 0 and "UNKNOWN".
        IPTCpicture r;
        QCOMPARE(r.LookUpType(QStringLiteral("000A")), 8);
        QCOMPARE(r.lastTypeName(), QStringLiteral("SRATIONAL"));
        QCOMPARE(r.LookUpType(QStringLiteral("0003")), 2);
        QCOMPARE(r.lastTypeName(), QStringLiteral("USHORT"));
        QCOMPARE(r.LookUpType(QStringLiteral("000d")), 0);
        QCOMPARE(r.lastTypeName(), QStringLiteral("UNKNOWN"));

        // IPTC dataset numbers are two hex digits: 0x6E is 110 and 0x19 is 25. A miss returns an
        // empty string, not "unknown tag".
        QCOMPARE(IPTCpicture::LookupIPTCTag(QStringLiteral("6e")), QStringLiteral("Credits"));
        QCOMPARE(IPTCpicture::LookupIPTCTag(QStringLiteral("19")), QStringLiteral("Keywords"));
        QCOMPARE(IPTCpicture::LookupIPTCTag(QStringLiteral("00")), QString());
        QCOMPARE(IPTCpicture::LookupIPTCTag(QStringLiteral("1E")), QString());
    }

    // value: the entry's data bytes in file order, as hex.
    void formatData_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("intel");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        auto row = [](const char *name, const char *type, const char *tag, bool intel, const char *hex,
                       const char *expected) {
            // The hex column is decoded to raw bytes, and the expected column is read as UTF-8 so
            // that it can hold "é".
            QTest::newRow(name) << QString::fromLatin1(type) << QString::fromLatin1(tag) << intel
                                << QByteArray::fromHex(hex) << QString::fromUtf8(expected);
        };
        // Text: up to the NUL; UTF-8 when valid, else Latin-1.
        row("ascii", "ASCII", "010f", false, "43616e6f6e00", "Canon");
        row("ascii short", "ASCII", "0110", true, "414200", "AB");
        // Without a NUL the text runs to the end of the data.
        row("ascii without NUL", "ASCII", "0110", true, "4142", "AB");
        // c3a9 is valid UTF-8 and decodes to one "é". In the next row a lone e9 is not valid
        // UTF-8, so it is read as Latin-1, which is also "é".
        row("ascii utf-8", "ASCII", "013b", false, "4361666ec3a900", "Cafné");
        row("ascii latin-1", "ASCII", "013b", false, "436166e900", "Café");
        // Rationals: numerator / denominator.
        row("xres MM", "URATIONAL", "011a", false, "0000004800000001", "72");
        row("xres II", "URATIONAL", "011a", true, "4800000001000000", "72");
        // 0x002DC6C0/0x2710 is 3000000/10000, which gives 300.
        row("xres 3000000/10000", "URATIONAL", "011A", false, "002dc6c000002710", "300");
        // fffffffe read as signed is -2, so -2/3 is printed at full double precision; tag 9204
        // adds " EV".
        row("bias -2/3", "SRATIONAL", "9204", false, "fffffffe00000003", "-0.6666666666666666 EV");
        // A 0/0 bias prints as 0, while 5/0 is kept as a written fraction.
        row("bias 0/0", "SRATIONAL", "9204", false, "0000000000000000", "0 EV");
        row("bias 5/0", "SRATIONAL", "9204", true, "0500000000000000", "5/0 EV");
        row("exposure 1/60", "URATIONAL", "829a", false, "000000010000003c", "1/60 sec");
        // Exposure times as photographers write them.
        row("exposure 1000/30000", "URATIONAL", "829a", false, "000003e800007530", "1/30 sec");
        row("exposure 10/601", "URATIONAL", "829a", true, "0a00000059020000", "1/60 sec");
        row("exposure 1/8000", "URATIONAL", "829a", false, "0000000100001f40", "1/8000 sec");
        row("exposure 10/40", "URATIONAL", "829a", false, "0000000a00000028", "1/4 sec");
        // Below one second the test pins both forms: 1/4 as a fraction and 3/10 as the decimal
        // 0.3.
        row("exposure 3/10", "URATIONAL", "829a", false, "000000030000000a", "0.3 sec");
        row("exposure 13/10", "URATIONAL", "829a", true, "0d0000000a000000", "1.3 sec");
        row("exposure 20/10", "URATIONAL", "829a", false, "000000140000000a", "2 sec");
        row("exposure 30/1", "URATIONAL", "829a", false, "0000001e00000001", "30 sec");
        row("exposure 0/1", "URATIONAL", "829a", false, "0000000000000001", "0 sec");
        row("exposure 1/0 kept", "URATIONAL", "829a", false, "0000000100000000", "1/0 sec");
        // The f-number is a plain quotient: 0x38/0x0A is 56/10, printed as "f 5.6".
        row("fnumber 56/10", "URATIONAL", "829d", false, "000000380000000a", "f 5.6");
        row("fnumber 28/10", "URATIONAL", "829D", true, "1c0000000a000000", "f 2.8");
        row("fnumber 4/1", "URATIONAL", "829d", false, "0000000400000001", "f 4");
        // 0xB9/0x0A is 185/10, which gives "18.5 mm".
        row("focal 185/10", "URATIONAL", "920a", false, "000000b90000000a", "18.5 mm");
        row("focal 50/1", "URATIONAL", "920a", true, "3200000001000000", "50 mm");
        // APEX shutter value: 0x0069640B/0x000F4240 is about 6.9069, and 2^6.9069 is about 120, so
        // the result is 1/120 sec. Below, -1 gives 2^1, which is 2 sec.
        row("shutter apex 1/120", "SRATIONAL", "9201", false, "0069640b000f4240", "1/120 sec");
        row("shutter apex 2 s", "SRATIONAL", "9201", false, "ffffffff00000001", "2 sec");
        // APEX aperture: 0x004BD966/0x000F4240 is about 4.9709, and sqrt(2)^4.9709 = 2^2.4854 is
        // about 5.6. For max aperture, 2/1 gives f 2.
        row("aperture apex f5.6", "URATIONAL", "9202", false, "004bd966000f4240", "f 5.6");
        row("max aperture apex f2", "URATIONAL", "9205", true, "0200000001000000", "f 2");
        // With no data bytes the result is empty, not zero.
        row("rational without data", "URATIONAL", "011a", false, "", "");
        // Other rational tags print as plain decimals: 3/2 is 1.5, 3000000 has no exponent, and
        // 1/1000000 prints as 0.000001.
        row("other rational", "URATIONAL", "9102", false, "0000000300000002", "1.5");
        row("large rational", "URATIONAL", "9102", false, "002dc6c000000001", "3000000");
        row("small rational", "URATIONAL", "9102", false, "00000001000f4240", "0.000001");
        // Integers: decimal in either byte order, signed types signed.
        row("iso MM", "USHORT", "8827", false, "0064", "100");
        row("iso II", "USHORT", "8827", true, "6400", "100");
        // In Intel order, fbff is 0xFFFB, which read as signed is -5.
        row("sshort", "SSHORT", "9999", true, "fbff", "-5");
        row("slong", "SLONG", "9999", false, "fffffffe", "-2");
        // Three Intel shorts of 8 are joined with single spaces.
        row("several shorts", "USHORT", "0102", true, "080008000800", "8 8 8");
        // These are IEEE bit patterns for 1.5: 3fc00000 as big-endian float, and the Intel bytes
        // reversed to 3ff8000000000000 as double.
        row("float", "FLOAT", "9999", false, "3fc00000", "1.5");
        row("double", "DOUBLE", "9999", true, "000000000000f83f", "1.5");
        // 0x081A is 2074, printed as a number even for the EXIF offset tag.
        row("exif offset MM", "ULONG", "8769", false, "0000081a", "2074");
        row("exif offset II", "ULONG", "8769", true, "1a080000", "2074");
        // Labels, and the fallbacks for numbers without one.
        row("orientation 6 MM", "USHORT", "0112", false, "0006", "90 deg CCW");
        row("orientation 6 II", "USHORT", "0112", true, "0600", "90 deg CCW");
        row("orientation 8", "USHORT", "0112", true, "0800", "90 deg CW");
        row("orientation 9", "USHORT", "0112", false, "0009", "9");
        row("program 4", "USHORT", "8822", false, "0004", "Shutter Priority");
        row("program 8", "USHORT", "8822", true, "0800", "Landscape");
        // The fallback spellings differ: program 0 gives "Unknown0", while flash 2 gives "Unknown
        // 2" with a space.
        row("program 0", "USHORT", "8822", true, "0000", "Unknown0");
        row("light 17", "USHORT", "9208", false, "0011", "Standard Light A");
        row("flash 16", "USHORT", "9209", false, "0010", "No Flash");
        row("flash 89", "USHORT", "9209", true, "5900", "Red Eye");
        row("flash 24", "USHORT", "9209", true, "1800", "No Flash, auto mode");
        row("flash 25", "USHORT", "9209", false, "0019", "Flash, auto mode");
        row("flash 31", "USHORT", "9209", true, "1f00", "Flash, auto mode, strobe return light detected");
        row("flash 65", "USHORT", "9209", false, "0041", "Flash, red-eye reduction");
        row("flash 79", "USHORT", "9209", true, "4f00",
            "Flash, compulsory flash mode, red-eye reduction, strobe return light detected");
        row("flash 32", "USHORT", "9209", false, "0020", "No flash function");
        row("flash 2 is no EXIF value", "USHORT", "9209", false, "0002", "Unknown 2");
        row("metering 255", "USHORT", "9207", false, "00ff", "Other");
        // 0xFFFF is 65535, and its label keeps a trailing space.
        row("colour space 65535", "USHORT", "a001", false, "ffff", "Uncalibrated ");
        row("colour space 1", "USHORT", "A001", true, "0100", "sRGB");
        // 0x0640 is 1600, and "pixels" is added whether the width is stored as short or long.
        row("width 1600 MM", "USHORT", "a002", false, "0640", "1600 pixels");
        row("width 1600 II long", "ULONG", "a002", true, "40060000", "1600 pixels");
        row("compression 6", "USHORT", "0103", false, "0006", "JPEG Compression");
        row("resolution unit 2", "USHORT", "0128", true, "0200", "Inch");
        // Undefined.
        row("exif version", "UNDEFINED", "9000", true, "30323230", "version 2.2");
        row("flashpix version", "UNDEFINED", "a000", false, "30313030", "version 1");
        row("components YCbCr", "UNDEFINED", "9101", true, "01020300", "YCbCr");
        row("components RGB", "UNDEFINED", "9101", false, "04050600", "RGB");
        row("file source", "UNDEFINED", "a300", false, "03", "Digital Still Camera");
        row("scene type", "UNDEFINED", "a301", true, "01", "Directly Photographed");
        // An unknown undefined tag of up to four bytes prints as hex padded to four bytes; for
        // 927c the bytes print as text.
        row("undefined small", "UNDEFINED", "9999", false, "0102", "01020000");
        row("undefined raw", "UNDEFINED", "927c", false, "414243444546", "ABCDEF");
        // Types without a rendering.
        row("ubyte", "UBYTE", "0000", false, "07", "");
        row("sbyte", "SBYTE", "0000", false, "07", "");
        row("unknown", "UNKNOWN", "0112", false, "", "");
    }

    void formatData()
    {
        QFETCH(QString, type);
        QFETCH(QString, tag);
        QFETCH(bool, intel);
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        IPTCpicture r;
        const QString typeBefore = type;
        // FormatData gets type and value as variables: type must come out unchanged.
        QCOMPARE(r.FormatData(type, tag, intel, value), expected);
        QCOMPARE(type, typeBefore);
        // In the Latin-1 row this passes only if value comes back as the UTF-8 text without the
        // NUL, since the original e9 byte would not decode to "é".
        if (typeBefore == QLatin1String("ASCII"))
            QCOMPARE(QString::fromUtf8(value), expected); // the text is handed back too
    }
};

// QTEST_GUILESS_MAIN creates only a QCoreApplication, since no widgets are used.
QTEST_GUILESS_MAIN(TestPicinfoFormat)
#include "test_picinfo_format.moc"
