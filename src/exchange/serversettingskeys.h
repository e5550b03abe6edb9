#pragma once

#include <QList>
#include <QString>

// The keys of lorvane.ini's [server] section as an installer reads about them (the manual
// page lists them from here). ServerSettings::read is what gives them their meaning.
struct ServerSettingsKey {
    QString name;
    QString value;   // what the key takes, with its default
    QString meaning; // one sentence
};

const QList<ServerSettingsKey> &serverSettingsKeys();
