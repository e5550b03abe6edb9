#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Word pools the demo data is drawn from: Italian people, places, banks, payment terms,
// colours. Every company and bank name is made up.
namespace ItalianNames {

struct Town {
    QString name;
    QString province; // two-letter code
    QString cap;
    QString region;
    QString townCode; // cadastral code, part of a personal tax code
    QString phonePrefix;
};

struct CodedName {
    QString code;
    QString description;
};

const QStringList &maleNames();
const QStringList &femaleNames();
const QStringList &surnames();
const QStringList &streetKinds();
const QStringList &streetNames();
const QList<Town> &towns();

// Shop-name patterns; "%1" stands for a surname, "%2" for a first name.
const QStringList &shopNamePatterns();
const QStringList &legalForms();
const QStringList &branchNames();

const QList<CodedName> &banks(); // code is the five-digit ABI code
const QList<CodedName> &paymentTerms();
const QStringList &shippers();
const QStringList &ports();
const QList<CodedName> &colours(); // code is a six-digit colour code

// Lines an agent types into the notes of an order; some are longer than one note row.
const QStringList &noteLines();

} // namespace ItalianNames
