// tcGrabPushProgress: the modeless "Preset Transfer" window shown while
// presets are stored on the processor: the preset's name and a bar with
// its percentage.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

class tcGrabPushProgress : public QDialog {
    Q_OBJECT
public:
    explicit tcGrabPushProgress(QWidget* parent = nullptr);

    void set_label(const QString& text);
    // 0 to 100.
    void set_percent(int percent);

    QLabel* label() const { return m_label; }
    QProgressBar* bar() const { return m_bar; }

private:
    QLabel* m_label;
    QProgressBar* m_bar;
};
