/*
 * Tests Cabinet's packing, listing and unpacking against the gcab command-line tool and against
 * cabinets written directly with libgcab. writeCabinet stores entry names exactly as given, which
 * lets tests build cabinets with hostile names that the tool would clean. init recreates
 * target/inner before each test; because the target is nested, a test can tell whether an unpack
 * wrote into its parent folder. noise supplies seeded random bytes that are the same on every run
 * and barely compress.
 */
#include "cabinet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libgcab.h>
#pragma pop_macro("signals")

// Packing and unpacking on libgcab, against the gcab tool, and the unpacking rules that
// keep a cabinet from writing anything the caller did not ask for.
class TestCabinet final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void packedCabinetOpensWithTheTool();
    void toolCabinetUnpacks();
    void unpackRefuses_data();
    void unpackRefuses();
    void truncatedCabinetWritesNothing();
    void oversizedCabinetWritesNothing();

private:
    QString work(const QString &name) const { return QDir(m_work.path()).filePath(name); }
    // m_target is the nested target/inner folder, so a stored "../x" would land in target where
    // the test looks for it.
    QString target(const QString &name) const { return QDir(m_target).filePath(name); }
    static bool writeFile(const QString &path, const QByteArray &content);
    static QByteArray readFile(const QString &path);
    // A cabinet holding these entries, names as given (the tool would clean them).
    static bool writeCabinet(const QString &path, const QList<QPair<QString, QByteArray>> &entries);
    static QByteArray noise(int size);

    QTemporaryDir m_work;
    QString m_target;
};

void TestCabinet::init()
{
    QVERIFY(m_work.isValid());
    m_target = work(QStringLiteral("target/inner"));
    QDir(m_target).removeRecursively();
    QVERIFY(QDir().mkpath(m_target));
}

bool TestCabinet::writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

