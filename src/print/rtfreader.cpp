#include "rtfreader.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <vector>

namespace RtfReader {

namespace {

constexpr int maxDepth = 256;     // deeper groups are read as part of the deepest one
constexpr int maxWordLength = 32; // longer control words are cut, as RTF itself allows
constexpr int maxParameterDigits = 10;
constexpr int defaultHalfPoints = 24;
constexpr int twipsPerPixel = 15; // block lengths are pixels of a 96 dpi screen
// Far more than any paragraph of a template; laying out and drawing one paragraph costs more
// the longer it is, so a longer one is cut with an ellipsis.
constexpr qsizetype longestParagraph = 20000;

// Windows-1252 for 0x80..0x9F; the other bytes are Latin-1.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QChar fromCp1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(cp1252High[byte - 0x80]);
    return QChar(char16_t(byte));
}

enum class Destination { Text, FontTable, ColourTable, Skip };

struct CharStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int halfPoints = defaultHalfPoints;
    int font = -1;  // -1: the document's default font
    int colour = 0; // index into the colour table; 0 is the automatic colour

    bool operator==(const CharStyle &) const = default;
};

struct ParagraphStyle {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
};

struct GroupState {
    CharStyle chars;
    ParagraphStyle paragraph;
    Destination destination = Destination::Text;
    int unicodeSkip = 1; // fallback characters after each \uN
};

// Destinations whose content is never shown.
bool isSkippedDestination(const QByteArray &word)
{
    static const QList<QByteArray> skipped = {"stylesheet",
                                              "info",
                                              "pict",
                                              "object",
                                              "header",
                                              "headerl",
                                              "headerr",
                                              "headerf",
                                              "footer",
                                              "footerl",
                                              "footerr",
                                              "footerf",
                                              "footnote",
                                              "annotation",
                                              "fldinst",
                                              "themedata",
                                              "colorschememapping",
                                              "latentstyles",
                                              "datastore",
                                              "listtable",
                                              "listoverridetable",
                                              "rsidtbl",
                                              "generator",
                                              "xmlnstbl",
                                              "filetbl",
                                              "revtbl",
                                              "pgdsctbl",
                                              "mmathPr",
                                              "nonshppict",
                                              "shp",
                                              "bkmkstart",
                                              "bkmkend",
                                              "atnid",
                                              "atnauthor",
                                              "template",
                                              "operator",
                                              "author",
                                              "title",
                                              "subject",
                                              "keywords",
                                              "comment",
                                              "doccomm",
                                              "company",
                                              "falt",
                                              "panose",
                                              "xe",
                                              "tc",
                                              "txe"};
    return skipped.contains(word);
}

class Parser final {
public:
    explicit Parser(const QByteArray &input)
        : m_input(input)
        , m_document(std::make_unique<QTextDocument>())
        , m_cursor(m_document.get())
    {
        m_stack.push_back(GroupState());
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(defaultHalfPoints / 2.0);
        m_document->setDefaultFont(font);
        // A template is read, never edited: without an undo history, and with the layout
        // told of the text once at the end, reading costs the length of the text.
        m_document->setUndoRedoEnabled(false);
    }

    std::unique_ptr<QTextDocument> run()
    {
        m_cursor.beginEditBlock();
        while (m_pos < m_input.size()) {
            const char c = m_input.at(m_pos);
            if (c == '{') {
                ++m_pos;
                openGroup();
            } else if (c == '}') {
                ++m_pos;
                closeGroup();
            } else if (c == '\\') {
                ++m_pos;
                readControl();
            } else {
                ++m_pos;
                readByte(static_cast<unsigned char>(c));
            }
        }
        finish();
        m_cursor.endEditBlock();
        return std::move(m_document);
    }

private:
    GroupState &state() { return m_stack.back(); }

