// A program built on the command line with two jobs of its own, so the tests can see jobs
// run without a display exactly as the real program runs them.
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Prints the text and a newline in the local encoding and gives 0, so a job that ends with say()
// also ends the process with exit code 0.
int say(const QString &text)
{
    std::puts(text.toLocal8Bit().constData());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    CommandLine commandLine;
    // The echo job declares a --loud flag and a list of words; its one output line joins the
    // words, the flag, the data folder and the kind of application object with '|'. One row of the
    // tests can then check all four at once, for example "a b|loud|/d|core" for the arguments
    // --data-dir /d echo a --loud b.
    commandLine.addCommand(
        {QStringLiteral("echo"), QStringLiteral("Prints its words, its flag and the data folder."),
         [](QCommandLineParser &parser) {
             parser.addOption(QCommandLineOption(QStringLiteral("loud")));
             parser.addPositionalArgument(QStringLiteral("words"), QStringLiteral("Words."));
         },
         [](const CommandLine::Context &context) {
             return say(context.parser.positionalArguments().join(u' ') + u'|' +
                        (context.parser.isSet(QStringLiteral("loud")) ? u"loud" : u"quiet") + u'|' +
                        context.dataDir + u'|' +
                        (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? u"gui"
                                                                                       : u"core"));
         },
         false});
    // Unlike echo, paint passes true as its last field, and the tests expect it to name the
    // offscreen platform when no display is set.
    commandLine.addCommand(
        {QStringLiteral("paint"),
         QStringLiteral("Names its platform."),
         {},
         [](const CommandLine::Context &) { return say(QGuiApplication::platformName()); },
         true});
    // The third argument runs when no job is named. Here it reports the data folder and the splash
    // choice instead of opening windows, so the tests can see which options reached it.
    return commandLine.exec(argc, argv, [](int &, char **, const CommandLine::WindowOptions &o) {
        return say(u"windows|" + o.dataDir + (o.noSplash ? u"|no splash" : u"|splash"));
    });
}