QByteArray TestCabinet::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TestCabinet::noise(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// All entries go into one MSZIP folder. Once ok turns false, the remaining adds and writes are
// skipped, but every object created is still released. g_file_replace overwrites any existing file
// at the path.
bool TestCabinet::writeCabinet(const QString &path,
                               const QList<QPair<QString, QByteArray>> &entries)
{
    GCabCabinet *cabinet = gcab_cabinet_new();
    GCabFolder *folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
    bool ok = true;
    for (const auto &[name, content] : entries) {
        GBytes *bytes = g_bytes_new(content.constData(), gsize(content.size()));
        GCabFile *file = gcab_file_new_with_bytes(name.toUtf8().constData(), bytes);
        ok = ok && gcab_folder_add_file(folder, file, FALSE, nullptr, nullptr);
        g_object_unref(file);
        g_bytes_unref(bytes);
    }
    ok = ok && gcab_cabinet_add_folder(cabinet, folder, nullptr);
    GFile *out = g_file_new_for_path(QFile::encodeName(path).constData());
    GFileOutputStream *stream =
        g_file_replace(out, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, nullptr);
    ok = ok && stream &&
         gcab_cabinet_write_simple(cabinet, reinterpret_cast<GOutputStream *>(stream), nullptr,
                                   nullptr, nullptr, nullptr) &&
         g_output_stream_close(reinterpret_cast<GOutputStream *>(stream), nullptr, nullptr);
    if (stream)
        g_object_unref(stream);
    g_object_unref(out);
    g_object_unref(folder);
    g_object_unref(cabinet);
    return ok;
}

void TestCabinet::packedCabinetOpensWithTheTool()
{
    // 70000 random bytes followed by 90000 repeated bytes, 160000 in all, mixing data that
    // compresses badly with data that compresses well.
    const QByteArray content = noise(70000) + QByteArray(90000, 'a');
    QVERIFY(writeFile(work(QStringLiteral("source.bin")), content));
    const QString cabinet = work(QStringLiteral("out.cab"));
    const auto packed = Cabinet::pack(work(QStringLiteral("source.bin")),
                                      QStringLiteral("01212071655.mdb"), cabinet);
    QVERIFY2(packed, qPrintable(packed.error()));
    QCOMPARE(Cabinet::entries(cabinet).value_or(QStringList()),
             QStringList{QStringLiteral("01212071655.mdb")});
    // No file with the ".part" suffix is left next to the packed cabinet.
    QVERIFY(!QFile::exists(cabinet + QStringLiteral(".part")));

    QProcess gcab;
    // The gcab tool extracts the cabinet into the target folder.
    gcab.start(QStringLiteral("gcab"),
               {QStringLiteral("-x"), QStringLiteral("-C"), m_target, cabinet});
    QVERIFY(gcab.waitForFinished(30000));
    QCOMPARE(gcab.exitCode(), 0);
    QCOMPARE(readFile(target(QStringLiteral("01212071655.mdb"))), content);
}

void TestCabinet::toolCabinetUnpacks()
{
    const QByteArray content = noise(50000);
    QVERIFY(writeFile(work(QStringLiteral("Ordini.mdb")), content));
    // An older file under the upper-case spelling is already in the target; after unpacking it
    // must be the only file and hold the new content.
    QVERIFY(writeFile(target(QStringLiteral("ORDINI.mdb")), "older copy"));
    QProcess gcab;
    gcab.setWorkingDirectory(m_work.path());
    // The tool builds a compressed Ordini.cab in the work folder holding Ordini.mdb.
    gcab.start(QStringLiteral("gcab"),
               {QStringLiteral("-c"), QStringLiteral("-z"), QStringLiteral("Ordini.cab"),
                QStringLiteral("Ordini.mdb")});
    QVERIFY(gcab.waitForFinished(30000));
    QCOMPARE(gcab.exitCode(), 0);

    // Names match without case; the file gets the spelling the caller asked for.
    const auto unpacked = Cabinet::unpack(work(QStringLiteral("Ordini.cab")), m_target,
                                          {QStringLiteral("ORDINI.mdb")});
    QVERIFY2(unpacked, qPrintable(unpacked.error()));
    QCOMPARE(QDir(m_target).entryList(QDir::Files), QStringList{QStringLiteral("ORDINI.mdb")});
    QCOMPARE(readFile(target(QStringLiteral("ORDINI.mdb"))), content);
}

void TestCabinet::unpackRefuses_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("error");

    const QStringList wanted = {QStringLiteral("WebMirvol.mdb")};
    // Here the bad name is itself the name asked for, so it is refused for its form alone.
    QTest::newRow("parent folder")
        << QStringList{QStringLiteral("../x")} << QStringList{QStringLiteral("../x")}
        << "not a plain file name";
    QTest::newRow("parent folder with backslash")
        << QStringList{QStringLiteral("..\\WebMirvol.mdb")} << wanted << "not a plain file name";
    QTest::newRow("absolute path")
        << QStringList{QStringLiteral("/tmp/WebMirvol.mdb")} << wanted << "not a plain file name";
    QTest::newRow("drive") << QStringList{QStringLiteral("C:\\WebMirvol.mdb")} << wanted
                           << "not a plain file name";
    QTest::newRow("sub-folder") << QStringList{QStringLiteral("data\\WebMirvol.mdb")} << wanted
                                << "not a plain file name";
    QTest::newRow("name not asked for")
        << QStringList{QStringLiteral("Anagrafica.mdb")} << wanted << "unexpected entry";
    // The extra entry is named in the error.
    QTest::newRow("one entry too many")
        << QStringList{QStringLiteral("WebMirvol.mdb"), QStringLiteral("Ordini.mdb")} << wanted
        << "unexpected entry \"Ordini.mdb\"";
    // Every name asked for must be present in the cabinet.
    QTest::newRow("expected entry missing")
        << QStringList{QStringLiteral("WebMirvol.mdb")}
        << QStringList{QStringLiteral("WebMirvol.mdb"), QStringLiteral("Ordini.mdb")}
        << "entry \"Ordini.mdb\" is missing";
}

