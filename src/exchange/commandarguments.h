#pragma once

#include <QString>
#include <QStringList>
#include <expected>

// The arguments of one exchange subcommand ("lorvane NAME ..."): --data-dir, the folder
// arguments and, where the command asks before replacing data, --yes.
struct CommandArguments {
    QString dataFolder; // resolved as the program resolves it
    QStringList folders;
    bool yes = false;

    struct Spec {
        QString name;        // "transmit"
        QString description; // one line for --help
        int folderCount = 0; // DIR arguments the command takes
        bool withYes = false;
    };

    // The parsed arguments, or the exit status when the command ends here: 0 after --help,
    // 2 after a usage error (told on standard error).
    static std::expected<CommandArguments, int> parse(const Spec &spec,
                                                      const QStringList &arguments);
};
