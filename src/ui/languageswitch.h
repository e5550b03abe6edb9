#pragma once

#include "captiontable.h"

#include <QHash>
#include <QString>
#include <functional>

class QWidget;

// Switches windows to English by their key. Windows register a loader that creates them
// on first use, so a window can be switched before it has ever been shown.
class LanguageSwitch final {
public:
    using Loader = std::function<QWidget *()>;

    explicit LanguageSwitch(const CaptionTable &table = CaptionTable::english());

    void registerWindow(const QString &name, Loader loader);
    // Which windows a key switches: a window's own name, "frmZoom" also switches the
    // order archive, "tutti" switches them all.
    QStringList windowsFor(const QString &key) const;

    // Also gives Qt's own texts and formats back their English (see useItalianForQt).
    void ImpostaLingua(const QString &key) const;

    // Qt's own texts (standard buttons; the file, folder and print dialogs) and the default
    // formats of dates and numbers in Italian, the language every window starts in, until a
    // window is switched to English. False when Qt's Italian texts are not installed.
    static bool useItalianForQt();

private:
    const CaptionTable &m_table;
    QHash<QString, Loader> m_loaders;
    QStringList m_order;
};
