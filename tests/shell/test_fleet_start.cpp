// The -fleet start-up option: the window opens the fleet view over the
// device list once it is up; without the option no fleet view opens.
#include "common/app_sandbox.h"
#include "appcore/tcApDevices.h"
#include "fleet/tcFleetWindow.h"
#include "locator/tcDevice.h"
#include "shell/tcApWidget.h"

#include <gtest/gtest.h>

namespace {

struct tsFleetStartCase {
    const char* name;
    bool option;
};

class FleetStart : public ::testing::TestWithParam<tsFleetStartCase> {};

TEST_P(FleetStart, OpensTheFleetViewOnlyWhenAsked) {
    tcAppSandbox sandbox{QStringLiteral(ZP90_SKINS_DIR)};
    ASSERT_TRUE(sandbox.ok());
    RK5Widget window;
    window.set_meter_base_port(0);
    QStringList args{QStringLiteral("zp90pro")};
    if (GetParam().option) args << QStringLiteral("-fleet");
    ASSERT_EQ(window.setup_with(args), 0);
    // Two devices, added before the queued start-up work runs; nothing
    // listens at their loopback addresses.
    tcDeviceList& list = window.devices()->list();
    for (const char* name : {"FM 2", "FM 1"}) {
        auto d = list.create(name);
        ASSERT_NE(d, nullptr);
        d->set_address(std::string("127.0.0.") + (name[3] == '1' ? "171" : "172"));
        ASSERT_GE(list.add(std::move(d)), 0);
    }
    if (GetParam().option) {
        ASSERT_TRUE(zp90_wait_for([&] {
            auto* fleet = window.findChild<tcFleetWindow*>();
            return fleet && fleet->isVisible();
        }));
        tcFleetWindow* fleet = window.findChild<tcFleetWindow*>();
        ASSERT_EQ(fleet->row_count(), 2);
        EXPECT_EQ(fleet->session(0).device().name, "FM 1");
        EXPECT_EQ(fleet->session(1).device().address, "127.0.0.172");
    } else {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(window.findChild<tcFleetWindow*>(), nullptr);
    }
    window.close();
}

INSTANTIATE_TEST_SUITE_P(Cases, FleetStart,
                         ::testing::Values(tsFleetStartCase{"WithFleet", true}, tsFleetStartCase{"Without", false}),
                         [](const ::testing::TestParamInfo<tsFleetStartCase>& tp) {
                             return std::string(tp.param.name);
                         });

} // namespace
