// The "Devices" dialog (located and manual views) and the edit dialog,
// offscreen, with the simulator's locator responder on loopback.
#include "gui_support.h"

#include "appcore/tcApLocatorClient.h"
#include "dialogs/tcDeviceEditDlg.h"
#include "dialogs/tcDevicesDlg.h"
#include "dialogs/tcIpv4Validator.h"
#include "locator/tcDevice.h"
#include "sim/tcSimLocator.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace IddTlnkLocator;

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001u;
const uint8_t SIM_MAC[6] = {0x00, 0x1B, 0x2C, 0x00, 0x00, 0x02};

// Builds a device-info packet carrying the given check value. A null name leaves out the Name
// pair, which the dialog then shows as "name not set".
std::vector<uint8_t> unit_packet(uint32_t check, const char* name) {
    tsDevInfo i;
    i.check = check;
    i.has_check = true;
    if (name) i.pairs.push_back({"Name", name, false});
    tcElementWriter w;
    write_dev_info(i, false, w);
    return build_packet(TYPE_DEV_INFO, w.bytes().data(), w.bytes().size());
}

void click(QPushButton* b) {
    // The ASSERTs stop only this helper. They turn a missing or disabled button into a clear
    // failure, where a click on a disabled button would do nothing silently.
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << b->text().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

class DevicesDialog : public ::testing::Test {
protected:
    void SetUp() override {
        zp90_test_app();
        // Port 0 lets the simulator take any free port. The locator is then pointed at whatever
        // port it got, and opens its own socket on any free port as well.
        ASSERT_EQ(sim.open(0), 0);
        tsLocatorOptions o;
        o.dest_address = "127.0.0.1";
        o.dest_port = sim.port();
        locator = std::make_unique<tcApLocatorClient>(o);
        ASSERT_EQ(locator->open(QStringLiteral("127.0.0.1"), 0), 0);
        list = std::make_unique<tcDeviceList>(maps().toStdString());
    }
    QString maps() const { return dir.path() + "/maps"; }
    // Counts only plain .cfg files, so the count equals the number of device files written.
    int files() const { return QDir(maps()).entryList({QStringLiteral("*.cfg")}, QDir::Files).size(); }
    void add_device(const char* name, const char* address) {
        auto d = list->create(name);
        d->set_address(address);
        list->add(std::move(d));
    }
    // The located view's rows as "name|address".
    static QStringList rows(const tcDevicesDlg& dlg) {
        QStringList out;
        for (int r = 0; r < dlg.located_table()->rowCount(); ++r)
            out << dlg.located_table()->item(r, 0)->text() + "|" + dlg.located_table()->item(r, 1)->text();
        return out;
    }
    // Clicks the middle of the row's first cell, so selection goes through the view's own mouse
    // handling, as a user's click would.
    void select_row(tcDevicesDlg& dlg, int row) {
        auto* t = dlg.located_table();
        const QRect rect = t->visualRect(t->model()->index(row, 0));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Members are destroyed in reverse order, so the list, the locator and the simulator are gone
    // before the temporary folder is deleted.
    QTemporaryDir dir;
    zp90sim::tcSimLocator sim{LOOPBACK, SIM_MAC, nullptr, false};
    std::unique_ptr<tcApLocatorClient> locator;
    std::unique_ptr<tcDeviceList> list;
};

TEST_F(DevicesDialog, FoundProcessorAtAConfiguredAddressIsListedOnceUnderTheConfiguredName) {
    add_device("Studio", "127.0.0.1");
    list->select("Studio");
    // The dialog's refresh goes out to the simulator at 127.0.0.1. The second unit is fed straight
    // into the client as if it came from 127.0.0.3.
    tcDevicesDlg dlg(*list, nullptr, locator.get()); // its refresh asks the simulator
    dlg.show();
    // Another unit, without a name, at an address nobody configured.
    const auto other = unit_packet(0xABCD, nullptr);
    locator->client().receive(other.data(), other.size(), LOOPBACK + 2);
    ASSERT_TRUE(wait_for([&] { return locator->table().size() == 2 && dlg.rows().size() == 2; }));
    EXPECT_EQ(dlg.windowTitle(), "Devices");
    // The simulator's unit is listed once, under the configured name "Studio" with the marker, not
    // under the name it reports. The unit nobody configured shows a placeholder.
    EXPECT_EQ(rows(dlg), (QStringList{QString::fromUtf8("\u25CF Studio|127.0.0.1"), "name not set|127.0.0.3"}));
    // The current device's row is selected again, and cannot be selected.
    EXPECT_EQ(dlg.located_table()->currentRow(), 0);
    // The current device's row starts selected, and Select stays disabled until another row is
    // chosen.
    EXPECT_FALSE(dlg.button("Select")->isEnabled());
    select_row(dlg, 1);
    EXPECT_TRUE(dlg.button("Select")->isEnabled());
}

// The device the program works with stands out in both views, and the line
// below the list says whether it is connected; Close leaves the choice alone.
TEST_F(DevicesDialog, MarksTheConnectedDevice) {
    add_device("Studio", "127.0.0.51");
    add_device("Backup", "127.0.0.52");
    list->select("Backup");
    tcDevicesDlg dlg(*list);
    dlg.show();
    // Row 1 is Backup because it is the current device. Its cells carry the bold font, and its
    // address cell shows the configured address.
    ASSERT_EQ(dlg.marked_row(), 1);
    EXPECT_TRUE(dlg.located_table()->item(1, 0)->font().bold());
    EXPECT_FALSE(dlg.located_table()->item(0, 0)->font().bold());
    EXPECT_EQ(dlg.located_table()->item(1, 1)->text(), "127.0.0.52");
    EXPECT_TRUE(dlg.link_text().endsWith("current, not connected")) << dlg.link_text().toStdString();
    // The text changes from "current, not connected" to "connected" only through set_connected;
    // the located rows keep the marker and the name.
    dlg.set_connected(true);
    EXPECT_EQ(dlg.link_text(), QString::fromUtf8("\u25CF Backup (127.0.0.52): connected"));
    EXPECT_TRUE(dlg.located_table()->item(1, 0)->text().endsWith("Backup"));
    EXPECT_TRUE(dlg.located_table()->item(1, 0)->text().startsWith(QChar(0x25CF)));
    click(dlg.button("Manual"));
    EXPECT_TRUE(dlg.manual_list()->item(1)->font().bold());
    EXPECT_TRUE(dlg.manual_list()->item(1)->text().endsWith(": connected"));
    EXPECT_FALSE(dlg.manual_list()->item(0)->font().bold());

    // No current device: nothing marked.
    list->select("nobody");
    tcDevicesDlg none(*list);
    EXPECT_EQ(none.marked_row(), -1);
    EXPECT_EQ(none.link_text(), "No device selected.");
    none.show();
    click(none.button("Close"));
    EXPECT_EQ(none.result(), QDialog::Rejected);
}

TEST_F(DevicesDialog, SelectingAFoundProcessorCreatesADeviceUnlessItsAddressIsConfigured) {
    add_device("Studio", "10.9.9.9");
    tcDevicesDlg dlg(*list, nullptr, locator.get());
    dlg.show();
    ASSERT_TRUE(wait_for([&] { return rows(dlg).size() == 2; }));
    EXPECT_EQ(rows(dlg).at(1), "ZP90 Simulator|127.0.0.1");
    // Configured meanwhile (the view has not been rebuilt): that device is
    // chosen and no file is made.
    add_device("Rack", "127.0.0.1");
    ASSERT_EQ(files(), 2);
    select_row(dlg, 1);
    click(dlg.button("Select"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.chosen_index(), list->find_by_name("Rack"));
    EXPECT_EQ(files(), 2);

    // Not configured: a new device with the reported name and address.
    list->remove(list->device(list->find_by_name("Rack")));
    tcDevicesDlg again(*list, nullptr, locator.get());
    again.show();
    ASSERT_TRUE(wait_for([&] { return rows(again).size() == 2; }));
    select_row(again, 1);
    click(again.button("Select"));
    ASSERT_EQ(again.result(), QDialog::Accepted);
    const tcDevice* d = list->device(again.chosen_index());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name(), "ZP90 Simulator");
    EXPECT_EQ(d->address(), "127.0.0.1");
    EXPECT_TRUE(QFile::exists(maps() + "/ZP90 Simulator.cfg"));
}

TEST_F(DevicesDialog, ManualViewAddsEditsAndDeletes) {
    add_device("Old", "10.0.0.1");
    tcDevicesDlg dlg(*list, nullptr, locator.get());
    dlg.show();
    click(dlg.button("Manual"));
    EXPECT_EQ(dlg.windowTitle(), "Devices - Manual");
    EXPECT_TRUE(dlg.manual_view());

    // Add: an empty "Add Device" dialog; the address is typed as it reads.
    QString start_address = "?", start_name = "?", add_title;
    // The hook has to be armed before the click, because Add opens the edit dialog modally and the
    // click does not return until that dialog closes. The hook runs from the modal dialog's own
    // event loop.
    on_modal<tcDeviceEditDlg>([&](tcDeviceEditDlg* e) {
        start_address = e->address_edit()->text();
        start_name = e->name_edit()->text();
        add_title = e->windowTitle();
        // OK starts disabled because the name and the address are both empty.
        EXPECT_FALSE(e->ok_button()->isEnabled());
        QTest::keyClicks(e->name_edit(), "New Rack");
        QTest::keyClicks(e->address_edit(), "192.168.1.40");
        EXPECT_EQ(e->address_edit()->text(), "192.168.1.40");
        QTest::mouseClick(e->ok_button(), Qt::LeftButton);
    });
    click(dlg.button("Add..."));
    EXPECT_EQ(start_address, "");
    EXPECT_EQ(start_name, "");
    EXPECT_EQ(add_title, "Add Device");
    ASSERT_EQ(list->find_by_name("New Rack"), 1);
    EXPECT_EQ(list->address(1), "192.168.1.40");
    EXPECT_TRUE(QFile::exists(maps() + "/New Rack.cfg"));
    EXPECT_EQ(dlg.manual_list()->count(), 2);

    // Edit stores the new address; the name stays.
    dlg.manual_list()->setCurrentRow(1);
    on_modal<tcDeviceEditDlg>([](tcDeviceEditDlg* e) {
        EXPECT_TRUE(e->name_edit()->isReadOnly());
        EXPECT_EQ(e->windowTitle(), "Edit Device");
        EXPECT_EQ(e->address_edit()->text(), "192.168.1.40"); // as typed, no padding
        e->address_edit()->setText("192.168.001.041");
        QTest::mouseClick(e->ok_button(), Qt::LeftButton);
    });
    click(dlg.button("Edit..."));
    EXPECT_EQ(list->address(1), "192.168.1.41");
    EXPECT_EQ(tcDevice(maps().toStdString(), "New Rack").address(), "192.168.1.41");

    // Delete asks first; No keeps, Yes deletes the file.
    dlg.manual_list()->setCurrentRow(1);
    QString question, title;
    // Answering No must leave the device and its file in place; the second Delete answers Yes.
    on_modal<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        title = box->windowTitle();
        box->button(QMessageBox::No)->click();
    });
    click(dlg.button("Delete"));
    EXPECT_EQ(question, "Are you sure you want to delete the \"New Rack\" ?");
    EXPECT_EQ(title, "Delete Device");
    EXPECT_EQ(list->count(), 2);
    dlg.manual_list()->setCurrentRow(1);
    on_modal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    click(dlg.button("Delete"));
    EXPECT_EQ(list->count(), 1);
    EXPECT_FALSE(QFile::exists(maps() + "/New Rack.cfg"));

    // Select in the manual view chooses; Close rejects.
    dlg.manual_list()->setCurrentRow(0);
    click(dlg.button("Select"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.chosen_index(), 0);
}

TEST_F(DevicesDialog, AddingANameThatExistsIsRefused) {
    add_device("Twin", "10.0.0.1");
    tcDevicesDlg dlg(*list);
    dlg.show();
    click(dlg.button("Manual"));
    QString warning;
    // The warning box opens while the edit dialog's OK is being handled, so its hook is armed
    // inside the edit hook, before OK is clicked.
    on_modal<tcDeviceEditDlg>([&](tcDeviceEditDlg* e) {
        on_modal<QMessageBox>([&](QMessageBox* box) {
            warning = box->text();
            box->accept();
        });
        QTest::keyClicks(e->name_edit(), "Twin");
        e->address_edit()->setText("10.0.0.2");
        QTest::mouseClick(e->ok_button(), Qt::LeftButton);
    });
    click(dlg.button("Add..."));
    EXPECT_EQ(warning, "A device named \"Twin\" already exists.");
    // The refused add must not overwrite the existing Twin's address.
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->address(0), "10.0.0.1");
}

