#pragma once

#include "dberror.h"
#include "globali.h"
#include "messagetext.h"

#include <QString>
#include <QStringList>
#include <array>
#include <expected>
#include <memory>
#include <optional>

class MasterDataConnection;

// Customer details as the order header shows them (null fields come out empty).
struct CustomerDetails {
    QString code;
    QString address;      // indirizzo
    QString locality;     // località
    QString postcode;     // cap
    QString zone;         // zona
    QString province;     // provincia
    QString country;      // nazione
    QString paymentCode;  // CodPagamento
    QString payment;      // DescPagamento
    QString vatNumber;    // piva
    QString port;         // DescPorto
    QString shipper;      // DescSpedizioniere
    QString bank;         // banca
    QString telephone;    // telefono
    QString fax;          // fax
    QString abi;          // abi
    QString cab;          // cab
    QString fiscalCode;   // CodiceFiscale
    QString businessName; // ragionesociale
};

// A ship-to recipient of a customer.
struct RecipientDetails {
    QString code;     // Secondario
    QString name;     // ragionesociale
    QString address;  // indirizzo
    QString locality; // località
    QString province; // provincia
};

// The sizes of an article: the labels of its size set and which of them it is sold in.
struct ArticleSizes {
    static constexpr int count = 20;
    QString sizeSet;                     // TIPOTAG
    std::array<QString, count> labels;   // trimmed; empty where the set has no size
    std::array<bool, count> available{}; // label present and allowed for the article
    bool restricted = false;             // the article has an ArticoliTaglie row

    bool anyAvailable() const;
};

// A size set of the enterprise: its code and the labels of its sizes.
struct SizeSetLabels {
    QString sizeSet;                                 // TIPOTAG
    std::array<QString, ArticleSizes::count> labels; // trimmed; empty where the set has none
};

// A description looked up by code; found is false when no row matched.
struct Description {
    QString text;
    bool found = false;
};

// A price read from a price list. The price is 0 when the list has no row for the article
// and also after a connection error, which is reported beside it.
struct PriceLookup {
    double price = 0.0;
    std::optional<MessageText> error;
};

// The master-data questions the windows ask, over Anagrafica.mdb. Each call opens its own
// connection unless one is kept (see keepConnection), and uses the enterprise, agent and
// season of the shared state. Values reach SQL only as bound parameters. A failure comes
// back as the message the user should see.
class MasterDataQueries final {
public:
    // Keeps one connection with prepared statements while the handle lives.
    using KeptConnection = std::shared_ptr<MasterDataConnection>;

    MasterDataQueries(QString anagraficaPath, const Globali &state);

    // Fast path for an operation of many questions: `const auto kept = queries.keepConnection();`
    // makes every call on this object (and its copies) share one connection and its prepared
    // statements until `kept` goes; drop it before Anagrafica.mdb is replaced. A file that
    // cannot be opened gives an empty handle and the calls report the error as usual.
    [[nodiscard]] KeptConnection keepConnection() const;

    // Kinds: "stagione", "clienti"/"cliente", "listino", "articolo", "colore"/"colori"
    // (code = "article,colour"), "varianti" (code = "colour,article"; gives the season),
    // "consegna" (code = description; gives the reference date). Kind compared in lower case.
    std::expected<Description, MessageText> DescrizioneCodice(const QString &code,
                                                              const QString &kind) const;

    // nullopt when the customer (or recipient) does not exist.
    std::expected<std::optional<CustomerDetails>, MessageText>
    LeggiCliente(const QString &customer) const;
    std::expected<std::optional<RecipientDetails>, MessageText>
    LeggiInvioMerce(const QString &customer, const QString &recipient) const;

    PriceLookup LeggiPrezzo(const QString &enterprise, const QString &article,
                            const QString &priceList, const QString &season, double factor) const;

    // The article's sizes; an error when it has no size set or no available size at all
    // (the caller then rejects the article).
    std::expected<ArticleSizes, MessageText> CaricaTaglie(const QString &article) const;

    // "  Taglie: S M L" / "  Sizes: S M L", or " Nessuna taglia" / " No size".
    MessageText DescrizioneTaglie(const QString &article) const;

    // The 13 print labels (sizes 1..13, blank where the set has none) when the article's size
    // set differs from lastSizeSet; nullopt when it is the same.
    std::expected<std::optional<QStringList>, MessageText>
    LeggiTipoTaglia(const QString &article, const QString &lastSizeSet) const;

    // The code of the article's size set (TIPOTAG), for the caller of LeggiTipoTaglia to
    // remember as the last one loaded.
    std::expected<QString, MessageText> sizeSetOf(const QString &article) const;

    // The current enterprise's size sets, by code.
    std::expected<QList<SizeSetLabels>, MessageText> sizeSets() const;

    // The current agent's seasons, price lists, etc. are listed by the lookup window's own
    // queries; this class answers single questions only.

private:
    std::expected<KeptConnection, DbError> connection() const;

    QString m_path;
    const Globali &m_state;
    mutable std::weak_ptr<MasterDataConnection> m_kept;
};