void TestCabinet::unpackRefuses()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    QFETCH(QString, error);
    QList<QPair<QString, QByteArray>> entries;
    for (const QString &name : stored)
        entries.append({name, QByteArray("content of ") + name.toUtf8()});
    const QString cabinet = work(QStringLiteral("bad.cab"));
    QVERIFY(writeCabinet(cabinet, entries));
    // Cabinets store names with backslashes.
    QCOMPARE(Cabinet::entries(cabinet).value_or(QStringList()).join(u'|'),
             stored.join(u'|').replace(u'/', u'\\'));

    const auto unpacked = Cabinet::unpack(cabinet, m_target, expected);
    QVERIFY(!unpacked);
    QVERIFY2(unpacked.error().contains(error), qPrintable(unpacked.error()));
    // Nothing written anywhere: not in the target, not beside or above it.
    QCOMPARE(QDir(m_target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    // The parent of the target still holds only the inner folder.
    QCOMPARE(
        QDir(work(QStringLiteral("target"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("inner")});
    QVERIFY(!QFile::exists(work(QStringLiteral("target/x"))));
    // The absolute-path row must not have written to its absolute path.
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/WebMirvol.mdb")));
}

void TestCabinet::truncatedCabinetWritesNothing()
{
    // 200000 random bytes, so half the packed cabinet cuts well into the compressed data.
    QVERIFY(writeFile(work(QStringLiteral("WebMirvol.mdb")), noise(200000)));
    const QString cabinet = work(QStringLiteral("WebMirvol.cab"));
    QVERIFY(Cabinet::pack(work(QStringLiteral("WebMirvol.mdb")), QStringLiteral("WebMirvol.mdb"),
                          cabinet));
    QVERIFY(QFile::resize(cabinet, QFileInfo(cabinet).size() / 2));
    // A file already in the target that the failed unpack must not replace.
    QVERIFY(writeFile(target(QStringLiteral("WebMirvol.mdb")), "previous"));

    const auto unpacked = Cabinet::unpack(cabinet, m_target, {QStringLiteral("WebMirvol.mdb")});
    QVERIFY(!unpacked);
    QVERIFY(!unpacked.error().isEmpty());
    // The earlier file stays as it was, and no half-written file is left behind.
    QCOMPARE(readFile(target(QStringLiteral("WebMirvol.mdb"))), QByteArray("previous"));
    QCOMPARE(QDir(m_target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("WebMirvol.mdb")});
}

void TestCabinet::oversizedCabinetWritesNothing()
{
    // A cabinet whose one entry declares 2 000 000 000 bytes, as a few megabytes of zeros
    // would: the header is read, nothing is extracted.
    QVERIFY(writeFile(work(QStringLiteral("Ordini.mdb")), noise(4096)));
    const QString cabinet = work(QStringLiteral("Ordini.cab"));
    QVERIFY(
        Cabinet::pack(work(QStringLiteral("Ordini.mdb")), QStringLiteral("Ordini.mdb"), cabinet));
    QFile file(cabinet);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Reads the little-endian 32-bit value at byte 16 of the cabinet as the offset of the first
    // entry record.
    const quint32 firstEntry = qFromLittleEndian<quint32>(bytes.constData() + 16);
    // Overwrites the first four bytes of that record, its unpacked size; the compressed data
    // itself is left as it was.
    qToLittleEndian<quint32>(2000000000u, bytes.data() + firstEntry); // its unpacked size
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    const auto unpacked = Cabinet::unpack(cabinet, m_target, {QStringLiteral("Ordini.mdb")});
    QVERIFY(!unpacked);
    // The error reports the declared size against the 1024 MB limit.
    QVERIFY2(unpacked.error().contains(u"unpacks to 1908 MB, more than the 1024 MB"),
             qPrintable(unpacked.error()));
    // The size check stops the unpack before anything is written.
    QCOMPARE(QDir(m_target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

QTEST_GUILESS_MAIN(TestCabinet)
#include "tst_cabinet.moc"
