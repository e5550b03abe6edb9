/*
 * Turns RTF bytes into a QTextDocument in one forward pass over the input. Parser keeps a stack of
 * GroupState copies, so each closing brace restores the character, paragraph and destination state
 * that held before its group. Text collects into a pending run with a single character style. The
 * run is written only when the style changes or when a paragraph, cell, row or picture ends.
 * placeCursor then puts it into a table row through RtfTableWriter and the row layout gathered by
 * RtfRowDefinition, or after the table. Font and colour tables fill lookups that charFormat uses,
 * and each picture group fills an RtfPicture that is decoded when the group closes.
 */
#include "rtfreader.h"

#include "rtfcodepage.h"
#include "rtfrowdefinition.h"
#include "rtftablewriter.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextOption>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace RtfReader {

namespace {

// Braces past this depth are only counted in m_overflow, so that their closing braces pop no real
// state.
constexpr int maxDepth = 256;     // deeper groups are read as part of the deepest one
constexpr int maxWordLength = 32; // longer control words are cut, as RTF itself allows
// Digits past the tenth are consumed but not added, which keeps the value within qint64 before it
// is clamped to int.
constexpr int maxParameterDigits = 10;
// 24 half-points are 12 pt.
constexpr int defaultHalfPoints = 24;
// 1440 twips per inch over 96 pixels per inch.
constexpr int twipsPerPixel = 15; // block lengths are pixels of a 96 dpi screen
// 720 twips are half an inch, or 48 pixels.
constexpr int defaultTabTwips = 720;
// Far more than any paragraph of a template; laying out and drawing one paragraph costs more
// the longer it is, so a longer one is cut with an ellipsis.
constexpr qsizetype longestParagraph = 20000;

// Where the characters of the current group go; appendText routes by it.
enum class Destination { Text, FontTable, ColourTable, Picture, Skip };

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
    bool inTable = false;
    QList<QTextOption::Tab> tabs; // positions in twips from the left margin
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
};

// The state each group inherits: openGroup pushes a copy of the top, and closeGroup pops it.
struct GroupState {
    CharStyle chars;
    ParagraphStyle paragraph;
    Destination destination = Destination::Text;
    int unicodeSkip = 1; // fallback characters after each \uN
    // While set, \plain and \pard are ignored in this group and the groups inside it.
    bool marker = false; // a list's number or bullet, written as text before the paragraph
};

// Destinations whose content is never shown.
bool isSkippedDestination(const QByteArray &word)
{
    static const QList<QByteArray> skipped = {
        "stylesheet",   "info",      "object",    "header",
        "headerl",      "headerr",   "headerf",   "footer",
        "footerl",      "footerr",   "footerf",   "footnote",
        "annotation",   "fldinst",   "themedata", "colorschememapping",
        "latentstyles", "datastore", "listtable", "listoverridetable",
        "rsidtbl",      "generator", "xmlnstbl",  "filetbl",
        "revtbl",       "pgdsctbl",  "mmathPr",   "nonshppict",
        "shp",          "bkmkstart", "bkmkend",   "atnid",
        "atnauthor",    "template",  "operator",  "author",
        "title",        "subject",   "keywords",  "comment",
        "doccomm",      "company",   "falt",      "panose",
        "xe",           "tc",        "txe"};
    return skipped.contains(word);
}

class Parser final {
public:
    // Members initialise in declaration order: the document, then the cursor on it, then the table
    // writer on that cursor, which this order relies on.
    Parser(const QByteArray &input, QList<RtfPicture::Skipped> *skipped)
        : m_input(input)
        , m_skipped(skipped)
        , m_document(std::make_unique<QTextDocument>())
        , m_cursor(m_document.get())
        , m_tables(m_cursor)
    {
        // The bottom state is never popped, so state() always has an element.
        m_stack.push_back(GroupState());
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(defaultHalfPoints / 2.0);
        m_document->setDefaultFont(font);
        setDefaultTab(defaultTabTwips);
        // A template is read, never edited: without an undo history, and with the layout
        // told of the text once at the end, reading costs the length of the text.
        m_document->setUndoRedoEnabled(false);
    }

