/*
 * Builds the lorvane(1) manual page in roff from the command line's own help texts. readHelp
 * splits one help text into its usage line, its description and its option and argument entries;
 * entries turns a list of entries into .TP paragraphs, and section puts a body under a .SH
 * heading. render reads the program's help, then each job's help by index, and adds fixed sections
 * plus one .TP per server settings key. Help text and key values pass through escaped before they
 * land in the page.
 */
#include "manualpage.h"

#include "commandline.h"
#include "serversettingskeys.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Text as roff reads it: a backslash and a minus sign escaped, and no line starting with
// what roff takes for a request.
QString escaped(QString text)
{
    // Backslashes go first, because the minus escapes added next bring their own backslashes,
    // which would otherwise be doubled.
    text.replace(u'\\', QStringLiteral("\\e"));
    text.replace(u'-', QStringLiteral("\\-"));
    // A zero-width \& in front keeps a leading dot or apostrophe from being read as a request;
    // only the start of the text is checked.
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

// One entry of a help section: "  --csv <FILE>   Write the ranking here" and the lines that
// continue its description.
struct HelpEntry {
    QString names;
    QString description;
};

// The help text of one parser, split into the line after "Usage:", its description and the
// entries of its "Options:" and "Arguments:" sections. The program's list of jobs is left
// out: each job is read from its own help.
struct Help {
    QString usage;
    QString description;
    QList<HelpEntry> options;
    QList<HelpEntry> arguments;
};

Help readHelp(const QString &text)
{
    // An entry line starts with exactly two spaces and a non-space; the names run lazily up to the
    // first gap of two or more spaces, and the rest is the description. "  --csv <FILE>   Write
    // the ranking here" gives names "--csv <FILE>" and description "Write the ranking here"; "
    // --help" alone gives an empty description.
    static const QRegularExpression entryStart(QStringLiteral("^  (\\S.*?)(?:\\s{2,}(.*))?$"));
    // Three or more leading spaces mark a line that continues the previous entry's description.
    static const QRegularExpression continuation(QStringLiteral("^\\s{3,}(\\S.*)$"));
    Help help;
    // Stays null until an "Options:" or "Arguments:" line, so every line before that is part of
    // the parser's description.
    QList<HelpEntry> *section = nullptr;
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("Usage: "))) {
            help.usage = line.mid(7);
        } else if (line == u"Options:") {
            section = &help.options;
        } else if (line == u"Arguments:") {
            section = &help.arguments;
        } else if (line.startsWith(QStringLiteral("Commands"))) {
            // Everything after the commands heading is dropped, including any section that follows
            // it.
            break; // each job is read from its own help
        } else if (line.isEmpty()) {
            continue;
        } else if (!section) {
            // Description lines are trimmed and joined with single spaces.
            help.description +=
                (help.description.isEmpty() ? QString() : QStringLiteral(" ")) + line.trimmed();
        } else if (const auto more = continuation.match(line);
                   more.hasMatch() && !section->isEmpty()) {
            // Continuation is tried first; while the section is still empty the line falls to
            // entryStart, which needs exactly two leading spaces, so it is dropped.
            section->last().description += u' ' + more.captured(1);
        } else if (const auto entry = entryStart.match(line); entry.hasMatch()) {
            // Inside a section, a line matching neither pattern is ignored.
            section->append({entry.captured(1), entry.captured(2)});
        }
    }
    return help;
}

// ".TP" paragraphs: the names in bold (their values in italics), then the description.
QString entries(const QList<HelpEntry> &list)
{
    // Escaping runs before this replacement and leaves angle brackets alone, so the pattern still
    // finds them: "--csv <FILE>" becomes "\-\-csv \fIFILE\fB", and the \fR added below ends the
    // bold.
    static const QRegularExpression value(QStringLiteral("<([^>]+)>"));
    QString roff;
    for (const HelpEntry &entry : list) {
        QString names = escaped(entry.names);
        names.replace(value, QStringLiteral("\\fI\\1\\fB"));
        roff += QStringLiteral(".TP\n\\fB%1\\fR\n%2\n").arg(names, escaped(entry.description));
    }
    return roff;
}

QString section(const QString &title, const QString &body)
{
    return QStringLiteral(".SH %1\n%2").arg(title, body);
}

} // namespace