    void openGroup()
    {
        if (m_stack.size() >= maxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(state());
        m_skipFallback = 0;
    }

    void closeGroup()
    {
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        // A closing brace too many is ignored: the outermost state stays.
        if (m_stack.size() == 1)
            return;
        const Destination closing = state().destination;
        if (closing == Destination::FontTable)
            endFontEntry();
        m_stack.pop_back();
        m_skipFallback = 0;
    }

    void readByte(unsigned char byte)
    {
        // Line ends in RTF source are not text; other control bytes are noise.
        if (byte == '\r' || byte == '\n' || byte == 0)
            return;
        if (byte == '\t') {
            appendText(QStringLiteral("\t"));
            return;
        }
        if (byte < 0x20)
            return;
        appendChar(fromCp1252(byte));
    }

    void readControl()
    {
        if (m_pos >= m_input.size())
            return;
        const char first = m_input.at(m_pos);
        if (!isLetter(first)) {
            ++m_pos;
            readSymbol(first);
            return;
        }
        QByteArray word;
        while (m_pos < m_input.size() && isLetter(m_input.at(m_pos))) {
            if (word.size() < maxWordLength)
                word += m_input.at(m_pos);
            ++m_pos;
        }
        bool hasParameter = false;
        bool negative = false;
        qint64 value = 0;
        if (m_pos < m_input.size() && m_input.at(m_pos) == '-' && m_pos + 1 < m_input.size() &&
            isDigit(m_input.at(m_pos + 1))) {
            negative = true;
            ++m_pos;
        }
        int digits = 0;
        while (m_pos < m_input.size() && isDigit(m_input.at(m_pos))) {
            if (digits < maxParameterDigits)
                value = value * 10 + (m_input.at(m_pos) - '0');
            ++digits;
            hasParameter = true;
            ++m_pos;
        }
        if (m_pos < m_input.size() && m_input.at(m_pos) == ' ')
            ++m_pos;
        const int parameter =
            int(std::clamp<qint64>(negative ? -value : value, -2147483647LL, 2147483647LL));
        controlWord(word, hasParameter, parameter);
    }

    void readSymbol(char symbol)
    {
        switch (symbol) {
        case '\'': {
            const int high = m_pos < m_input.size() ? hexValue(m_input.at(m_pos)) : -1;
            const int low = m_pos + 1 < m_input.size() ? hexValue(m_input.at(m_pos + 1)) : -1;
            if (high < 0 || low < 0) {
                m_pos = std::min(m_pos + 1, m_input.size());
                return;
            }
            m_pos += 2;
            appendChar(fromCp1252(static_cast<unsigned char>(high * 16 + low)));
            return;
        }
        case '*':
            // An optional destination: none of them is shown here.
            state().destination = Destination::Skip;
            return;
        case '~':
            appendChar(QChar(0x00A0));
            return;
        case '_':
            appendChar(QChar(0x2011));
            return;
        case '\\':
        case '{':
        case '}':
            appendChar(QChar::fromLatin1(symbol));
            return;
        case '\r':
        case '\n':
            endParagraph();
            return;
        default:
            return; // "\-" (optional hyphen), "\:" and unknown symbols show nothing
        }
    }

    void controlWord(const QByteArray &word, bool hasParameter, int parameter)
    {
        GroupState &current = state();
        CharStyle &chars = current.chars;
        ParagraphStyle &paragraph = current.paragraph;
        const bool on = !hasParameter || parameter != 0;

        if (word == "par" || word == "sect" || word == "page" || word == "row")
            endParagraph();
        else if (word == "line")
            appendChar(QChar::LineSeparator);
        else if (word == "tab" || word == "cell")
            appendText(QStringLiteral("\t"));
        else if (word == "u")
            unicode(parameter);
        else if (word == "uc")
            current.unicodeSkip = std::clamp(parameter, 0, 10);
        else if (word == "bin")
            // Binary data is skipped unread; its length cannot run past the input.
            m_pos = std::min<qsizetype>(m_input.size(), m_pos + std::max(0, parameter));
        else if (word == "fonttbl")
            current.destination = Destination::FontTable;
        else if (word == "colortbl")
            current.destination = Destination::ColourTable;
        else if (isSkippedDestination(word))
            current.destination = Destination::Skip;
        else if (word == "deff")
            m_defaultFont = parameter;
        else if (word == "f") {
            if (current.destination == Destination::FontTable) {
                endFontEntry();
                m_fontEntry = parameter;
            } else {
                chars.font = parameter;
            }
        } else if (word == "red")
            m_red = std::clamp(parameter, 0, 255);
        else if (word == "green")
            m_green = std::clamp(parameter, 0, 255);
        else if (word == "blue")
            m_blue = std::clamp(parameter, 0, 255);
        else if (word == "plain")
            chars = CharStyle();
        else if (word == "b")
            chars.bold = on;
        else if (word == "i")
            chars.italic = on;
        else if (word == "ul")
            chars.underline = on;
        else if (word == "ulnone")
            chars.underline = false;
        else if (word == "strike")
            chars.strike = on;
        else if (word == "fs")
            chars.halfPoints = std::clamp(hasParameter ? parameter : defaultHalfPoints, 2, 288);
        else if (word == "cf")
            chars.colour = std::max(0, parameter);
        else if (word == "pard")
            paragraph = ParagraphStyle();
        else if (word == "ql")
            paragraph.alignment = Qt::AlignLeft;
        else if (word == "qr")
            paragraph.alignment = Qt::AlignRight;
        else if (word == "qc")
            paragraph.alignment = Qt::AlignHCenter;
        else if (word == "qj")
            paragraph.alignment = Qt::AlignJustify;
        else if (word == "li")
            paragraph.leftIndent = length(parameter);
        else if (word == "ri")
            paragraph.rightIndent = length(parameter);
        else if (word == "fi")
            paragraph.firstIndent = length(parameter);
        else if (word == "sb")
            paragraph.spaceBefore = std::max(0, length(parameter));
        else if (word == "sa")
            paragraph.spaceAfter = std::max(0, length(parameter));
        else if (word == "emdash")
            appendChar(QChar(0x2014));
        else if (word == "endash")
            appendChar(QChar(0x2013));
        else if (word == "bullet")
            appendChar(QChar(0x2022));
        else if (word == "lquote")
            appendChar(QChar(0x2018));
        else if (word == "rquote")
            appendChar(QChar(0x2019));
        else if (word == "ldblquote")
            appendChar(QChar(0x201C));
        else if (word == "rdblquote")
            appendChar(QChar(0x201D));
        else if (word == "emspace" || word == "enspace" || word == "qmspace")
            appendChar(QChar(u' '));
        // Every other word changes nothing that is shown here.
    }

    static int length(int twips) { return std::clamp(twips, -20000, 20000); }

    void unicode(int parameter)
    {
        // Values above 32767 are written negative.
        const int unit = parameter < 0 ? parameter + 65536 : parameter;
        if (unit > 0 && unit <= 0xFFFF)
            appendChar(QChar(char16_t(unit)));
        m_skipFallback = state().unicodeSkip;
    }

    // Text in the current destination; each character may be a \uN's fallback to drop.
    void appendChar(QChar c)
    {
        if (m_skipFallback > 0) {
            --m_skipFallback;
            return;
        }
        appendText(QString(c));
    }

    void appendText(const QString &text)
    {
        switch (state().destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            m_fontName += text;
            return;
        case Destination::ColourTable:
            if (text.contains(u';')) {
                m_colours << (m_red < 0 && m_green < 0 && m_blue < 0
                                  ? QColor()
                                  : QColor(std::max(0, m_red), std::max(0, m_green),
                                           std::max(0, m_blue)));
                m_red = m_green = m_blue = -1;
            }
            return;
        case Destination::Text:
            break;
        }
        if (m_paragraphLength > longestParagraph)
            return; // cut already
        QString piece = text;
        if (m_paragraphLength + piece.size() > longestParagraph)
            piece = piece.left(longestParagraph - m_paragraphLength) + QChar(0x2026);
        m_paragraphLength += piece.size();
        if (!m_pending.isEmpty() && !(m_pendingStyle == state().chars))
            flushText();
        if (m_pending.isEmpty())
            m_pendingStyle = state().chars;
        m_pending += piece;
    }

    void endFontEntry()
    {
        QString name = m_fontName.trimmed();
        if (name.endsWith(u';'))
            name.chop(1);
        if (m_fontEntry >= 0 && !name.trimmed().isEmpty())
            m_fonts.insert(m_fontEntry, name.trimmed());
        m_fontName.clear();
        m_fontEntry = -1;
    }

    QTextCharFormat charFormat(const CharStyle &style) const
    {
        QTextCharFormat format;
        format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(style.italic);
        format.setFontUnderline(style.underline);
        format.setFontStrikeOut(style.strike);
        format.setFontPointSize(style.halfPoints / 2.0);
        const int font = style.font >= 0 ? style.font : m_defaultFont;
        if (const QString family = m_fonts.value(font); !family.isEmpty())
            format.setFontFamilies({family});
        if (style.colour > 0 && style.colour < m_colours.size() &&
            m_colours.at(style.colour).isValid())
            format.setForeground(m_colours.at(style.colour));
        return format;
    }

    QTextBlockFormat blockFormat(const ParagraphStyle &style) const
    {
        QTextBlockFormat format;
        format.setAlignment(style.alignment);
        format.setLeftMargin(qreal(style.leftIndent) / twipsPerPixel);
        format.setRightMargin(qreal(style.rightIndent) / twipsPerPixel);
        format.setTextIndent(qreal(style.firstIndent) / twipsPerPixel);
        format.setTopMargin(qreal(style.spaceBefore) / twipsPerPixel);
        format.setBottomMargin(qreal(style.spaceAfter) / twipsPerPixel);
        return format;
    }

    void flushText()
    {
        if (m_pending.isEmpty())
            return;
        m_cursor.insertText(m_pending, charFormat(m_pendingStyle));
        m_pending.clear();
    }

    void endParagraph()
    {
        if (state().destination != Destination::Text)
            return;
        flushText();
        m_cursor.setBlockFormat(blockFormat(state().paragraph));
        // An empty paragraph keeps the height of the font it was written in.
        m_cursor.setBlockCharFormat(charFormat(state().chars));
        m_cursor.insertBlock();
        m_paragraphLength = 0;
    }

    void finish()
    {
        flushText();
        m_cursor.setBlockFormat(blockFormat(state().paragraph));
        // The last "\par" of a file opens no paragraph of its own.
        if (m_cursor.block().text().isEmpty() && m_cursor.block().previous().isValid())
            m_cursor.deletePreviousChar();
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    const QByteArray &m_input;
    qsizetype m_pos = 0;
    std::vector<GroupState> m_stack;
    int m_overflow = 0;
    std::unique_ptr<QTextDocument> m_document;
    QTextCursor m_cursor;

    QString m_pending;
    CharStyle m_pendingStyle;
    int m_skipFallback = 0;
    qsizetype m_paragraphLength = 0; // characters of the open paragraph so far

    QHash<int, QString> m_fonts;
    int m_defaultFont = 0;
    int m_fontEntry = -1;
    QString m_fontName;
    QList<QColor> m_colours;
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
};

} // namespace

std::unique_ptr<QTextDocument> read(const QByteArray &rtf)
{
    return Parser(rtf).run();
}

bool looksLikeRtf(const QByteArray &bytes)
{
    return bytes.trimmed().startsWith("{\\rtf");
}

} // namespace RtfReader
