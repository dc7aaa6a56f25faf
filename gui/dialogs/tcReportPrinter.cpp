/*
 * Paints a list of text lines onto a paged device, one line per row in an 8-point fixed-pitch
 * font. Each page starts with a header built by a lambda that also counts pages and resets the row
 * position. print_pdf sets up an A4 PDF writer at 300 dpi and passes it to print.
 */
#include "dialogs/tcReportPrinter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

int tcReportPrinter::print(QPagedPaintDevice& device, const QStringList& lines) const {
    // Margins are set before painting starts, so the device's width and height below are the area
    // inside them.
    device.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter p;
    if (!p.begin(&device)) return -1;
    QFont font(QStringLiteral("Lucida Console"), 8);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    p.setFont(font);
    const QFontMetricsF fm(font, &device);
    const double line = fm.lineSpacing();
    const QRectF page(0, 0, device.width(), device.height());
    int pages = 0;
    double y = 0;
    auto header = [&] {
        ++pages;
        p.setPen(QColor(0, 0, 255));
        const QRectF top(page.left(), page.top(), page.width(), line);
        p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, m_product);
        p.drawText(top, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1").arg(pages));
        p.setPen(QColor(255, 150, 0));
        p.drawText(QRectF(page.left(), page.top() + line, page.width(), line), Qt::AlignCenter, m_title);
        // The rule sits 2.5 lines down and the first body row starts one line below it, 3.5 lines
        // from the top.
        const double rule = page.top() + 2.5 * line;
        p.setPen(QPen(QColor(0, 0, 0), 0));
        p.drawLine(QPointF(page.left(), rule), QPointF(page.right(), rule));
        y = rule + line;
    };
    header();
    p.setPen(QColor(0, 0, 0));
    for (const QString& text : lines) {
        // A new page is started only when the next row would cross the bottom edge. An empty list
        // still gives one page with its header.
        if (y + line > page.bottom()) {
            device.newPage();
            header();
            // The pen is reset because the header leaves its rule pen active.
            p.setPen(QColor(0, 0, 0));
        }
        // drawText at a point uses it as the baseline, so the ascent is added to put the row's top
        // at y.
        p.drawText(QPointF(page.left(), y + fm.ascent()), text);
        y += line;
    }
    p.end();
    return pages;
}

int tcReportPrinter::print_pdf(const QString& path, const QStringList& lines) const {
    QPdfWriter pdf(path);
    pdf.setTitle(m_title);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(300);
    return print(pdf, lines);
}
