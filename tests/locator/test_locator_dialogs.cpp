// The locator management dialog against the simulator's responder, the
// network interface choice, offscreen; and the main window's current device
// through the device list.
#include "gui_support.h"

#include "appcore/tcApDevices.h"
#include "appcore/tcApLocatorClient.h"
#include "dialogs/tcApLocatorManageDlg.h"
#include "shell/tcApWidget.h"
#include "locator/tcDevice.h"
#include "sim/tcSimLocator.h"
#include "dialogs/tcNICSelectDlg.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace IddTlnkLocator;

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001u;
const uint8_t SIM_MAC[6] = {0x00, 0x1B, 0x2C, 0x00, 0x00, 0x03};

// Asserting that the button is enabled makes a disabled button fail with its label, since a click
// on it would otherwise do nothing. The ASSERT returns only from click, and the calling test goes
// on.
void click(QPushButton* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << b->text().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// These are globals because the adapter source and warning hooks are captureless lambdas. SetUp
// resets them for each test.
std::vector<tsNicAdapter> g_adapters;
int g_source_rc = 0;
QStringList g_warnings;

class NicFixture : public ::testing::Test {
protected:
    void SetUp() override {
        zp90_test_app();
        g_warnings.clear();
        g_source_rc = 0;
        g_adapters = {{"lo", "Loopback", "127.0.0.1", "", 1, 1},
                      {"eth9", "Unplugged", "", "", 2, 0},
                      {"eth8", "Unset", "0.0.0.0", "", 3, 0},
                      {"eth7", "Audio LAN", "127.0.0.5", "", 4, 0}};
        tcNICSelectDlg::set_adapter_source([](std::vector<tsNicAdapter>& out) {
            out = g_adapters;
            // A nonzero return stands for a failure to read the adapter table, which leads to the
            // "No Adapters Found" warning.
            return g_source_rc;
        });
        // Warnings are collected instead of shown, so a test can compare their texts and order.
        tcNICSelectDlg::set_warn([](QWidget*, const QString&, const QString& text) { g_warnings << text; });
    }
};

class ManageDialog : public NicFixture {
protected:
    void SetUp() override {
        NicFixture::SetUp();
        ASSERT_EQ(sim.open(0), 0);
        tsLocatorOptions o;
        o.dest_address = "127.0.0.1";
        o.dest_port = sim.port();
        locator = std::make_unique<tcApLocatorClient>(o);
        // The application-level client is bound to loopback and aimed at the simulator's port, as
        // in the client tests.
        ASSERT_EQ(locator->open(QStringLiteral("127.0.0.1"), 0), 0);
    }
    tcApLocatorManageDlg::tsNicAccess nic() {
        // The getter and setter share nic_addr, so a test can read what the dialog stored. Both
        // capture this, so the access must not outlive the fixture.
        return {[this] { return nic_addr; }, [this](const QString& a) { nic_addr = a; }};
    }

    zp90sim::tcSimLocator sim{LOOPBACK, SIM_MAC, nullptr, false};
    std::unique_ptr<tcApLocatorClient> locator;
    QString nic_addr;
};

TEST_F(ManageDialog, PingFillsTheReplyTableAndSetLocationChangesTheUnit) {
    tcApLocatorManageDlg dlg(*locator, nic());
    dlg.show();
    EXPECT_EQ(dlg.replies()->horizontalHeaderItem(1)->text(), "MAC Addr");
    EXPECT_EQ(dlg.replies()->horizontalHeaderItem(14)->text(), "Reboot");
    click(dlg.button("Ping"));
    ASSERT_TRUE(wait_for([&] { return dlg.replies()->rowCount() == 1; }));
    const uint32_t old_check = sim.unit().check();
    // The check column shows the check as eight upper-case hex digits.
    EXPECT_EQ(dlg.replies()->item(0, 0)->text(), QString::asprintf("%08X", old_check));
    EXPECT_EQ(dlg.replies()->item(0, 1)->text(), "00:1B:2C:00:00:03");
    EXPECT_EQ(dlg.replies()->item(0, 2)->text(), "127.0.0.1");
    EXPECT_EQ(dlg.replies()->item(0, 6)->text(), "Rack 3"); // Location
    EXPECT_FALSE(dlg.button("Set Location")->isEnabled());  // nothing selected

    dlg.replies()->selectRow(0);
    // Selecting a row fills the details table with the unit's pairs, Name first and Serial second,
    // which is why pairs.at(1) below is Serial.
    EXPECT_EQ(dlg.details()->rowCount(), 2); // Name, Serial
    dlg.value_edit()->setText("Rack 9");
    click(dlg.button("Set Location"));
    ASSERT_TRUE(wait_for([&] { return sim.unit().info().text[SLOT_LOCATION] == "Rack 9"; }));
    // The answer replaces the row (same unit, new check value), still selected.
    ASSERT_TRUE(
        wait_for([&] { return dlg.replies()->rowCount() == 1 && dlg.row_keys()[0].second == sim.unit().check(); }));
    EXPECT_EQ(dlg.replies()->item(0, 6)->text(), "Rack 9");
    EXPECT_NE(sim.unit().check(), old_check);

    // A detail entry by name, and the name.
    dlg.replies()->selectRow(0);
    dlg.detail_name_edit()->setText("Serial");
    dlg.value_edit()->setText("SIM-42");
    click(dlg.button("Set Detail"));
    ASSERT_TRUE(wait_for([&] { return sim.unit().info().pairs.at(1).value == "SIM-42"; }));
    ASSERT_TRUE(wait_for([&] { return dlg.row_keys().size() == 1 && dlg.row_keys()[0].second == sim.unit().check(); }));
    dlg.replies()->selectRow(0);
    dlg.value_edit()->setText("Studio B");
    click(dlg.button("Set Name"));
    ASSERT_TRUE(wait_for([&] { return sim.unit().info().pairs.at(0).value == "Studio B"; }));

    // An address that does not parse sends nothing.
    ASSERT_TRUE(wait_for([&] { return dlg.row_keys().size() == 1 && dlg.row_keys()[0].second == sim.unit().check(); }));
    dlg.replies()->selectRow(0);
    // The count of sent packets before and after the click shows that the unparsable netmask
    // produced no packet.
    const unsigned sent = locator->client().packets_sent();
    dlg.value_edit()->setText("10.0.0");
    click(dlg.button("Set Netmask"));
    EXPECT_EQ(locator->client().packets_sent(), sent);

    click(dlg.button("Clear"));
    EXPECT_EQ(dlg.replies()->rowCount(), 0);
}

TEST_F(ManageDialog, InterfaceRowAndRebootNeedsConfirmation) {
    tcApLocatorManageDlg dlg(*locator, nic());
    dlg.show();
    // With nic_addr empty, the label shows a red "not selected".
    EXPECT_EQ(dlg.nic_label()->text(), "<font color='red'>not selected</font>");
    // The callback runs once the NIC dialog is shown modally. Index 1 is the second usable
    // adapter, the one at 127.0.0.5.
    on_modal<tcNICSelectDlg>([](tcNICSelectDlg* d) {
        d->combo()->setCurrentIndex(1);
        d->onNICSelectOK();
    });
    click(dlg.button("Select NIC..."));
    EXPECT_EQ(nic_addr, "127.0.0.5");
    // After a change of interface, the label asks for an application restart.
    EXPECT_TRUE(dlg.nic_label()->text().contains("<font color='red'>Restart App</font>"));

    click(dlg.button("Ping"));
    ASSERT_TRUE(wait_for([&] { return dlg.replies()->rowCount() == 1; }));
    dlg.replies()->selectRow(0);
    const unsigned sent = locator->client().packets_sent();
    // confirm_reboot stands in for the question box. A false answer must send nothing, and a true
    // answer exactly one packet.
    dlg.confirm_reboot = [](QWidget*, const QString&) { return false; };
    click(dlg.button("Reboot"));
    EXPECT_EQ(locator->client().packets_sent(), sent);
    dlg.confirm_reboot = [](QWidget*, const QString&) { return true; };
    click(dlg.button("Reboot"));
    EXPECT_EQ(locator->client().packets_sent(), sent + 1);
}

TEST_F(NicFixture, OnlyUsableAdaptersAreListedAndOneIsTakenWithoutAsking) {
    // Two usable adapters: the dialog runs; take the second.
    tcNICSelectDlg two;
    on_modal<tcNICSelectDlg>([](tcNICSelectDlg* d) {
        EXPECT_EQ(d->windowTitle(), "Network Interfaces");
        d->combo()->setCurrentIndex(1);
        d->onNICSelectOK();
    });
    // With two usable adapters the dialog is shown, and each entry reads as the description
    // followed by the address in brackets.
    EXPECT_EQ(two.ShowNetworkAdapters(false), QDialog::Accepted);
    ASSERT_EQ(two.combo()->count(), 2);
    EXPECT_EQ(two.combo()->itemText(0), "Loopback [127.0.0.1]");
    EXPECT_EQ(two.combo()->itemText(1), "Audio LAN [127.0.0.5]");
    EXPECT_EQ(two.chosen().address, "127.0.0.5");

    // Exactly one usable adapter: chosen at once unless always_ask.
    g_adapters.erase(g_adapters.begin());
    tcNICSelectDlg one;
    // With a single usable adapter and always_ask false, the dialog returns Accepted without ever
    // being shown.
    EXPECT_EQ(one.ShowNetworkAdapters(false), QDialog::Accepted);
    EXPECT_FALSE(one.isVisible());
    EXPECT_EQ(one.chosen().address, "127.0.0.5");
    EXPECT_EQ(one.chosen().name, "eth7");
    tcNICSelectDlg ask;
    on_modal<tcNICSelectDlg>([](tcNICSelectDlg* d) { d->onNICSelectCancel(); });
    // With always_ask true the single adapter is still offered, and cancelling gives Rejected
    // without any warning.
    EXPECT_EQ(ask.ShowNetworkAdapters(true), QDialog::Rejected);
    EXPECT_TRUE(g_warnings.isEmpty());
}

TEST_F(NicFixture, NoTableOrNoUsableAdapterWarns) {
    g_source_rc = -1;
    tcNICSelectDlg none;
    // A failing adapter source and a list with no usable adapter both return -1. Each gives its
    // own warning, in the order checked below.
    EXPECT_EQ(none.ShowNetworkAdapters(true), -1);
    g_source_rc = 0;
    g_adapters = {{"eth9", "Unplugged", "", "", 2, 0}, {"eth8", "Unset", "0.0.0.0", "", 3, 0}};
    tcNICSelectDlg unusable;
    EXPECT_EQ(unusable.ShowNetworkAdapters(true), -1);
    EXPECT_EQ(g_warnings, (QStringList{"No Adapters Found! Please check if Network hardware is installed.",
                                       "No valid adapter Found. Check Network Adapter Configuration"}));
}

// The main window's current device comes from the device list.
class WindowDevices : public ::testing::Test {
protected:
    void SetUp() override {
        zp90_test_app();
        // HOME points at a temporary directory and XDG_DOCUMENTS_DIR is unset, so the Documents
        // folder resolves inside it. TearDown puts HOME back.
        saved_home = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
    }
    void TearDown() override { qputenv("HOME", saved_home); }
    QString maps() const { return home.path() + "/Documents/Kestravine/zp90/maps"; }
    std::unique_ptr<RK5Widget> start(const QStringList& args) {
        auto w = std::make_unique<RK5Widget>();
        // The program name comes first as the argument list's first entry, followed by the
        // options.
        w->setup_with(QStringList{QStringLiteral("zp90pro")} + args);
        return w;
    }
    QTemporaryDir home;
    QByteArray saved_home;
};

TEST_F(WindowDevices, DevnameCreatesTheDeviceAndANextStartWithoutItHasNoDevice) {
    {
        auto w = start({"-devname", "Bench Unit", "-devip", "127.0.0.9"});
        ASSERT_NE(w->current_device(), nullptr);
        EXPECT_EQ(w->current_device()->name, "Bench Unit");
        EXPECT_EQ(w->current_device()->address, "127.0.0.9");
        EXPECT_TRUE(w->online_mode());
        struct stat st {};
        ASSERT_EQ(stat((maps() + "/Bench Unit.cfg").toLocal8Bit().constData(), &st), 0);
        // Masking with 0777 drops the file type bits: the device file must be readable only by its
        // owner, and its directory (below) must be open only to its owner.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(stat(maps().toLocal8Bit().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // Name and offline state are stored here, so the next start finds them in the INI file.
        w->config()->set_device_name("Bench Unit");
        w->config()->set_online(false);
    }
    {
        // Remembered in the INI file; an existing device keeps its address.
        auto w = start({"-devname", "Bench Unit", "-devip", "127.0.0.10"});
        EXPECT_EQ(w->current_device()->address, "127.0.0.9");
        // The first window is destroyed before the next start.
        w.reset();
        auto again = start({});
        ASSERT_NE(again->current_device(), nullptr);
        EXPECT_EQ(again->current_device()->name, "Bench Unit");
        EXPECT_FALSE(again->online_mode());
        // Delete the current device: the next start has none.
        tcDeviceList& list = again->devices()->list();
        // Removing the current device here means the next start finds no device under the
        // remembered name.
        list.remove(list.current());
    }
    auto next = start({});
    EXPECT_EQ(next->current_device(), nullptr);
    EXPECT_EQ(next->device_name(), "Bench Unit"); // the remembered name is still shown
}

} // namespace
