#include "settingspanel.h"

#include "captiontable.h"
#include "compactor.h"
#include "datafolder.h"
#include "flatbutton.h"
#include "messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

SettingsPanel::SettingsPanel(const DataFolder &folder, Messages &messages, QWidget *parent)
    : QGroupBox(QStringLiteral(" Settaggi "), parent)
    , m_folder(folder)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("frmSettaggi"));
    setProperty(tagProperty, QStringLiteral("300"));

    auto *compact = new FlatButton(QStringLiteral("Recupero spazio DB"), this);
    compact->setObjectName(QStringLiteral("Command2"));
    compact->setProperty(tagProperty, QStringLiteral("306"));
    connect(compact, &FlatButton::clicked, this, &SettingsPanel::Command2_Click);

    auto *cancel = new FlatButton(QStringLiteral("Annulla"), this);
    cancel->setObjectName(QStringLiteral("cmdAnnullaSettaggi"));
    cancel->setProperty(tagProperty, QStringLiteral("307"));
    connect(cancel, &FlatButton::clicked, this, &SettingsPanel::closeRequested);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(compact);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void SettingsPanel::Command2_Click()
{
    m_messages.infoText(QStringLiteral("Premere OK per avvio operazioni"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto compacted = Compactor::compact(m_folder.ordiniPath());
    QApplication::restoreOverrideCursor();
    if (!compacted) {
        m_messages.warn(u"Recupero spazio non riuscito: il database non è stato modificato.\n" +
                            compacted.error().message,
                        u"Compaction failed: the database was left unchanged.\n" +
                            compacted.error().message);
        return;
    }
    m_messages.infoText(QStringLiteral("Operazione terminata!"));
}
