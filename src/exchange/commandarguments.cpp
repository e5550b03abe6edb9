/*
 * Builds a Qt command-line parser from the Spec. Help and usage errors become exit statuses on the
 * standard streams; otherwise it resolves the data folder and collects the folder arguments.
 */
#include "commandarguments.h"

#include "datafolder.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <cstdio>

std::expected<CommandArguments, int> CommandArguments::parse(const Spec &spec,
                                                             const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(spec.description);
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Folder of the databases (default: $LORVANE_DATA_DIR, else the user's "
                       "data folder)."),
        QStringLiteral("DIR"));
    const QCommandLineOption yes(QStringLiteral("yes"),
                                 QStringLiteral("Replace the data without asking."));
    parser.addOption(dataDir);
    // The --yes option exists only for commands that ask. Elsewhere it is an unknown option, so
    // parsing fails with status 2.
    if (spec.withYes)
        parser.addOption(yes);
    parser.addHelpOption();
    for (int i = 0; i < spec.folderCount; ++i)
        parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("The backup folder."));

    QTextStream err(stderr);
    // The parser takes the first element as the program name; "lorvane NAME" is put there so help
    // and errors name the subcommand.
    if (!parser.parse(QStringList{u"lorvane " + spec.name} + arguments)) {
        err << parser.errorText() << Qt::endl;
        return std::unexpected(2);
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return std::unexpected(0);
    }
    // The count must match exactly. For example, a command with folderCount 1 given no DIR or two
    // DIRs prints the usage line with " DIR" and returns 2.
    if (parser.positionalArguments().size() != spec.folderCount) {
        err << "Usage: lorvane " << spec.name << (spec.folderCount ? " DIR" : "")
            << (spec.withYes ? " [--yes]" : "") << " [--data-dir DIR]" << Qt::endl;
        return std::unexpected(2);
    }
    // When --data-dir is absent, resolve receives an empty string.
    return CommandArguments{DataFolder::resolve(parser.value(dataDir)),
                            parser.positionalArguments(), spec.withYes && parser.isSet(yes)};
}
