// What the window does at start-up outside its own window: it leaves the
// working folder as it found it, and has its locator listening once the
// first frame is painted.
#include "common/app_sandbox.h"
#include "locator/tcLocatorPacket.h"
#include "appcore/tcApDevices.h"
#include "appcore/tcApLocatorClient.h"
#include "os/tcUdp.h"
#include "appcore/tcApConfig.h"
#include "shell/tcApWidget.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

std::unique_ptr<RK5Widget> start_window() {
    auto window = std::make_unique<RK5Widget>();
    window->set_meter_base_port(0);
    if (window->setup_with({QStringLiteral("zp90pro")}) != 0) return nullptr;
    return window;
}

TEST(WorkingFolder, AnEmptyWorkingFolderStaysEmpty) {
    zp90_test_app();
    QTemporaryDir home, work;
    ASSERT_TRUE(home.isValid() && work.isValid());
    const QString cwd = QDir::currentPath();
    const QByteArray saved_home = qgetenv("HOME");
    const bool had_docs = qEnvironmentVariableIsSet("XDG_DOCUMENTS_DIR");
    const QByteArray saved_docs = qgetenv("XDG_DOCUMENTS_DIR");
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    {
        auto window = start_window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->config()->app_folder(), work.path());
        QCoreApplication::processEvents(); // the queued start-up work
        EXPECT_EQ(entries(work.path()), QStringList());
        // The data folder was made, in the home.
        EXPECT_TRUE(QDir(window->config()->favorites_folder()).exists());
        window->close();
    }
    EXPECT_EQ(entries(work.path()), QStringList());
    QDir::setCurrent(cwd);
    qputenv("HOME", saved_home);
    if (had_docs) qputenv("XDG_DOCUMENTS_DIR", saved_docs);
}

// True when a UDP socket of this network is bound to address:port; read
// from the kernel's socket table, so the test binds nothing that could
// stand in the window's way.
bool udp_bound(const char* address, uint16_t port) {
    in_addr a{};
    if (inet_pton(AF_INET, address, &a) != 1) return false;
    char want[32];
    snprintf(want, sizeof want, "%08X:%04X", static_cast<unsigned>(a.s_addr), port);
    std::ifstream table("/proc/net/udp");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream f(line);
        std::string slot, local;
        if (f >> slot >> local && local == want) return true;
    }
    return false;
}

TEST(StartupLocator, ListensOnceTheFirstFrameIsPaintedWithoutTheDevicesDialog) {
    tcAppSandbox sandbox{QStringLiteral(ZP90_SKINS_DIR)};
    ASSERT_TRUE(sandbox.ok());
    // A loopback address of its own per test process, so parallel runs do
    // not share the locator port; queries would go to a loopback socket.
    const std::string nic = "127.0.0." + std::to_string(2 + getpid() % 250);
    tcUdp unit;
    ASSERT_EQ(unit.bind("127.0.0.1", 0, false), 0);
    {
        tsCommandLine cl;
        tcApConfig cfg(cl);
        cfg.set_nic_addr(QString::fromStdString(nic));
        cfg.set_locator_dest(QStringLiteral("127.0.0.1:%1").arg(unit.local_port()));
    }
    ASSERT_FALSE(udp_bound(nic.c_str(), IddTlnkLocator::LOCATOR_PORT));

    auto window = start_window();
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(udp_bound(nic.c_str(), IddTlnkLocator::LOCATOR_PORT)) << "opened before anything was painted";

    window->show();
    ASSERT_TRUE(zp90_wait_for([&] { return udp_bound(nic.c_str(), IddTlnkLocator::LOCATOR_PORT); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // It is the devices' locator, already receiving: a unit announced now
    // is in its table.
    tcApLocatorClient* locator = window->devices()->locator();
    ASSERT_NE(locator, nullptr);
    EXPECT_TRUE(locator->is_open());
    IddTlnkLocator::tsDevInfo info;
    info.check = 0x35;
    info.has_check = true;
    IddTlnkLocator::tcElementWriter w;
    IddTlnkLocator::write_dev_info(info, false, w);
    const auto packet = IddTlnkLocator::build_packet(IddTlnkLocator::TYPE_DEV_INFO, w.bytes().data(), w.bytes().size());
    EXPECT_TRUE(zp90_wait_for([&] {
        unit.send_to(packet.data(), packet.size(), nic.c_str(), IddTlnkLocator::LOCATOR_PORT);
        return !locator->dev_infos().empty();
    }));
    EXPECT_EQ(locator->client().packets_sent(), 0u); // it listened, it did not ask
}

} // namespace