// The address field checks a dotted IPv4 address while it is typed: four
// fields of 0 to 255. Unfinished text may stand (the user types on); it
// never counts as an address.
TEST(DeviceEditDialog, AddressValidator) {
    zp90_test_app();
    const tcIpv4Validator v;
    struct {
        const char* text;
        QValidator::State state;
    } cases[] = {{"10.0.0.1", QValidator::Acceptable},
                 {"255.255.255.255", QValidator::Acceptable},
                 {"010.000.002.255", QValidator::Acceptable},
                 {"300.1.1.1", QValidator::Invalid},
                 {"1.2.3", QValidator::Intermediate},
                 {"1.2.3.", QValidator::Intermediate},
                 {"a.b.c.d", QValidator::Invalid},
                 {"1.2.3.4.5", QValidator::Invalid},
                 {"1.2.3.4a", QValidator::Invalid},
                 {"1234.1.1.1", QValidator::Invalid},
                 {"1 .2.3.4", QValidator::Invalid},
                 {"", QValidator::Intermediate}};
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        int pos = text.size();
        // validate is given the cursor at the end, as it is after typing. is_address is true only
        // for text the validator fully accepts.
        EXPECT_EQ(v.validate(text, pos), c.state) << c.text;
        EXPECT_EQ(tcIpv4Validator::is_address(QString::fromLatin1(c.text)), c.state == QValidator::Acceptable)
            << c.text;
    }

    // Typed into the dialog: refused characters never appear.
    tcDeviceEditDlg dlg{QString(), QString()};
    EXPECT_TRUE(dlg.address_edit()->inputMask().isEmpty());
    // Key clicks go through the validator one character at a time, so each letter is refused and
    // only the dots stay.
    QTest::keyClicks(dlg.address_edit(), "a.b.c.d");
    EXPECT_EQ(dlg.address_edit()->text(), "...");
    dlg.address_edit()->clear();
    QTest::keyClicks(dlg.address_edit(), "300.1.1.1");
    EXPECT_EQ(dlg.address_edit()->text(), "30.1.1.1");
    EXPECT_EQ(dlg.address(), "30.1.1.1");
}

