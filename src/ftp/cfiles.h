#pragma once

#include "cfile.h"

#include <QList>
#include <optional>

// The entries of a folder listing, in the server's order, each with an optional key.
// Keys ignore letter case (ABC.cab and abc.cab are one key) and are unique. Positions are
// 1-based.
class CFiles final {
public:
    std::weak_ptr<FtpSession> hSession() const { return m_session; }
    void setHSession(std::weak_ptr<FtpSession> session) { m_session = std::move(session); }

    // Appends the entry, under sKey unless it is empty. False, and nothing added, when the
    // key is already taken.
    bool Add(const CFile &objNewMember, const QString &sKey = {});
    // A copy of the entry at a position or under a key; nullopt when there is none.
    std::optional<CFile> Item(qsizetype index) const;
    std::optional<CFile> Item(const QString &key) const;
    bool Find(qsizetype index) const { return Item(index).has_value(); }
    bool Find(const QString &key) const { return Item(key).has_value(); }
    qsizetype Count() const { return m_entries.size(); }
    // Deletes the entry on the server (a folder with RMD, anything else with DELE) and,
    // only when the server agreed, from the collection. Tells the user nothing.
    std::expected<void, FtpError> Remove(qsizetype index);
    std::expected<void, FtpError> Remove(const QString &key);
    // Forgets every entry; nothing changes on the server.
    void Clear();

    QList<CFile>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<CFile>::const_iterator end() const { return m_entries.cend(); }

private:
    qsizetype position(const QString &key) const;
    std::expected<void, FtpError> removeAt(qsizetype position);

    std::weak_ptr<FtpSession> m_session;
    QList<CFile> m_entries;
    QList<QString> m_keys; // case-folded, one per entry, empty for none
};
