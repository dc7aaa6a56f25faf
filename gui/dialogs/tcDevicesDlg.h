// "Devices": choose the processor to work with. The located view lists the
// configured devices and then the processors the locator found at other
// addresses; selecting a found processor adds it as a device. The manual
// view ("Devices - Manual") adds, edits and deletes configured devices.
// Accepted with the chosen device's index in the list.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QListWidget;
class tcApLocatorClient;
class tcDeviceList;

class tcDevicesDlg : public QDialog {
    Q_OBJECT
public:
    // locator may be null (no located processors). The list must outlive
    // the dialog.
    tcDevicesDlg(tcDeviceList& devices, QWidget* parent = nullptr, tcApLocatorClient* locator = nullptr);

    // Whether the current device is connected now; its row is marked
    // "connected" or "current" accordingly.
    void set_connected(bool connected);
    // Row of the located view that carries the mark, -1 when none.
    int marked_row() const { return m_marked_row; }
    QString link_text() const;

    // Opens the locator management dialog ("Manage"); none: disabled.
    void set_manage(std::function<void(QWidget* parent)> manage);

    // Index in the device list of the chosen device, -1 when none.
    int chosen_index() const { return m_chosen; }
    bool manual_view() const;

    // One row of the located view.
    struct tsRow {
        int device = -1; // index in the device list; -1 for a found processor
        QString name, address;
    };
    const std::vector<tsRow>& rows() const { return m_rows; }

    QTableWidget* located_table() const { return m_located; }
    QListWidget* manual_list() const { return m_manual; }
    QPushButton* button(const QString& text) const;

public slots:
    void slot_refresh(); // asks the locator again and rebuilds both views
    void slot_rebuild(); // rebuilds both views
    void slot_select();  // chooses the selected row and accepts
    void slot_manual_view();
    void slot_add();
    void slot_edit();
    void slot_delete();

private:
    void update_buttons();
    int selected_device() const; // device index of the selection (either view), -1
    // A name for a found processor that no configured device has yet.
    QString unused_name(const QString& reported) const;

    tcDeviceList& m_devices;
    tcApLocatorClient* m_locator;
    std::function<void(QWidget*)> m_manage_fn;
    QStackedWidget* m_stack;
    QTableWidget* m_located;
    QListWidget* m_manual;
    QPushButton* m_select;
    QPushButton* m_manual_select;
    QPushButton* m_manage;
    QLabel* m_link;
    std::vector<tsRow> m_rows;
    int m_chosen = -1;
    int m_marked_row = -1;
    bool m_connected = false;
};
