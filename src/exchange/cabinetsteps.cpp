/*
 * Wraps the Cabinet functions for the exchange jobs, turning each failure into a line for the
 * listener (and, when packing, a warning box) and a false result. CompattaFile derives both the
 * database and the cabinet path from one base name. ScompattaFile first lists the cabinet's
 * entries so that a missing expected database is reported by its name, then unpacks.
 */
#include "cabinetsteps.h"

#include "cabinet.h"
#include "exchangelistener.h"

#include <QDir>

CabinetSteps::CabinetSteps(ExchangeListener &listener, bool english)
    : m_listener(listener)
    , m_english(english)
{}

bool CabinetSteps::CompattaFile(const QString &percorso, const QString &nomefile_senzaPunto)
{
    const QDir folder(percorso);
    // The entry is the bare file name, not a path, so it passes Cabinet::pack's plain-name check;
    // for example "Ordini" packs percorso/Ordini.mdb as entry Ordini.mdb into percorso/Ordini.cab.
    const QString entry = nomefile_senzaPunto + QStringLiteral(".mdb");
    const auto packed =
        Cabinet::pack(folder.filePath(entry), entry,
                      folder.filePath(nomefile_senzaPunto + QStringLiteral(".cab")));
    if (packed)
        return true;
    m_listener.appendLine(text(QStringLiteral("Errore! "), QStringLiteral("Error! ")) +
                          packed.error() + QStringLiteral("__"));
    m_listener.showMessage(
        {text(QStringLiteral("Registrazione componenti per creazione cab non riuscita!"),
              QStringLiteral("Registrazione componenti per creazione cab non riuscita!_")),
         {},
         InternetMessage::Icon::Warning});
    return false;
}

bool CabinetSteps::ScompattaFile(const QString &percorso, const QString &nomefile,
                                 const QStringList &expectedEntries, const QString &into)
{
    const QString cabinet = QDir(percorso).filePath(nomefile);
    // A cabinet that lacks a database the job needs is named as such, not as a broken one.
    if (const auto names = Cabinet::entries(cabinet); names) {
        // Only the first missing entry is reported, matched without case as unpack matches it.
        for (const QString &wanted : expectedEntries) {
            if (names->contains(wanted, Qt::CaseInsensitive))
                continue;
            m_listener.appendLine(
                text(u"File " + wanted + u" non trovato", u"File " + wanted + u" not found"));
            return false;
        }
    }
    const auto unpacked =
        Cabinet::unpack(cabinet, into.isEmpty() ? percorso : into, expectedEntries);
    if (unpacked)
        return true;
    m_listener.appendLine(text(QStringLiteral("Errore nella Scompattazione del file "),
                               QStringLiteral("Error in decompressing file ")) +
                          nomefile + QStringLiteral(" ! ( ") + unpacked.error() +
                          QStringLiteral(" )"));
    return false;
}
