#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QCommandLineParser;

// The program's command line. Without a command it starts the windows; with one
// ("lorvane NAME ...") it runs a job that needs no display. The line is parsed before any
// window system is touched, so --help, --version and every command work without a display.
//
// A job joins by registering its name, a one-line description, the options and arguments it
// takes, and the function that runs it.
class CommandLine final {
public:
    // What a job gets: its own parsed options and arguments, and the data folder asked for
    // with --data-dir (empty when none was given).
    struct Context {
        const QCommandLineParser &parser;
        QString dataDir;
    };

    struct Command {
        QString name;
        QString description;
        // Adds the job's own options and positional arguments (may be left empty).
        std::function<void(QCommandLineParser &)> declare;
        // Runs the job; its answer is the exit code.
        std::function<int(const Context &)> run;
        // Jobs that draw (a PDF, for instance) get a QGuiApplication on the offscreen
        // platform; the others a QCoreApplication.
        bool paints = false;
    };

    // The options of the windows.
    struct WindowOptions {
        QString dataDir;
        bool noSplash = false;
    };
    using WindowStarter = std::function<int(int &argc, char **argv, const WindowOptions &)>;

    // What the arguments ask for.
    struct Parsed {
        // Set when the program only prints (help, version, a mistake) and ends with exitCode.
        std::optional<QString> output;
        bool toStandardError = false;
        int exitCode = 0;
        // The job to run (its index among the registered ones), or none for the windows.
        std::optional<int> command;
        QStringList commandArguments; // the program name, then everything after the job's name
        WindowOptions windows;
    };

    CommandLine();

    void addCommand(Command command);
    const QList<Command> &commands() const { return m_commands; }

    // The help of the program, and of the job at index, as --help prints them.
    QString programHelp() const;
    QString commandHelp(qsizetype index) const;

    // Reads the arguments (the program name first) without running anything.
    Parsed parse(const QStringList &arguments) const;

    // Parses argv, then prints, runs the job asked for, or hands over to startWindows, which
    // creates the QApplication. Returns the exit code.
    int exec(int &argc, char **argv, const WindowStarter &startWindows) const;

private:
    // A job's parser: its description, help, the data folder and the job's own options.
    void declareCommand(const Command &command, QCommandLineParser &parser) const;
    int runCommand(const Parsed &parsed) const;

    QCommandLineOption m_dataDir;
    QCommandLineOption m_noSplash;
    QCommandLineOption m_manualPage;
    QList<Command> m_commands;
};
