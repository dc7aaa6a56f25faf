// The splash screen: the program's title, version line and notice painted
// over the splash picture. Also used by the About entry of the main menu.
#pragma once

#include <QSplashScreen>

class tcSplash : public QSplashScreen {
    Q_OBJECT
public:
    explicit tcSplash(const QPixmap& pixmap);

    QString title_text() const { return m_title; }
    // "Version: 1.2.19\tBuilt: <date>, <time>\n"
    QString version_text() const;
    static QString notice_text();

protected:
    void drawContents(QPainter* painter) override;

private:
    QString m_title;
    static constexpr int TITLE_POINTS = 11;
    static constexpr int VERSION_POINTS = 8;
    static constexpr int TITLE_TOP = 8;
    static constexpr int VERSION_TOP = 26;
    static constexpr int NOTICE_TOP = 38;
};

// The program's version: 1.2.19 and the build's date and time.
struct tsProgramVersion {
    int major;
    int minor;
    int build;
    const char* date;
    const char* time;
};
tsProgramVersion program_version();