    std::unique_ptr<QTextDocument> run()
    {
        // finish runs inside the edit block, so its last deletion is part of the same single
        // update.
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
        // The document moves out, so a Parser serves one run only.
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
        // A new group starts as a copy of its parent, so formatting set inside it ends at its
        // closing brace.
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
        // The last font entry of a table has no following \f to store it, so it is stored here,
        // before its state is popped.
        if (closing == Destination::FontTable)
            endFontEntry();
        m_stack.pop_back();
        // A group closing inside a picture returns to a Picture state and does not end the
        // picture; only the brace that leaves it decodes.
        if (closing == Destination::Picture && state().destination != Destination::Picture)
            endPicture();
        m_skipFallback = 0;
    }

    void readByte(unsigned char byte)
    {
        // In a picture, text bytes are hex data; spaces, line ends and any other non-hex bytes are
        // skipped.
        if (state().destination == Destination::Picture) {
            if (const int digit = hexValue(char(byte)); digit >= 0 && m_picture)
                m_picture->addHexDigit(digit);
            return;
        }
        // Line ends in RTF source are not text; other control bytes are noise.
        if (byte == '\r' || byte == '\n' || byte == 0)
            return;
        if (byte == '\t') {
            appendText(QStringLiteral("\t"));
            return;
        }
        if (byte < 0x20)
            return;
        // Bytes from 0x80 up go through the document's code page, which is 1252 unless \ansicpg
        // named another.
        appendChar(m_codePage.decode(byte));
    }

    void readControl()
    {
        if (m_pos >= m_input.size())
            return;
        const char first = m_input.at(m_pos);
        // A non-letter after the backslash is a one-character control symbol.
        if (!isLetter(first)) {
            ++m_pos;
            readSymbol(first);
            return;
        }
        QByteArray word;
        // Letters past maxWordLength are consumed but dropped, so a longer word reads as its first
        // 32 letters.
        while (m_pos < m_input.size() && isLetter(m_input.at(m_pos))) {
            if (word.size() < maxWordLength)
                word += m_input.at(m_pos);
            ++m_pos;
        }
        bool hasParameter = false;
        bool negative = false;
        qint64 value = 0;
        // A minus counts only when a digit follows it.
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
        // A single space ends the word and belongs to it; a second space is text.
        if (m_pos < m_input.size() && m_input.at(m_pos) == ' ')
            ++m_pos;
        // With "\fs99999999999", only ten digits count (9999999999), which is clamped to
        // 2147483647 here and to 288 by \fs.
        const int parameter =
            int(std::clamp<qint64>(negative ? -value : value, -2147483647LL, 2147483647LL));
        controlWord(word, hasParameter, parameter);
    }

