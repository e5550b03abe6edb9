#pragma once

#include <QString>

class QIODevice;
class QPagedPaintDevice;
class QPainter;
class ReportLayout;
struct ReportPage;

// Paints laid-out pages. The same items go to every device; only the scale from twips to
// the device's dots differs.
namespace ReportRenderer {

// Paints one page on a painter whose units are twips from the page's corner.
void paintPage(QPainter &painter, const ReportPage &page);

// Paints pages first..last (1-based; last 0: to the end) on a device already set to the
// report's paper with no margins (the preview's and the printer's QPrinter in full-page
// mode). False when painting could not start.
bool render(const ReportLayout &layout, QPagedPaintDevice &device, int first = 1, int last = 0);

// Writes the pages as a PDF into the device (a file, a buffer). False when it could not.
bool writePdf(const ReportLayout &layout, QIODevice &output, const QString &title);

} // namespace ReportRenderer
