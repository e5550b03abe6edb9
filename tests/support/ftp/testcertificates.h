#pragma once

#include <QString>
#include <QTemporaryDir>

// Certificates made for one test by a small test authority (test_ca.py): the authority,
// server certificates with their keys, and pinned_key values. Check isValid().
class TestCertificates final {
public:
    enum class Server { Good, WrongName, Expired, Untrusted };

    TestCertificates();

    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }

    // The test authority's certificate: what ca_file names.
    QString authorityFile() const { return path(QStringLiteral("ca.pem")); }
    // A server's certificate and key in one PEM file, for 127.0.0.1 unless WrongName.
    QString serverFile(Server server) const;
    // pinned_key of the Good server's key, and of a key no server has.
    QString goodPin() const { return read(QStringLiteral("good.pin")); }
    QString otherPin() const { return read(QStringLiteral("other.pin")); }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString read(const QString &name) const;

    QTemporaryDir m_dir;
    bool m_valid = false;
    QString m_error;
};
