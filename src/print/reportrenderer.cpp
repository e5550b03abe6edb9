/*
 * Paints laid-out report pages on any paged device by scaling the painter from twips to the
 * device's dots, so every output draws the same items. paintPage hands each item to the paint
 * overload for its type. render clamps the page range, starts one painter for the whole range, and
 * scales it afresh for each page. writePdf sets a PDF writer to the report's paper with no
 * margins, then paints through render.
 */
#include "reportrenderer.h"

#include "reportlayout.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace ReportRenderer {

namespace {

constexpr int pdfResolution = 1200;

void paintItem(QPainter &painter, const PageText &text)
{
    painter.setFont(ReportLayout::font(text.font));
    painter.setPen(Qt::black);
    painter.drawText(text.baseline, text.text);
}

void paintItem(QPainter &painter, const PageFill &fill)
{
    painter.fillRect(fill.rect, fill.colour);
}

void paintItem(QPainter &painter, const PageRichText &slice)
{
    painter.save();
    // Brings the slice's top in document coordinates to slice.at. For example, a slice starting at
    // document y 5000 placed at page y 800 shifts by -4200, and drawContents then clips to just
    // that band.
    painter.translate(slice.at.x(), slice.at.y() - slice.top);
    slice.document->drawContents(
        &painter, QRectF(0, slice.top, slice.document->textWidth(), slice.bottom - slice.top));
    painter.restore();
}

} // namespace

void paintPage(QPainter &painter, const ReportPage &page)
{
    for (const PageItem &item : page.items)
        std::visit([&painter](const auto &each) { paintItem(painter, each); }, item);
}

bool render(const ReportLayout &layout, QPagedPaintDevice &device, int first, int last)
{
    first = std::max(1, first);
    // A last of zero or below means the final page, and a larger one is cut to the count. If first
    // ends up past last, no page is painted.
    last = last <= 0 ? layout.pageCount() : std::min(last, layout.pageCount());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal scaleX = qreal(device.logicalDpiX()) / Twips::perInch;
    const qreal scaleY = qreal(device.logicalDpiY()) / Twips::perInch;
    for (int i = first - 1; i < last; ++i) {
        // The device already stands on a page when painting begins, so only the pages after the
        // first ask for a new one.
        if (i > first - 1 && !device.newPage())
            return false;
        painter.save();
        // At 1200 dpi this scale is 1200 / 1440 ≈ 0.833 dots per twip. The save and restore keep
        // it from compounding from one page to the next.
        painter.scale(scaleX, scaleY);
        paintPage(painter, layout.pages().at(i));
        painter.restore();
    }
    return painter.end();
}

bool writePdf(const ReportLayout &layout, QIODevice &output, const QString &title)
{
    QPdfWriter writer(&output);
    writer.setResolution(pdfResolution);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Lorvane"));
    const PageSetup &setup = layout.page();
    const QPageSize size(
        QSizeF(qreal(setup.width) / Twips::perInch, qreal(setup.height) / Twips::perInch),
        QPageSize::Inch, QString(), QPageSize::FuzzyOrientationMatch);
    if (!writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF())))
        return false;
    return render(layout, writer);
}

} // namespace ReportRenderer