    void readSymbol(char symbol)
    {
        switch (symbol) {
        case '\'': {
            // "\'" takes exactly two hex digits, so "\'e9" gives byte 0xE9, which is decoded
            // through the code page.
            const int high = m_pos < m_input.size() ? hexValue(m_input.at(m_pos)) : -1;
            const int low = m_pos + 1 < m_input.size() ? hexValue(m_input.at(m_pos + 1)) : -1;
            // A malformed escape consumes one byte after the quote and shows nothing.
            if (high < 0 || low < 0) {
                m_pos = std::min(m_pos + 1, m_input.size());
                return;
            }
            m_pos += 2;
            appendChar(m_codePage.decode(static_cast<unsigned char>(high * 16 + low)));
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
        // A backslash before a line end is a paragraph break.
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
        // "\b" and "\b1" turn a style on, and "\b0" turns it off.
        const bool on = !hasParameter || parameter != 0;

        // \bin is handled in every destination because its bytes must be stepped over; otherwise
        // they would be parsed as RTF.
        if (word == "bin") {
            binary(parameter);
            return;
        }
        // In a picture, words go only to the picture, and the words it does not take are dropped.
        if (current.destination == Destination::Picture) {
            if (m_picture)
                m_picture->controlWord(word, hasParameter, parameter);
            return;
        }
        // Row layouts written inside destinations not shown (a nested table's own layout)
        // must not change the rows that are shown.
        if (current.destination == Destination::Text &&
            m_rowDefinition.controlWord(word, hasParameter, parameter))
            return;

        // A marker keeps the look of its paragraph even where its group resets it.
        if (current.marker && (word == "plain" || word == "pard"))
            return;

        if (word == "listtext" || word == "pntext")
            current.marker = true;
        else if (word == "par" || word == "sect" || word == "page" || word == "nestrow")
            endParagraph();
        else if (word == "cell")
            endCell();
        else if (word == "row")
            endRow();
        else if (word == "intbl") {
            // Text before the table ends where the table starts.
            if (!paragraph.inTable && current.destination == Destination::Text)
                flushText();
            // Set only after the flush, so the flushed text's placeCursor still sees its paragraph
            // as outside the table.
            paragraph.inTable = true;
        } else if (word == "line")
            appendChar(QChar::LineSeparator);
        else if (word == "tab" || word == "nestcell")
            appendText(QStringLiteral("\t"));
        else if (word == "pict") {
            // A \pict in a destination that is not shown stays unread. emplace replaces any
            // earlier picture state.
            if (current.destination == Destination::Text) {
                current.destination = Destination::Picture;
                m_picture.emplace();
            }
        } else if (word == "shppict")
            // The picture of a shape: shown where the group around it shows text. Its
            // "\nonshppict" twin is for readers that cannot draw it and stays unread.
            current.destination =
                m_stack.size() > 1 ? m_stack.at(m_stack.size() - 2).destination : Destination::Text;
        else if (word == "ansicpg")
            m_codePage = RtfCodePage(parameter);
        else if (word == "deftab")
            setDefaultTab(std::clamp(parameter, 1, 20000));
        else if (word == "tqr")
            paragraph.nextTabType = QTextOption::RightTab;
        else if (word == "tqc")
            paragraph.nextTabType = QTextOption::CenterTab;
        else if (word == "tqdec")
            paragraph.nextTabType = QTextOption::DelimiterTab;
        else if (word == "tx" || word == "tb") {
            // Tab positions become pixels, and a decimal tab aligns on a comma. A type from \tqr,
            // \tqc or \tqdec applies to this stop only and then resets.
            paragraph.tabs << QTextOption::Tab(
                qreal(length(parameter)) / twipsPerPixel, paragraph.nextTabType,
                paragraph.nextTabType == QTextOption::DelimiterTab ? QChar(u',') : QChar());
            paragraph.nextTabType = QTextOption::LeftTab;
        } else if (word == "u")
            unicode(parameter);
        else if (word == "uc")
            current.unicodeSkip = std::clamp(parameter, 0, 10);
        else if (word == "fonttbl")
            current.destination = Destination::FontTable;
        else if (word == "colortbl")
            current.destination = Destination::ColourTable;
        else if (isSkippedDestination(word))
            current.destination = Destination::Skip;
        else if (word == "deff")
            m_defaultFont = parameter;
        else if (word == "f") {
            // In the font table, \f starts a new entry, so the name gathered for the previous
            // entry is stored first.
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

    // Lengths stay within ±20000 twips, about 13.9 inches.
    static int length(int twips) { return std::clamp(twips, -20000, 20000); }

    void unicode(int parameter)
    {
        // Values above 32767 are written negative.
        const int unit = parameter < 0 ? parameter + 65536 : parameter;
        if (unit > 0 && unit <= 0xFFFF)
            appendChar(QChar(char16_t(unit)));
        // The next unicodeSkip characters are the fallback for readers without Unicode, and
        // appendChar drops them.
        m_skipFallback = state().unicodeSkip;
    }

    // Text in the current destination; each character may be a \uN's fallback to drop.
    void appendChar(QChar c)
    {
        // Only characters passing through appendChar count against the skip; a tab from appendText
        // is never skipped.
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
        case Destination::Picture:
            return;
        case Destination::FontTable:
            m_fontName += text;
            return;
        case Destination::ColourTable:
            // Each ';' closes a colour entry. An entry without \red, \green or \blue stays an
            // invalid QColor (the automatic colour), and "\red255" alone gives (255, 0, 0).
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
        // Once a paragraph passes the cap, its further text is dropped until endParagraph resets
        // the count.
        if (m_paragraphLength > longestParagraph)
            return; // cut already
        QString piece = text;
        // With 19998 characters written, a 5-character piece keeps 2 and gains an ellipsis, giving
        // 20001, so later text stops at the check above.
        if (m_paragraphLength + piece.size() > longestParagraph)
            piece = piece.left(longestParagraph - m_paragraphLength) + QChar(0x2026);
        m_paragraphLength += piece.size();
        // A change of style writes the run collected so far, and the new run takes the current
        // style.
        if (!m_pending.isEmpty() && !(m_pendingStyle == state().chars))
            flushText();
        if (m_pending.isEmpty())
            m_pendingStyle = state().chars;
        m_pending += piece;
    }

    void endFontEntry()
    {
        // Names end with ';' in the table. An entry without a number or with an empty name is not
        // stored.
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
        // A style without \f uses \deff. A number missing from the table leaves the document's
        // default font, Arial.
        const int font = style.font >= 0 ? style.font : m_defaultFont;
        if (const QString family = m_fonts.value(font); !family.isEmpty())
            format.setFontFamilies({family});
        // An index outside the table, or an automatic colour, leaves the foreground unset.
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
        // RTF measures tab stops from the text's left edge, Qt from where the first line
        // starts; a hanging paragraph (a numbered or bulleted one) without stops of its own
        // tabs from its marker to the text's indent, as word processors do.
        const int lineStart = style.leftIndent + style.firstIndent;
        // With \li720\fi-360 and \tx720, the line starts at 360 twips, so the stop moves to 24
        // pixels from it. Stops at or before the line start are dropped.
        QList<QTextOption::Tab> tabs;
        for (QTextOption::Tab tab : style.tabs) {
            tab.position -= qreal(lineStart) / twipsPerPixel;
            if (tab.position > 0)
                tabs << tab;
        }
        // With \li720\fi-360 and no stops, this adds a stop at 24 pixels, where the text indent
        // begins.
        if (style.tabs.isEmpty() && style.firstIndent < 0 && style.leftIndent > 0)
            tabs << QTextOption::Tab(qreal(-style.firstIndent) / twipsPerPixel,
                                     QTextOption::LeftTab);
        if (!tabs.isEmpty())
            format.setTabPositions(tabs);
        return format;
    }

    void setDefaultTab(int twips)
    {
        QTextOption option = m_document->defaultTextOption();
        option.setTabStopDistance(qreal(twips) / twipsPerPixel);
        m_document->setDefaultTextOption(option);
    }

    // Puts the cursor where the current paragraph belongs: in a table row, or behind the
    // table when a paragraph outside it follows.
    void placeCursor(bool rowNeeded)
    {
        // Inside an open row, the cursor goes into the current cell.
        if (m_tables.inRow()) {
            m_tables.enterCell();
            return;
        }
        // A row opens for a paragraph with \intbl or at a cell end; otherwise any open table is
        // closed, so the text goes after it.
        if (rowNeeded || state().paragraph.inTable)
            m_tables.startRow(m_rowDefinition, m_colours);
        else
            m_tables.close();
    }

    void flushText()
    {
        if (m_pending.isEmpty())
            return;
        // The cursor is placed first, so the run lands in the right cell or after the table.
        placeCursor(false);
        m_cursor.insertText(m_pending, charFormat(m_pendingStyle));
        m_pending.clear();
    }

    // Ends the paragraph being written without opening the next one.
    void closeParagraph(bool rowNeeded)
    {
        flushText();
        placeCursor(rowNeeded);
        // A paragraph takes the formats in force at its end, not at its start.
        m_cursor.setBlockFormat(blockFormat(state().paragraph));
        // An empty paragraph keeps the height of the font it was written in. The first
        // paragraph of a table cell shares its character format with the cell's own
        // (borders, padding, shading), which must stay.
        if (m_tables.inRow())
            m_cursor.mergeBlockCharFormat(charFormat(state().chars));
        else
            m_cursor.setBlockCharFormat(charFormat(state().chars));
    }

    void endParagraph()
    {
        if (state().destination != Destination::Text)
            return;
        closeParagraph(false);
        // insertBlock opens the next paragraph, which starts a new length count.
        m_cursor.insertBlock();
        m_paragraphLength = 0;
    }

    void endCell()
    {
        if (state().destination != Destination::Text)
            return;
        // A cell end needs a row even when no \intbl was seen.
        closeParagraph(true);
        m_tables.nextCell();
    }

    void endRow()
    {
        if (state().destination != Destination::Text)
            return;
        flushText();
        // A row whose cells were all empty still needs a row opened before it can end.
        if (!m_tables.inRow())
            placeCursor(true); // a row with nothing written in it
        m_cursor.setBlockFormat(blockFormat(state().paragraph));
        m_tables.endRow();
    }

    void binary(int parameter)
    {
        // The bytes are data, never text; their length cannot run past the input.
        const qsizetype count = std::min<qsizetype>(m_input.size() - m_pos, std::max(0, parameter));
        // Bytes outside a picture are stepped over unread.
        if (state().destination == Destination::Picture && m_picture)
            m_picture->addBinary(QByteArrayView(m_input).sliced(m_pos, count));
        m_pos += count;
    }

    void endPicture()
    {
        if (!m_picture)
            return;
        const auto shown = m_picture->decode();
        // Reset first, so a later \pict starts fresh; a failure is reported, not shown.
        m_picture.reset();
        if (!shown) {
            if (m_skipped)
                *m_skipped << shown.error();
            return;
        }
        // Pending text is written first, so the image follows it in reading order.
        flushText();
        placeCursor(false);
        // Each picture gets its own resource name, numbered from 1, which its image format refers
        // to.
        const QUrl name(u"rtf-picture:%1"_s.arg(++m_pictureCount));
        m_document->addResource(QTextDocument::ImageResource, name, shown->image);
        QTextImageFormat format;
        // The image takes the current character format, so it sits in the line like the
        // surrounding text.
        format.merge(charFormat(state().chars));
        format.setName(name.toString());
        format.setWidth(shown->size.width());
        format.setHeight(shown->size.height());
        m_cursor.insertImage(format);
    }

    void finish()
    {
        flushText();
        m_tables.close();
        m_cursor.setBlockFormat(blockFormat(state().paragraph));
        // The last "\par" of a file opens no paragraph of its own; a table before it keeps
        // the paragraph that follows every table.
        const QTextBlock previous = m_cursor.block().previous();
        // For "a\par}" the empty block after "a" is removed by deleting the break before it;
        // blocks in or right after a table are left alone.
        if (m_cursor.block().text().isEmpty() && previous.isValid() &&
            !QTextCursor(previous).currentTable() && !QTextCursor(m_cursor.block()).currentTable())
            m_cursor.deletePreviousChar();
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    // Returns -1 for a non-hex character, which callers treat as invalid.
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
    QList<RtfPicture::Skipped> *m_skipped;
    qsizetype m_pos = 0;
    std::vector<GroupState> m_stack;
    // Braces opened past maxDepth, still waiting for their closing braces.
    int m_overflow = 0;
    std::unique_ptr<QTextDocument> m_document;
    QTextCursor m_cursor;
    RtfTableWriter m_tables;
    RtfRowDefinition m_rowDefinition;
    std::optional<RtfPicture> m_picture;
    int m_pictureCount = 0;
    RtfCodePage m_codePage;

    // The run not yet written and the one style it carries.
    QString m_pending;
    CharStyle m_pendingStyle;
    int m_skipFallback = 0;
    qsizetype m_paragraphLength = 0; // characters of the open paragraph so far

    // Family names by font-table number.
    QHash<int, QString> m_fonts;
    int m_defaultFont = 0;
    int m_fontEntry = -1;
    QString m_fontName;
    QList<QColor> m_colours;
    // -1 means the component has not been given for the colour entry being read.
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
};

} // namespace

// Each call reads with a fresh Parser; skipped may be null, and then failed pictures are not
// reported.
std::unique_ptr<QTextDocument> read(const QByteArray &rtf, QList<RtfPicture::Skipped> *skipped)
{
    return Parser(rtf, skipped).run();
}

bool looksLikeRtf(const QByteArray &bytes)
{
    // Only the opening is checked, and leading whitespace is allowed.
    return bytes.trimmed().startsWith("{\\rtf");
}

} // namespace RtfReader
