#pragma once

#include "lookuprequest.h"
#include "masterdataqueries.h"
#include "messagetext.h"

#include <QString>
#include <expected>
#include <optional>

struct Globali;

// What the consultation panel asks of the lookup window: articles, customers, price lists and
// the colours of one article, all in browse mode (nothing is chosen). Under the colour list
// goes a line with the article, its price in the price list given and its sizes.
class ConsultationLists final {
public:
    // The colour list of an article. A price that could not be read shows as 0 and comes
    // with the message to tell the user.
    struct Colours {
        LookupRequest request;
        std::optional<MessageText> priceError;
    };

    ConsultationLists(QString anagraficaPath, const Globali &state);

    static LookupRequest articles();
    static LookupRequest customers();
    static LookupRequest priceLists();
    // The article is taken trimmed and in upper case. An error for an empty article.
    std::expected<Colours, MessageText> colours(const QString &article,
                                                const QString &priceList) const;

    // "Art. A1   Prezzo € 12.5" followed by the sizes ("  Taglie: S M L" or " Nessuna taglia").
    static MessageText sizeLabel(const QString &article, double price, const MessageText &sizes);

private:
    MasterDataQueries m_queries;
    const Globali &m_state;
};
