/*
 * Tests the print-order command two ways: in process through runPrintOrderCommand, with its output
 * and error streams caught into two strings, and as the installed program started as a child
 * process. Before each test, init builds a fresh data folder in a temporary directory and stores
 * order 42 with one line, so no test sees another's files. The cases check the exit codes: 2 for
 * bad arguments, 1 for a print that fails, 0 for success. They also check that the error text
 * names the cause, and that a failed print leaves no PDF behind.
 */
#include "fulldisk.h"
#include "printfixture.h"
#include "printordercommand.h"
#include "settingsstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

// "lorvane print-order": its arguments, its errors, and the real program run without a
// display.
class TestPrintOrderCommand final : public QObject {
    Q_OBJECT

private:
    // Both buffers are cleared first, so each check sees only the messages of this call. The
    // streams write into m_out and m_err and flush when they are destroyed, which happens once the
    // command has returned.
    int run(const QStringList &arguments)
    {
        m_out.clear();
        m_err.clear();
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        return runPrintOrderCommand(arguments, out, err);
    }

    // Replaced in every init; resetting the pointer destroys the previous QTemporaryDir together
    // with the files the last test left there.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_out;
    QString m_err;

private slots:
    // Order 42 is stored with a single line. Later tests name it as "42" or as "000042", and both
    // forms must find it.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        PrintFixture::create(*m_dir);
        PrintFixture::storeOrder(DataFolder(m_dir->path()), QStringLiteral("42"),
                                 {{"AB12", "Giacca lana", {1, 2}, 12}});
    }

    // Every row must end with exit code 2 and the usage text. "de" is a language the command
    // refuses, and --colour is an option it does not know.
    void refusesWrongArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("no pdf") << QStringList{"42"};
        QTest::newRow("no number") << QStringList{"--pdf", "x.pdf"};
        QTest::newRow("two numbers") << QStringList{"42", "43", "--pdf", "x.pdf"};
        QTest::newRow("unknown language") << QStringList{"42", "--pdf", "x.pdf", "--lang", "de"};
        QTest::newRow("unknown option") << QStringList{"42", "--pdf", "x.pdf", "--colour"};
    }

    void refusesWrongArguments()
    {
        QFETCH(QStringList, arguments);
        QCOMPARE(run(arguments), 2);
        QVERIFY(m_err.contains(QStringLiteral("usage: lorvane print-order")));
    }

    // Init never stores order 77. The command must exit with 1, print exactly this one line, and
    // not create the PDF path it was given.
    void failsOnAnUnknownOrderWithoutWritingAFile()
    {
        const QString pdf = m_dir->filePath(QStringLiteral("none.pdf"));
        QCOMPARE(run({"77", "--pdf", pdf, "--data-dir", m_dir->path(), "--lang", "en"}), 1);
        QCOMPARE(m_err.trimmed(), QStringLiteral("Order 77 does not exist."));
        QVERIFY(!QFile::exists(pdf));
    }

    // What would print a confirmation that looks whole but is not stops the print: the
    // message names the file, and no PDF is written.
    void refusesAnIncompleteConfirmation_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // empty: the file is removed
        QTest::addColumn<QString>("statement");  // run on the master data when given
        QTest::newRow("letterhead missing") << "ditta.rtf" << QByteArray() << QString();
        QTest::newRow("conditions no rich text")
            << "condizioni.rtf" << QByteArray("PK\x03\x04 no rich text here") << QString();
        QTest::newRow("master data missing") << "Anagrafica.mdb" << QByteArray() << QString();
        QTest::newRow("master data no database")
            << "Anagrafica.mdb"
            << QByteArray("not a database at all, but long enough to look "
                          "like a header of one")
            << QString();
        // A row with a statement keeps the file in place and changes it through SQL instead of
        // replacing its bytes.
        QTest::newRow("master data without customers")
            << "Anagrafica.mdb" << QByteArray() << "DROP TABLE clienti";
        QTest::newRow("master data without size sets")
            << "Anagrafica.mdb" << QByteArray() << "DROP TABLE Taglie";
    }

    // Each row damages one file in one of three ways. If there is a statement, it is run through a
    // database connection on the file. Otherwise the file is removed, and it is written again when
    // the row gives bytes. For example, "letterhead missing" removes ditta.rtf and writes nothing
    // back. Each way, the run must exit with 1, name that file in the error text, and leave no
    // PDF.
    void refusesAnIncompleteConfirmation()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, statement);
        const QString path = m_dir->filePath(file);
        if (!statement.isEmpty()) {
            auto connection = DbConnection::open(path);
            QVERIFY_OK(connection);
            QVERIFY_OK(Sql::exec(connection->database(), statement));
        } else {
            // Removing must succeed, which also checks that the fixture created every file the
            // rows name.
            QVERIFY(QFile::remove(path));
            if (!content.isEmpty()) {
                QFile broken(path);
                QVERIFY(broken.open(QIODevice::WriteOnly));
                broken.write(content);
            }
        }
        const QString pdf = m_dir->filePath(QStringLiteral("order.pdf"));
        QCOMPARE(run({"42", "--pdf", pdf, "--data-dir", m_dir->path(), "--lang", "en"}), 1);
        QVERIFY2(m_err.contains(file), qPrintable(m_err));
        QVERIFY(!QFile::exists(pdf));
    }

    // A PDF cut short by a full disk is never published, and the file it was to replace
    // stays as it was. The disk fills up just before the end, when only the last buffered
    // bytes are still to be written.
    void fullDiskFailsAndKeepsTheFormerFile()
    {
        // A first full run measures the size of a whole PDF. If whole.pdf is 5000 bytes, the small
        // filesystem is filled to leave 4999, so the second run fails only on its last bytes.
        const QString whole = m_dir->filePath(QStringLiteral("whole.pdf"));
        QCOMPARE(run({"42", "--pdf", whole, "--data-dir", m_dir->path(), "--lang", "en"}), 0);
        const QString full = m_dir->filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(full));
        const auto outcome =
            FullDisk::run(full, QStringLiteral("order.pdf"), QFileInfo(whole).size() - 1,
                          QStringLiteral(LORVANE_PROGRAM),
                          {"print-order", "42", "--pdf", full + QStringLiteral("/order.pdf"),
                           "--data-dir", m_dir->path(), "--lang", "en"});
        // FullDisk::run gives no outcome when it cannot set up its own filesystem, and then the
        // test is skipped rather than failed.
        if (!outcome)
            QSKIP("this machine cannot mount a small filesystem of its own");
        QCOMPARE(outcome->exitCode, 1);
        QVERIFY2(outcome->standardError.contains(QStringLiteral("Cannot write the file")),
                 qPrintable(outcome->standardError));
        // The file that was already in the folder before the run still reads "kept", and nothing
        // else is left beside it: no partial or temporary file.
        QCOMPARE(outcome->filesLeft, QStringList{"order.pdf"});
        QCOMPARE(outcome->keptContent, QStringLiteral("kept"));
    }

    // The settings saved in the ordini path hold the language code "IN". Without --lang, the PDF
    // carries the English label "Order Date". Passing --lang it overrides the stored code and
    // gives "Data Ordine".
    void languageComesFromTheSettingsUnlessGiven()
    {
        Settings settings;
        settings.enterprise = QStringLiteral("D1");
        settings.agent = QStringLiteral("A01");
        settings.season = QStringLiteral("E24");
        settings.language = QStringLiteral("IN");
        QVERIFY_OK(SettingsStore::save(DataFolder(m_dir->path()).ordiniPath(), settings));
        const QString pdf = m_dir->filePath(QStringLiteral("order.pdf"));
        QCOMPARE(run({"42", "--pdf", pdf, "--data-dir", m_dir->path()}), 0);
        QVERIFY(PrintFixture::pdfText(pdf).contains(QStringLiteral("Order Date")));
        // The same PDF path is written a second time, so this run must replace the file from the
        // first run.
        QCOMPARE(run({"42", "--pdf", pdf, "--data-dir", m_dir->path(), "--lang", "it"}), 0);
        QVERIFY(PrintFixture::pdfText(pdf).contains(QStringLiteral("Data Ordine")));
    }

    // The installed program, with no display at all, writes the same pages.
    void programRunsWithoutADisplay()
    {
        // The display variables and the platform choice are removed from the child's environment,
        // so the program runs with no display to reach. The order is given as "000042", and it
        // must still find the order stored as "42".
        const QString pdf = m_dir->filePath(QStringLiteral("cli.pdf"));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(environment);
        program.start(
            QStringLiteral(LORVANE_PROGRAM),
            {"print-order", "000042", "--pdf", pdf, "--data-dir", m_dir->path(), "--lang", "it"});
        // The wait ends after 60 seconds, so a program stuck waiting for a display fails here
        // instead of blocking the test run.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);

        // The same order printed in process must give exactly the same text, which shows the
        // headless program lays out its pages no differently.
        const QString inProcess = m_dir->filePath(QStringLiteral("in-process.pdf"));
        QCOMPARE(run({"42", "--pdf", inProcess, "--data-dir", m_dir->path(), "--lang", "it"}), 0);
        const QString text = PrintFixture::pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("AB12")));
        QCOMPARE(text, PrintFixture::pdfText(inProcess));
    }

    // Templates saved by a word processor: the logo once, at its pixel size, and the
    // conditions' table text on the page.
    void printsAWordProcessorsTemplates()
    {
        const QDir folder(m_dir->path());
        for (const auto &[source, target] :
             {std::pair{QFINDTESTDATA("templates/letterhead-png.rtf"), u"ditta.rtf"_s},
              std::pair{QFINDTESTDATA("templates/conditions.rtf"), u"condizioni.rtf"_s}}) {
            QFile::remove(folder.filePath(target));
            QVERIFY2(QFile::copy(source, folder.filePath(target)), qPrintable(source));
        }
        const QString pdf = m_dir->filePath(QStringLiteral("logo.pdf"));
        QCOMPARE(run({"42", "--pdf", pdf, "--data-dir", m_dir->path(), "--lang", "it"}), 0);
        QVERIFY2(m_err.isEmpty(), qPrintable(m_err));

        QProcess images;
        images.start(QStringLiteral("pdfimages"), {"-list", pdf});
        QVERIFY(images.waitForFinished(30000));
        const QStringList rows = QString::fromUtf8(images.readAllStandardOutput())
                                     .split(u'\n', Qt::SkipEmptyParts)
                                     .mid(2); // two heading lines
        QCOMPARE(rows.size(), 1);
        const QStringList columns = rows.first().simplified().split(u' ');
        QCOMPARE(columns.mid(3, 2), (QStringList{"240", "80"}));

        const QString text = PrintFixture::pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Tessitura Brembana")));
        QVERIFY(text.contains(QStringLiteral("Rimessa diretta")));
    }

    // A picture the program cannot draw is left out with a line naming the template.
    void namesTheTemplateOfAPictureLeftOut()
    {
        // The picture is a wmetafile with a short hex body. The run must still succeed, print the
        // text around it, and report the dropped picture on exactly one line that names the
        // template.
        QFile letterhead(QDir(m_dir->path()).filePath(QStringLiteral("ditta.rtf")));
        QVERIFY(letterhead.open(QIODevice::WriteOnly | QIODevice::Truncate));
        letterhead.write("{\\rtf1 Ditta{\\pict\\wmetafile8\\picw100\\pich100 010009000003}\\par}");
        letterhead.close();
        const QString pdf = m_dir->filePath(QStringLiteral("metafile.pdf"));
        QCOMPARE(run({"42", "--pdf", pdf, "--data-dir", m_dir->path(), "--lang", "en"}), 0);
        QVERIFY2(m_err.contains(QStringLiteral("ditta.rtf")) &&
                     m_err.contains(QStringLiteral("wmetafile")),
                 qPrintable(m_err));
        QCOMPARE(m_err.count(u'\n'), 1);
        QVERIFY(PrintFixture::pdfText(pdf).contains(QStringLiteral("Ditta")));
    }
};

QTEST_MAIN(TestPrintOrderCommand)
#include "tst_printordercommand.moc"
