#include "messages.h"

void Messages::info(const QString &italian, const QString &english, const QString &title)
{
    show(Kind::Information, choose(italian, english), title);
}

void Messages::warn(const QString &italian, const QString &english, const QString &title)
{
    show(Kind::Warning, choose(italian, english), title);
}

void Messages::infoText(const QString &text, const QString &title)
{
    show(Kind::Information, text, title);
}

bool Messages::ask(const QString &italian, const QString &english)
{
    const QString title = choose(QStringLiteral("Attenzione"), QStringLiteral("Attention"));
    return show(Kind::Question, choose(italian, english), title) == Answer::Yes;
}
