/*
 * Shows the program's version, build time and Qt version, plus the processor state passed in
 * tsAboutProcessor. Every text line goes through one helper that also records its label, so
 * lines() returns exactly what is displayed, top to bottom. The icon picture is not recorded. The
 * User Guide button only emits sig_user_guide, and Close rejects the dialog.
 */
#include "dialogs/tcAboutDlg.h"
#include "dialogs/tcDialogTitles.h"
#include "dialogs/tcDeviceVersionDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString tcAboutDlg::program_version() {
    // Joins the three version constants with dots. For example, 2, 1 and 37 become "2.1.37".
    return QStringLiteral("%1.%2.%3")
        .arg(tcDeviceVersionDlg::GUI_MAJOR)
        .arg(tcDeviceVersionDlg::GUI_MINOR)
        .arg(tcDeviceVersionDlg::GUI_BUILD);
}

tcAboutDlg::tcAboutDlg(QWidget* parent, const tsAboutProcessor& processor) : QDialog(parent) {
    setWindowTitle(QLatin1String(dialog_title::ABOUT));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    // A heading is bold at 1.4 times the label's point size, so 10 pt becomes 14 pt. Each label is
    // appended to m_labels in display order.
    auto add = [&](const QString& text, bool heading = false) {
        auto* label = new QLabel(text, this);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (heading) {
            QFont f = label->font();
            f.setBold(true);
            f.setPointSizeF(f.pointSizeF() * 1.4);
            label->setFont(f);
        }
        layout->addWidget(label);
        m_labels << label;
    };
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        auto* picture = new QLabel(this);
        picture->setPixmap(icon.pixmap(48, 48));
        layout->addWidget(picture);
    }
    add(QStringLiteral("ZP90 Pro"), true);
    add(QStringLiteral("Remote control for the ZP90 FM broadcast audio processor"));
    add(QStringLiteral("Program version: %1 (built %2 %3)")
            .arg(program_version(), QStringLiteral(__DATE__), QStringLiteral(__TIME__)));
    add(QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())));
    layout->addSpacing(8);
    // There are three cases. No name means "none selected". A name without a connection shows name
    // and address as not connected. A connection lists the version lines.
    if (!processor.connected) {
        add(processor.name.isEmpty()
                ? QStringLiteral("Processor: none selected")
                : QStringLiteral("Processor: %1 (%2), not connected").arg(processor.name, processor.address));
    } else {
        add(QStringLiteral("Processor: %1 (%2)").arg(processor.name, processor.address));
        bool any = false;
        for (const QString& line : processor.version_lines)
            if (!line.isEmpty()) {
                add(line);
                any = true;
            }
        // Empty version lines are skipped. If none remain, a placeholder line is shown instead.
        if (!any) add(QStringLiteral("Version: not reported yet"));
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* guide = box->addButton(QStringLiteral("User Guide..."), QDialogButtonBox::HelpRole);
    connect(guide, &QPushButton::clicked, this, &tcAboutDlg::sig_user_guide);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

QStringList tcAboutDlg::lines() const {
    QStringList out;
    for (const QLabel* l : m_labels) out << l->text();
    return out;
}
