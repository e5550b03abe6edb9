#pragma once

#include "reportdocument.h"

#include <QFont>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>
#include <variant>

class QTextDocument;

// One line of text with its baseline's left end, in twips from the page's corner.
struct PageText {
    QPointF baseline;
    QString text;
    ReportFont font;
};

struct PageFill {
    QRectF rect;
    QColor colour;
};

// A slice of a rich-text block: the part of the document between top and bottom (document
// coordinates) drawn with its top at the given point.
struct PageRichText {
    std::shared_ptr<QTextDocument> document;
    QPointF at;
    qreal top = 0;
    qreal bottom = 0;
};

using PageItem = std::variant<PageText, PageFill, PageRichText>;

struct ReportPage {
    QList<PageItem> items;
};

// A report laid out once into pages of positioned items, in twips. Every output (preview,
// printer, PDF) paints these same items, so all of them show the same pages.
class ReportLayout final {
public:
    static ReportLayout lay(const ReportDocument &document);

    const QList<ReportPage> &pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    const PageSetup &page() const { return m_setup; }

    // The font a report font stands for: sized in pixels of one twip, unhinted, so that
    // its measures are the same on every device.
    static QFont font(const ReportFont &font);

private:
    QList<ReportPage> m_pages;
    PageSetup m_setup;
};
