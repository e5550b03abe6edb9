/*
 * Runs the command-line job that writes an order confirmation as a PDF. runPrintOrderCommand
 * builds its own parser with --data-dir plus the job's options and hands the parsed result to
 * runPrintOrder. runPrintOrder checks the arguments, resolves the data folder and settles the
 * language from --lang or the stored settings. It then prepares the print, sends any warnings to
 * err, saves the PDF and reports its path and page count on out. Errors and warnings are shown in
 * the chosen language.
 */
#include "printordercommand.h"

#include "confirmationprint.h"
#include "datafolder.h"
#include "settingsstore.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace {

const QString usage =
    QStringLiteral("usage: lorvane print-order NUMBER --pdf FILE [--data-dir DIR] [--lang it|en]");

} // namespace

void declarePrintOrderOptions(QCommandLineParser &parser)
{
    parser.addOption(
        {QStringLiteral("pdf"), QStringLiteral("PDF file to write."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("lang"), QStringLiteral("it or en."), QStringLiteral("LANG")});
    parser.addPositionalArgument(QStringLiteral("NUMBER"), QStringLiteral("Order number."));
}

int runPrintOrderCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Folder of the databases."),
                                     QStringLiteral("DIR"));
    parser.addOption(dataDir);
    declarePrintOrderOptions(parser);
    // QCommandLineParser takes the first element as the program name, so one is put before the
    // job's arguments.
    if (!parser.parse(QStringList{QStringLiteral("lorvane print-order")} + arguments)) {
        err << parser.errorText() << '\n' << usage << '\n';
        return 2;
    }
    return runPrintOrder(parser, parser.value(dataDir), out, err);
}

int runPrintOrder(const QCommandLineParser &parser, const QString &dataDir, QTextStream &out,
                  QTextStream &err)
{
    const QString pdf = parser.value(QStringLiteral("pdf"));
    const bool languageSet = parser.isSet(QStringLiteral("lang"));
    const QString chosenLanguage = parser.value(QStringLiteral("lang")).toLower();
    // Needs exactly one order number and a non-empty --pdf. --lang, if given, must be "it" or "en"
    // in any letter case; otherwise the usage is printed and 2 returned.
    if (parser.positionalArguments().size() != 1 || pdf.isEmpty() ||
        (languageSet && chosenLanguage != u"it" && chosenLanguage != u"en")) {
        err << usage << '\n';
        return 2;
    }

    const DataFolder folder(DataFolder::resolve(dataDir));
    // Without --lang the default is Italian. The stored settings switch to English only when they
    // are read and hold a language of "IN".
    bool english = chosenLanguage == u"en";
    if (!languageSet) {
        if (auto settings = SettingsStore::read(folder.ordiniPath(), QStringLiteral("IT"));
            settings && *settings)
            english = (*settings)->language == u"IN";
    }

    const QString number = parser.positionalArguments().constFirst();
    auto prepared = ConfirmationPrint::prepare(folder.path(), number, english);
    if (!prepared) {
        err << (english ? prepared.error().english : prepared.error().italian) << '\n';
        return 1;
    }
    // Warnings do not stop the job; each is printed and the PDF is still written.
    for (const MessageText &warning : std::as_const(prepared->warnings))
        err << (english ? warning.english : warning.italian) << '\n';
    // A relative --pdf path is taken from the current folder, and the same absolute path is
    // printed on success.
    const QString target = QDir::current().absoluteFilePath(pdf);
    if (auto saved = ConfirmationPrint::savePdf(*prepared, target); !saved) {
        err << (english ? saved.error().english : saved.error().italian) << '\n';
        return 1;
    }
    out << QDir::toNativeSeparators(target) << " (" << prepared->layout.pageCount()
        << (english ? " pages)" : " pagine)") << '\n';
    return 0;
}
