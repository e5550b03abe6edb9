/*
 * Each public call picks the text of the chosen language with choose and passes it, with a kind
 * and a title, to the virtual show, which a subclass implements.
 */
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
    return show(Kind::Question, choose(italian, english), questionTitle()) == Answer::Yes;
}

bool Messages::confirm(const QString &italian, const QString &english)
{
    // An empty title: MessageBoxes shows the application title in its place.
    return show(Kind::Question, choose(italian, english), {}) == Answer::Yes;
}

bool Messages::confirmOk(const QString &italian, const QString &english)
{
    // A Confirm box answers Ok or No, so anything but No counts as OK.
    return show(Kind::Confirm, choose(italian, english), questionTitle()) != Answer::No;
}

bool Messages::offer(const QString &italian, const QString &english)
{
    return show(Kind::Offer, choose(italian, english), questionTitle()) == Answer::Yes;
}

QString Messages::questionTitle() const
{
    return choose(QStringLiteral("Attenzione"), QStringLiteral("Attention"));
}
