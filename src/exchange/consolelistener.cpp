#include "consolelistener.h"

#include <QThread>
#include <cstdio>

ConsoleListener::ConsoleListener()
    : m_out(stdout)
    , m_err(stderr)
{}

void ConsoleListener::appendLine(const QString &line)
{
    m_out << line << Qt::endl;
}

void ConsoleListener::showMessage(const InternetMessage &message)
{
    m_err << message.text << Qt::endl;
}

void ConsoleListener::pause(int milliseconds)
{
    QThread::msleep(ulong(std::max(milliseconds, 0)));
}
