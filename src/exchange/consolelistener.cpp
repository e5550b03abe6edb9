/*
 * Listener for command-line jobs. Progress goes to standard output, reasons and message texts go
 * to standard error, and questions are answered from standard input or by --yes.
 */
#include "consolelistener.h"

#include <QThread>
#include <cstdio>

ConsoleListener::ConsoleListener(bool assumeYes)
    : m_assumeYes(assumeYes)
    , m_out(stdout)
    , m_err(stderr)
{}

void ConsoleListener::appendLine(const QString &line)
{
    m_out << line << Qt::endl;
}

void ConsoleListener::appendReason(const QString &line)
{
    appendLine(line);
    // A reason appears on both streams, so it is still seen when either one is redirected.
    m_err << line << Qt::endl;
}

void ConsoleListener::showMessage(const InternetMessage &message)
{
    m_err << message.text << Qt::endl;
}

void ConsoleListener::pause(int milliseconds)
{
    // A negative duration sleeps for zero.
    QThread::msleep(ulong(std::max(milliseconds, 0)));
}

bool ConsoleListener::ask(const QString &question)
{
    m_err << question << " [y/N] " << Qt::flush;
    if (m_assumeYes) {
        m_err << "y" << Qt::endl;
        return true;
    }
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    // English and Italian yes are both accepted; anything else, including an empty line or end of
    // input, means no.
    return answer == u"y" || answer == u"yes" || answer == u"s" || answer == u"si";
}
