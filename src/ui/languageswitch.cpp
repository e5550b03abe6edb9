/*
 * Moves Qt and the registered windows between Italian and English. useItalianForQt installs Qt's
 * Italian translations and Italian locale at start; ImpostaLingua removes that translator, sets
 * the British English locale, then calls the loader of each window a key names and applies the
 * caption table to the window returned.
 */
#include "languageswitch.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

namespace {

QTranslator &italianQtTexts()
{
    // Static so its address, handed to installTranslator, stays valid for the whole run.
    static QTranslator translator;
    return translator;
}

} // namespace

bool LanguageSwitch::useItalianForQt()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTranslator &translator = italianQtTexts();
    if (!translator.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

LanguageSwitch::LanguageSwitch(const CaptionTable &table)
    : m_table(table)
{}

void LanguageSwitch::registerWindow(const QString &name, Loader loader)
{
    // Registering a name again replaces its loader but keeps its first place in the "tutti" order.
    if (!m_loaders.contains(name))
        m_order << name;
    m_loaders.insert(name, std::move(loader));
}

QStringList LanguageSwitch::windowsFor(const QString &key) const
{
    if (key.toLower() == u"tutti")
        return m_order;
    if (key == u"frmZoom")
        return {QStringLiteral("frmZoom"), QStringLiteral("frmVisualizzaOrd")};
    return {key};
}

void LanguageSwitch::ImpostaLingua(const QString &key) const
{
    QCoreApplication::removeTranslator(&italianQtTexts());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QStringList names = windowsFor(key);
    for (const QString &name : names) {
        const auto loader = m_loaders.constFind(name);
        if (loader == m_loaders.cend())
            continue;
        if (QWidget *window = (*loader)())
            m_table.apply(window);
    }
}
