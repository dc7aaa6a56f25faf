/*
 * Builds a small modeless window with a label above a 0-100 progress bar; callers update it
 * through set_label and set_percent while a transfer runs.
 */
#include "dialogs/tcPresetProgressDlg.h"
#include "dialogs/tcDialogTitles.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

tcGrabPushProgress::tcGrabPushProgress(QWidget* parent)
    : QDialog(parent), m_label(new QLabel(this)), m_bar(new QProgressBar(this)) {
    setWindowTitle(QLatin1String(dialog_title::PRESET_TRANSFER));
    setModal(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(true);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 6, 8, 6);
    box->setSpacing(4);
    box->addWidget(m_label);
    box->addWidget(m_bar);
    setMinimumWidth(300);
    setMaximumHeight(75);
}

void tcGrabPushProgress::set_label(const QString& text) { m_label->setText(text); }

// Out-of-range values are clamped: 130 shows as 100 and -5 as 0.
void tcGrabPushProgress::set_percent(int percent) { m_bar->setValue(qBound(0, percent, 100)); }
