/*
 * Gathers one RTF picture's control words and data bytes while its group is read, then turns them
 * into a cropped image and the size it prints at. controlWord records format, source size, goal
 * size, scale and crop, clamping each value. addHexDigit pairs digits into bytes and addBinary
 * appends raw bytes; both drop all data once it would pass the byte cap. decode runs after the
 * group closes. It refuses formats other than PNG and JPEG, then data or declared sizes over the
 * caps, and only then decodes pixels and maps the twips crop and goal sizes onto them.
 */
#include "rtfpicture.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace {

// Beyond these a picture is skipped unread: a letterhead's logo is a few hundred kilobytes.
constexpr qint64 largestPixelCount = 30'000'000;
constexpr qsizetype largestData = 10 * 1024 * 1024; // bytes, i.e. 20 MB of hex text
constexpr double twipsPerPixel = 15.0;              // pixels of a 96 dpi screen
constexpr int largestLength = 20 * 1440;            // twips; a picture fits on a page

// Keeps a twips length in 0..largestLength. A negative crop or goal counts as none, and a huge one
// stays within 20 inches (28800 twips).
int twips(int value)
{
    return std::clamp(value, 0, largestLength);
}

} // namespace

bool RtfPicture::controlWord(const QByteArray &word, bool hasParameter, int parameter)
{
    // A word without a parameter counts as 0: twips() keeps it at 0, and the scale clamps it to 1
    // percent.
    const int value = hasParameter ? parameter : 0;
    if (word == "pngblip") {
        m_format = Format::Png;
    } else if (word == "jpegblip") {
        m_format = Format::Jpeg;
    } else if (word == "emfblip" || word == "wmetafile" || word == "macpict" ||
               word == "pmmetafile" || word == "dibitmap" || word == "wbitmap") {
        m_format = Format::Other;
        // Kept so that a skipped picture can be reported by the word the document used.
        m_formatWord = QString::fromLatin1(word);
    } else if (word == "picw") {
        // Source pixel counts serve only dataTooLarge's early check; a negative one becomes 0,
        // which passes that check.
        m_sourceWidth = std::max(0, value);
    } else if (word == "pich") {
        m_sourceHeight = std::max(0, value);
    } else if (word == "picwgoal") {
        m_goalWidth = twips(value);
    } else if (word == "pichgoal") {
        m_goalHeight = twips(value);
    } else if (word == "picscalex") {
        // Scale stays within 1..1000 percent, so the printed size is never zero and never more
        // than ten times the kept size.
        m_scaleX = std::clamp(value, 1, 1000);
    } else if (word == "picscaley") {
        m_scaleY = std::clamp(value, 1, 1000);
    } else if (word == "piccropl") {
        m_cropLeft = twips(value);
    } else if (word == "piccropr") {
        m_cropRight = twips(value);
    } else if (word == "piccropt") {
        m_cropTop = twips(value);
    } else if (word == "piccropb") {
        m_cropBottom = twips(value);
    } else {
        return false;
    }
    return true;
}

// Two calls make one byte, high digit first: 4 then 1 give 0x41. An odd last digit stays pending
// and is never stored.
void RtfPicture::addHexDigit(int value)
{
    if (m_overflow)
        return;
    if (m_pendingNibble < 0) {
        m_pendingNibble = value;
        return;
    }
    // The cap is checked before each byte. Once it is reached, the data is dropped and later
    // digits are ignored, so decode reports TooLarge.
    if (m_data.size() >= largestData) {
        m_overflow = true;
        m_data.clear();
        return;
    }
    m_data.append(char(m_pendingNibble * 16 + value));
    m_pendingNibble = -1;
}

void RtfPicture::addBinary(QByteArrayView bytes)
{
    if (m_overflow)
        return;
    // A \bin block is appended whole or not at all; passing the cap also drops everything gathered
    // so far.
    if (m_data.size() + bytes.size() > largestData) {
        m_overflow = true;
        m_data.clear();
        return;
    }
    m_data.append(bytes);
}

bool RtfPicture::dataTooLarge() const
{
    // Uses the declared \picw and \pich, so a 6000 x 6000 bitmap (36 million pixels) is refused
    // without reading its data. The products are taken in 64 bits.
    return m_overflow || qint64(m_sourceWidth) * qint64(m_sourceHeight) > largestPixelCount;
}

std::expected<RtfPicture::Shown, RtfPicture::Skipped> RtfPicture::decode() const
{
    // Other is reported with its format word; None with an empty string, since no format word was
    // seen.
    if (m_format == Format::None || m_format == Format::Other)
        return std::unexpected(Skipped{Problem::UnsupportedFormat, m_formatWord});
    const QString formatName =
        m_format == Format::Png ? QStringLiteral("pngblip") : QStringLiteral("jpegblip");
    if (dataTooLarge())
        return std::unexpected(Skipped{Problem::TooLarge, formatName});

    // The reader takes the gathered bytes from memory and is told the format rather than guessing
    // it.
    QBuffer buffer;
    buffer.setData(m_data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, m_format == Format::Png ? "png" : "jpeg");
    // The header states the size: an absurd one is refused before a pixel is allocated.
    const QSize declared = reader.size();
    if (!declared.isValid())
        return std::unexpected(Skipped{Problem::Undecodable, formatName});
    if (qint64(declared.width()) * qint64(declared.height()) > largestPixelCount)
        return std::unexpected(Skipped{Problem::TooLarge, formatName});
    QImage image = reader.read();
    if (image.isNull())
        return std::unexpected(Skipped{Problem::Undecodable, formatName});

    // The goal size is the picture's size on paper before cropping and scaling; a picture
    // without one is printed at its pixels' size on a 96 dpi screen.
    const double goalWidth = m_goalWidth > 0 ? m_goalWidth : image.width() * twipsPerPixel;
    const double goalHeight = m_goalHeight > 0 ? m_goalHeight : image.height() * twipsPerPixel;
    // The kept size is the goal minus the crops: a goal of 2880 twips with 720 cropped on each
    // side keeps 1440.
    const double keptWidth = goalWidth - m_cropLeft - m_cropRight;
    const double keptHeight = goalHeight - m_cropTop - m_cropBottom;
    // Crops that meet or pass each other leave nothing to show, which counts as Undecodable.
    if (keptWidth <= 0 || keptHeight <= 0)
        return std::unexpected(Skipped{Problem::Undecodable, formatName});
    if (m_cropLeft || m_cropRight || m_cropTop || m_cropBottom) {
        // Pixels per twip on each axis. A 300-pixel-wide image with a goal of 2880 twips gives
        // about 0.104, so a 720-twip left crop starts the kept rectangle at pixel 75.
        const double xPerTwip = image.width() / goalWidth;
        const double yPerTwip = image.height() / goalHeight;
        const QRect kept(int(std::lround(m_cropLeft * xPerTwip)),
                         int(std::lround(m_cropTop * yPerTwip)),
                         std::max(1, int(std::lround(keptWidth * xPerTwip))),
                         std::max(1, int(std::lround(keptHeight * yPerTwip))));
        // The intersection keeps the rectangle inside the image when rounding pushes it past an
        // edge.
        image = image.copy(kept.intersected(image.rect()));
    }
    // Twips become 96 dpi pixels after scaling: 1440 kept twips at 100 percent give 96 pixels, and
    // at 50 percent give 48.
    const QSizeF size(keptWidth * m_scaleX / 100.0 / twipsPerPixel,
                      keptHeight * m_scaleY / 100.0 / twipsPerPixel);
    return Shown{image, size};
}
