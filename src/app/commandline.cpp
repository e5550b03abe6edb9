#include "commandline.h"

#include "manualpage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {

void print(const QString &text, bool toStandardError)
{
    FILE *stream = toStandardError ? stderr : stdout;
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

QString mistake(const QString &what)
{
    return what + u'\n' + QCoreApplication::translate("CommandLine", "Try --help.") + u'\n';
}

CommandLine::Parsed printed(const QString &text, int exitCode, bool toStandardError = false)
{
    CommandLine::Parsed parsed;
    parsed.output = text;
    parsed.exitCode = exitCode;
    parsed.toStandardError = toStandardError;
    return parsed;
}

// Help names the program without its folder, and a job with the program: "lorvane backup".
QString namedHelp(QString help, const QString &command = {})
{
    const QString path = QCoreApplication::arguments().value(0);
    QString name = QFileInfo(path).fileName();
    if (!command.isEmpty())
        name += u' ' + command;
    if (const qsizetype at = help.indexOf(path); !path.isEmpty() && at >= 0)
        help.replace(at, path.size(), name);
    return help;
}

} // namespace

CommandLine::CommandLine()
    : m_dataDir(QStringLiteral("data-dir"),
                QStringLiteral("Folder of the databases (default: $LORVANE_DATA_DIR, else the "
                               "user's data folder)."),
                QStringLiteral("DIR"))
    , m_noSplash(QStringLiteral("no-splash"), QStringLiteral("Start without the splash picture."))
    , m_manualPage(QStringLiteral("manpage"),
                   QStringLiteral("Print this help and every job's as a manual page (roff)."))
{}

void CommandLine::addCommand(Command command)
{
    m_commands.append(std::move(command));
}

QString CommandLine::programHelp() const
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Order entry for travelling sales agents."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({m_dataDir, m_noSplash, m_manualPage});
    if (!m_commands.isEmpty())
        parser.addPositionalArgument(QStringLiteral("command"),
                                     QStringLiteral("A job to run without the windows."),
                                     QStringLiteral("[command [arguments]]"));
    QString text = namedHelp(parser.helpText());
    if (!m_commands.isEmpty()) {
        text += QStringLiteral("\nCommands (they need no display; COMMAND --help tells more):\n");
        for (const Command &command : m_commands)
            text += QStringLiteral("  %1  %2\n").arg(command.name, -16).arg(command.description);
    }
    return text;
}

QString CommandLine::commandHelp(qsizetype index) const
{
    const Command &command = m_commands.at(index);
    QCommandLineParser parser;
    declareCommand(command, parser);
    return namedHelp(parser.helpText(), command.name);
}

CommandLine::Parsed CommandLine::parse(const QStringList &arguments) const
{
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({m_dataDir, m_noSplash, m_manualPage});
    // Everything after the command's name belongs to the command.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(arguments))
        return printed(mistake(parser.errorText()), 2, true);
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        return printed(programHelp(), 0);
    if (parser.isSet(m_manualPage))
        return printed(ManualPage::render(*this, QCoreApplication::applicationVersion()), 0);
    if (parser.isSet(QStringLiteral("version")))
        return printed(QCoreApplication::applicationName() + u' ' +
                           QCoreApplication::applicationVersion() + u'\n',
                       0);

    Parsed parsed;
    parsed.windows.dataDir = parser.value(m_dataDir);
    parsed.windows.noSplash = parser.isSet(m_noSplash);
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return parsed;
    for (qsizetype index = 0; index < m_commands.size(); ++index) {
        if (m_commands.at(index).name != positional.first())
            continue;
        parsed.command = int(index);
        parsed.commandArguments = QStringList{arguments.value(0)} + positional.mid(1);
        return parsed;
    }
    return printed(mistake(QCoreApplication::translate("CommandLine", "Unknown command: %1")
                               .arg(positional.first())),
                   2, true);
}

void CommandLine::declareCommand(const Command &command, QCommandLineParser &parser) const
{
    parser.setApplicationDescription(command.description);
    parser.addHelpOption();
    // The data folder may also follow the command's name.
    parser.addOption(m_dataDir);
    if (command.declare)
        command.declare(parser);
}

int CommandLine::runCommand(const Parsed &parsed) const
{
    const Command &command = m_commands.at(*parsed.command);
    QCommandLineParser parser;
    declareCommand(command, parser);
    if (!parser.parse(parsed.commandArguments)) {
        print(mistake(parser.errorText()), true);
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        print(namedHelp(parser.helpText(), command.name), false);
        return 0;
    }
    const QString dataDir =
        parser.isSet(m_dataDir) ? parser.value(m_dataDir) : parsed.windows.dataDir;
    return command.run(Context{parser, dataDir});
}

int CommandLine::exec(int &argc, char **argv, const WindowStarter &startWindows) const
{
    Parsed parsed;
    {
        // Reading the arguments takes an application object, not a window system.
        QCoreApplication reader(argc, argv);
        parsed = parse(QCoreApplication::arguments());
        if (parsed.output) {
            print(*parsed.output, parsed.toStandardError);
            return parsed.exitCode;
        }
        if (parsed.command && !m_commands.at(*parsed.command).paints)
            return runCommand(parsed);
    }
    if (parsed.command) {
        // Drawing needs a GUI application, but never a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication painter(argc, argv);
        return runCommand(parsed);
    }
    return startWindows(argc, argv, parsed.windows);
}
