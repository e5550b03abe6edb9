/*
 * Shows a work panel with only a centred notice and an Esci button that emits closeRequested; its
 * Italian captions carry their English text in englishTextProperty.
 */
#include "placeholderpanel.h"

#include "captiontable.h"
#include "flatbutton.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPanel::PlaceholderPanel(const QString &name, const QString &caption, int tag,
                                   QWidget *parent)
    : QGroupBox(caption, parent)
{
    setObjectName(name);
    // A tag of zero or less leaves the panel without a tag property.
    if (tag > 0)
        setProperty(tagProperty, QString::number(tag));

    auto *text = new QLabel(QStringLiteral("Quest'area di lavoro non è ancora disponibile."), this);
    text->setProperty(englishTextProperty, QStringLiteral("This work area is not available yet."));
    text->setObjectName(QStringLiteral("placeholderText"));
    text->setAlignment(Qt::AlignCenter);

    auto *back = new FlatButton(QStringLiteral("Esci"), this);
    back->setProperty(englishTextProperty, QStringLiteral("Esc"));
    back->setObjectName(QStringLiteral("cmdChiudiPannello"));
    // The panel only signals; whoever holds it decides where closing leads.
    connect(back, &FlatButton::clicked, this, &PlaceholderPanel::closeRequested);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(text);
    layout->addStretch(1);
    layout->addWidget(back, 0, Qt::AlignRight);
}
