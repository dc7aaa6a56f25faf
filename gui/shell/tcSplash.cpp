/*
 * Paints the splash screen's text over its picture: the title built in the constructor, a version
 * line made from the program's version numbers and the date and time of compilation, and a fixed
 * notice. drawContents draws the three texts centred, each in a box that starts at its own top
 * offset, and saves and restores the painter's state around them.
 */
#include "tcSplash.h"

#include <QFont>
#include <QPainter>

tsProgramVersion program_version() {
    return {ZP90_VERSION_MAJOR, ZP90_VERSION_MINOR, ZP90_VERSION_BUILD, __DATE__, __TIME__};
}

tcSplash::tcSplash(const QPixmap& pixmap) : QSplashScreen(pixmap) {
    m_title = QStringLiteral("ZP90 Pro");
    m_title += QStringLiteral(" with Tessalink Technology");
}

QString tcSplash::version_text() const {
    const tsProgramVersion v = program_version();
    // With version 1.2.19 this gives "Version: 1.2.19", a tab, then "Built: " and the build's date
    // and time.
    return QString::asprintf("Version: %d.%d.%d\tBuilt: %s, %s\n", v.major, v.minor, v.build, v.date, v.time);
}

QString tcSplash::notice_text() {
    return QStringLiteral("Remote control for the ZP90 FM audio processor.\n"
                          "Kestravine - all rights reserved.");
}

void tcSplash::drawContents(QPainter* painter) {
    painter->save();
    painter->setPen(QColor(0, 128, 255, 255));
    const int right = pixmap().width() - 1;
    const int height = pixmap().height();
    const int flags = Qt::AlignHCenter | Qt::AlignTop;

    QFont title(QStringLiteral("Lato"), TITLE_POINTS, QFont::Bold);
    painter->setFont(title);
    painter->drawText(QRect(QPoint(0, TITLE_TOP), QPoint(right, height)), flags, m_title);

    QFont small(QStringLiteral("Lato"), VERSION_POINTS, QFont::Normal);
    painter->setFont(small);
    painter->drawText(QRect(QPoint(0, VERSION_TOP), QPoint(right, height)), flags, version_text());
    // The notice's box is 50 pixels tall and starts 50 below NOTICE_TOP, so with NOTICE_TOP at 38
    // it spans rows 88 to 137.
    painter->drawText(QRect(QPoint(0, NOTICE_TOP + 50), QPoint(right, NOTICE_TOP + 99)), flags, notice_text());
    painter->restore();
}