QString ManualPage::render(const CommandLine &commandLine, const QString &version)
{
    const Help program = readHelp(commandLine.programHelp());
    // The date field of .TH is left empty; only the version is filled in.
    QString page = QStringLiteral(".TH LORVANE 1 \"\" \"Lorvane %1\" \"User Commands\"\n")
                       .arg(escaped(version));
    // The program's description becomes the NAME line with its first letter lowered and its last
    // character dropped, so "Enters orders." reads "enters orders".
    page +=
        section(QStringLiteral("NAME"), QStringLiteral("lorvane \\- %1\n")
                                            .arg(escaped(program.description.left(1).toLower() +
                                                         program.description.mid(1).chopped(1))));
    page += section(QStringLiteral("SYNOPSIS"),
                    QStringLiteral(".B lorvane\n[\\fIoptions\\fR]\n.br\n.B lorvane\n"
                                   "\\fIcommand\\fR [\\fIoptions\\fR] [\\fIarguments\\fR]\n"));
    page += section(
        QStringLiteral("DESCRIPTION"),
        QStringLiteral(
            "Without a command, lorvane opens its windows: order entry, the order archive, "
            "statistics, the exchange with head office and the settings. With a command it runs "
            "one job without a window and without a display, on the same code as the windows: "
            "it prints its progress on standard output and a one\\-line reason on standard "
            "error when it fails.\n"));
    page += section(QStringLiteral("OPTIONS"), entries(program.options));

    QString commands;
    // One .SS subsection per job, from that job's own help text; the Arguments block appears only
    // when the job has arguments, but the Options block is always written, even when empty.
    for (qsizetype index = 0; index < commandLine.commands().size(); ++index) {
        const Help job = readHelp(commandLine.commandHelp(index));
        commands +=
            QStringLiteral(".SS \"%1\"\n%2\n").arg(escaped(job.usage), escaped(job.description));
        if (!job.arguments.isEmpty())
            commands += QStringLiteral(".PP\nArguments:\n") + entries(job.arguments);
        commands += QStringLiteral(".PP\nOptions:\n") + entries(job.options);
    }
    page += section(QStringLiteral("COMMANDS"), commands);

    page += section(QStringLiteral("EXIT STATUS"),
                    QStringLiteral(".TP\n\\fB0\\fR\nThe job completed (or the help was "
                                   "printed).\n.TP\n\\fB1\\fR\nThe job failed; standard error "
                                   "says why.\n.TP\n\\fB2\\fR\n"
                                   "Wrong arguments: an unknown command or option, or a value "
                                   "the job cannot take.\n"));
    page += section(QStringLiteral("ENVIRONMENT"),
                    QStringLiteral(".TP\n\\fBLORVANE_DATA_DIR\\fR\nThe data folder when "
                                   "\\fB\\-\\-data\\-dir\\fR is not given; without either, "
                                   "\\fI~/.local/share/Lorvane\\fR.\n"));
    page += section(
        QStringLiteral("FILES"),
        QStringLiteral(
            "In the data folder:\n"
            ".TP\n\\fIOrdini.mdb\\fR\nThe orders, the settings and the transmission history "
            "(an SQLite database); made empty on the first start.\n"
            ".TP\n\\fIAnagrafica.mdb\\fR\nThe master data from head office: customers, "
            "ship\\-to addresses, price lists, articles, colours and size sets.\n"
            ".TP\n\\fIditta.rtf\\fR, \\fIcondizioni.rtf\\fR\nThe letterhead and the conditions "
            "of sale printed on every confirmation.\n"
            ".TP\n\\fIWebMirvol.cab\\fR\nThe empty transfer database the orders are sent in.\n"
            ".TP\n\\fItransmissions.ini\\fR\nThe name of the last archive sent.\n"
            ".TP\n\\fIlorvane.ini\\fR\nWhere head office's update server is; see below.\n"
            ".PP\nInstalled with the program:\n"
            ".TP\n\\fI/usr/share/lorvane/templates/\\fR\nThe templates a first start copies into "
            "a new data folder.\n"
            ".TP\n\\fI/usr/share/lorvane/captions_en.tsv\\fR\nThe English captions.\n"));

    QString keys = QStringLiteral("Section \\fB[server]\\fR of \\fIlorvane.ini\\fR, written "
                                  "by whoever installs the program; the program never "
                                  "rewrites it. A value that cannot be used stops a "
                                  "transmission with a message naming the key.\n");
    // After the fixed introduction, each key from serverSettingsKeys gets one .TP with its name,
    // value and meaning.
    for (const ServerSettingsKey &key : serverSettingsKeys())
        keys += QStringLiteral(".TP\n\\fB%1\\fR = \\fI%2\\fR\n%3\n")
                    .arg(escaped(key.name), escaped(key.value), escaped(key.meaning));
    page += section(QStringLiteral("LORVANE.INI"), keys);
    return page;
}