TEST(DeviceEditDialog, NameRuleAndAddress) {
    zp90_test_app();
    tcDeviceEditDlg dlg(QString(), QStringLiteral("192.168.1."));
    EXPECT_EQ(dlg.windowTitle(), "Add Device");
    struct {
        const char* typed;
        const char* kept;
    } names[] = {{"Rack-1/2", "Rack12"}, {"a b_c", "a b_c"}, {"../x", "x"}};
    for (const auto& n : names) {
        dlg.name_edit()->clear();
        QTest::keyClicks(dlg.name_edit(), n.typed);
        EXPECT_EQ(dlg.name_edit()->text(), n.kept) << n.typed;
    }
    dlg.name_edit()->clear();
    // Typing past 40 characters stops at 40, the same limit name_ok uses.
    QTest::keyClicks(dlg.name_edit(), QString(45, QLatin1Char('x')));
    EXPECT_EQ(dlg.name_edit()->text().size(), 40);

    struct {
        const char* address;
        const char* result;
        bool ok;
    } addresses[] = {{"192.168.1.", "", false},
                     {"10.0.0.1", "10.0.0.1", true},
                     {"010.000.002.255", "10.0.2.255", true},
                     {"300.1.1.1", "", false}};
    // address() gives the address with leading zeros removed, or an empty string when the text is
    // unfinished or out of range. OK is enabled only when that address is valid and the name is
    // not empty.
    for (const auto& a : addresses) {
        dlg.address_edit()->setText(a.address);
        EXPECT_EQ(dlg.address(), a.result) << a.address;
        EXPECT_EQ(dlg.ok_button()->isEnabled(), a.ok) << a.address;
    }
    dlg.name_edit()->clear();
    // Once the name is cleared, OK is disabled even though the last address is valid.
    EXPECT_FALSE(dlg.ok_button()->isEnabled());
}

} // namespace
