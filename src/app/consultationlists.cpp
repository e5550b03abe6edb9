#include "consultationlists.h"

#include "globali.h"

namespace {

LookupRequest browse(const QString &heading, const QString &headingEnglish)
{
    LookupRequest request;
    request.heading = heading;
    request.headingEnglish = headingEnglish;
    request.sizeTwips = QSize(9025, 6000);
    request.browseOnly = true;
    return request;
}

} // namespace

ConsultationLists::ConsultationLists(QString anagraficaPath, const Globali &state)
    : m_queries(std::move(anagraficaPath), state)
    , m_state(state)
{}

LookupRequest ConsultationLists::articles()
{
    return browse(QStringLiteral("   Articoli"), QStringLiteral("Product"));
}

LookupRequest ConsultationLists::customers()
{
    return browse(QStringLiteral("   Clienti"), QStringLiteral("Customer"));
}

LookupRequest ConsultationLists::priceLists()
{
    return browse(QStringLiteral("   Listino"), QStringLiteral("Price List"));
}

std::expected<ConsultationLists::Colours, MessageText>
ConsultationLists::colours(const QString &article, const QString &priceList) const
{
    // Article codes are upper case, as order entry takes them.
    const QString code = article.trimmed().toUpper();
    if (code.isEmpty())
        return std::unexpected(
            MessageText{QStringLiteral("Inserire un articolo o modificare selezione."),
                        QStringLiteral("Insert product or modify the selection.")});

    Colours colours{browse(QStringLiteral("   Colori"), QStringLiteral("Color")), std::nullopt};
    colours.request.article = code;
    const PriceLookup price =
        m_queries.LeggiPrezzo(m_state.enterprise, code, priceList.trimmed(), m_state.season, 1.0);
    colours.priceError = price.error;
    const MessageText label = sizeLabel(code, price.price, m_queries.DescrizioneTaglie(code));
    colours.request.sizeLabel = m_state.english() ? label.english : label.italian;
    return colours;
}

MessageText ConsultationLists::sizeLabel(const QString &article, double price,
                                         const MessageText &sizes)
{
    // The price as plain text: "12.5", "0" when the list has none.
    const QString priceText = QString::number(price, 'g', 15);
    return {u"Art. " + article + u"   Prezzo € " + priceText + sizes.italian,
            u"Prod. " + article + u"   Price € " + priceText + sizes.english};
}
