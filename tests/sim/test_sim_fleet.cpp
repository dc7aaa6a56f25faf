// Several simulated processors in one process: addresses, state files and
// independent state.
#include "sim/tcSimFleet.h"

#include "model/tcParamIds.h"

#include <gtest/gtest.h>

using namespace zp90sim;

TEST(SimFleet, MemberOptionsTable) {
    struct tsCase {
        const char* bind;
        int index, count;
        bool ok;
        const char* address;
        const char* state;
    };
    const tsCase cases[] = {
        {"127.0.0.101", 0, 1, true, "127.0.0.101", "st"}, // one processor keeps its file name
        {"127.0.0.101", 0, 50, true, "127.0.0.101", "st.1"},
        {"127.0.0.101", 49, 50, true, "127.0.0.150", "st.50"},
        {"127.0.0.250", 10, 20, true, "127.0.1.4", "st.11"}, // carries into the next octet
        {"255.255.255.250", 0, 7, false, "", ""},            // runs past the last address
        {"127.0.0.1", 0, 0, false, "", ""},
        {"127.0.0.1", 0, 251, false, "", ""},
        {"localhost", 0, 2, false, "", ""},
    };
    // Each case starts from fresh options. A refusal must always explain itself in why.
    for (const auto& c : cases) {
        tsSimOptions base;
        base.bind_address = c.bind;
        base.state_file = "st";
        tsSimOptions out;
        std::string why;
        // The bind address and count are printed so a failing row can be identified.
        EXPECT_EQ(tcSimFleet::member_options(base, c.index, c.count, out, why), c.ok) << c.bind << " " << c.count;
        if (!c.ok) {
            EXPECT_FALSE(why.empty());
            continue;
        }
        EXPECT_EQ(out.bind_address, c.address);
        EXPECT_EQ(out.state_file, c.state);
    }
}

// Three servers on consecutive addresses: a value set on one must not reach the other two.
TEST(SimFleet, EachProcessorKeepsItsOwnState) {
    tsSimOptions o;
    o.bind_address = "127.0.0.101";
    o.locator_port = -1;
    tcSimFleet fleet;
    std::string why;
    ASSERT_EQ(fleet.start(o, 3, why), 0) << why;
    ASSERT_EQ(fleet.count(), 3);
    EXPECT_EQ(fleet.address(2), "127.0.0.103");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(fleet.server(i).running());

    const float before = fleet.server(0).live_float(VALUE_ID_INPUT_ANA_GAIN);
    ASSERT_EQ(fleet.server(1).set_live_float(VALUE_ID_INPUT_ANA_GAIN, before + 3.0f), 0);
    EXPECT_FLOAT_EQ(fleet.server(0).live_float(VALUE_ID_INPUT_ANA_GAIN), before);
    EXPECT_FLOAT_EQ(fleet.server(2).live_float(VALUE_ID_INPUT_ANA_GAIN), before);
    EXPECT_FLOAT_EQ(fleet.server(1).live_float(VALUE_ID_INPUT_ANA_GAIN), before + 3.0f);

    // A second fleet on the same addresses and ports cannot start, and
    // leaves nothing running.
    tsSimOptions same = o;
    // Reusing the first member's port on the same addresses makes the clash happen at the very
    // first member.
    same.tcp_port = fleet.server(0).tcp_port();
    tcSimFleet clash;
    EXPECT_EQ(clash.start(same, 3, why), -1);
    // The reason must name the address that could not be bound.
    EXPECT_NE(why.find("127.0.0.101"), std::string::npos) << why;
    EXPECT_EQ(clash.count(), 0);
    // Stopping empties the fleet, not just its servers.
    fleet.stop();
    EXPECT_EQ(fleet.count(), 0);
}
