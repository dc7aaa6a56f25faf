// The report printer: pages of fixed-pitch lines under a header line that
// carries the product title at the left and "Page %d" at the right (blue),
// the document title centred below (orange) and a rule.
#pragma once

#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPrinter;

class tcReportPrinter {
public:
    tcReportPrinter(QString product, QString title) : m_product(std::move(product)), m_title(std::move(title)) {}

    // Prints `lines` on `device` (a printer or a PDF writer); returns the
    // number of pages, or -1 when painting could not start.
    int print(QPagedPaintDevice& device, const QStringList& lines) const;
    // Prints to the PDF file `path`; pages or -1.
    int print_pdf(const QString& path, const QStringList& lines) const;

private:
    QString m_product;
    QString m_title;
};
