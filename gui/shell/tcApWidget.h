// The application's only top-level window. set-up scans the command line
// and builds the per-run objects; the concrete RK5Widget adds the skin.
#pragma once

#include "tcCommandLine.h"

#include <QWidget>

class tcApWidget : public QWidget {
    Q_OBJECT
public:
    explicit tcApWidget(QWidget* parent = nullptr);
    ~tcApWidget() override;

    // Builds everything the window needs for the run; returns 0 on success.
    virtual int setup();

    const tsCommandLine& command_line() const { return m_command_line; }

    // Status lines shown on the control surface.
    QString connection_status() const { return m_status_text; }
    QString device_name() const { return m_device_text; }
    QString running_preset() const { return m_preset_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

    tsCommandLine m_command_line;
    QString m_status_text = QStringLiteral("OffLine ");
    QString m_device_text = QStringLiteral("--------");
    QString m_preset_text = QStringLiteral("--------");
};

// The concrete main window.
class RK5Widget : public tcApWidget {
    Q_OBJECT
public:
    explicit RK5Widget(QWidget* parent = nullptr);
    int setup() override;
};

// The process-wide main window, used by dialogs and the device interface.
extern tcApWidget* g_main_window;
