#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <expected>

// One "\pict" group of an RTF document: its format, sizes, cropping and data, gathered while
// the group is read and decoded when it closes. Only pictures Qt can draw (PNG and JPEG)
// are shown; the work and the memory a picture may take are bounded before anything is
// decoded.
class RtfPicture final {
public:
    enum class Problem { UnsupportedFormat, TooLarge, Undecodable };

    struct Skipped {
        Problem problem;
        QString format; // the RTF word that named it ("wmetafile", "emfblip"); may be empty
    };

    struct Shown {
        QImage image; // cropped
        QSizeF size;  // as printed, in pixels of a 96 dpi screen
    };

    // Takes the picture's own control words; false for any other word.
    bool controlWord(const QByteArray &word, bool hasParameter, int parameter);
    // One hex digit (0..15) of the data.
    void addHexDigit(int value);
    // Raw bytes given by "\binN".
    void addBinary(QByteArrayView bytes);

    std::expected<Shown, Skipped> decode() const;

private:
    enum class Format { None, Png, Jpeg, Other };

    bool dataTooLarge() const;

    Format m_format = Format::None;
    QString m_formatWord;
    int m_sourceWidth = 0; // "\picw", "\pich": pixels of a bitmap
    int m_sourceHeight = 0;
    int m_goalWidth = 0; // "\picwgoal", "\pichgoal": twips
    int m_goalHeight = 0;
    int m_scaleX = 100; // percent
    int m_scaleY = 100;
    int m_cropLeft = 0; // twips
    int m_cropRight = 0;
    int m_cropTop = 0;
    int m_cropBottom = 0;
    QByteArray m_data;
    int m_pendingNibble = -1;
    bool m_overflow = false;
};
