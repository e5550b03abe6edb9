#include "ftpreplylog.h"

#include <QStringDecoder>

namespace {

// The code of a line that starts with three digits and then sep, else 0.
int leadingCode(QStringView line, QChar sep)
{
    if (line.size() < 3 || !line[0].isDigit() || !line[1].isDigit() || !line[2].isDigit())
        return 0;
    if (line.size() > 3 && line[3] != sep)
        return 0;
    if (line.size() == 3 && sep != u' ')
        return 0;
    return line.left(3).toInt();
}

} // namespace

void FtpReplyLog::clear()
{
    m_replies.clear();
    m_openCode = 0;
    m_openLines.clear();
}

void FtpReplyLog::addLine(QByteArrayView raw)
{
    while (!raw.isEmpty() && (raw.back() == '\n' || raw.back() == '\r'))
        raw.chop(1);
    // Replies are UTF-8 on current servers; older ones write their own 8-bit text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString line = utf8(raw);
    if (utf8.hasError())
        line = QString::fromLatin1(raw);

    if (m_openCode != 0) {
        if (leadingCode(line, u' ') == m_openCode) {
            m_openLines.append(line.mid(4));
            m_replies.append({m_openCode, m_openLines.join(QStringLiteral("\r\n"))});
            m_openCode = 0;
            m_openLines.clear();
        } else {
            m_openLines.append(line);
        }
        return;
    }
    if (const int code = leadingCode(line, u'-')) {
        m_openCode = code;
        m_openLines = {line.mid(4)};
    } else if (const int code = leadingCode(line, u' ')) {
        m_replies.append({code, line.mid(4)});
    }
}
