// Device records, device files and the device list.
#include "locator/tcDevice.h"
#include "util/tcIniStore.h"
#include "util/tcPath.h"

#include "util/util_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

namespace {

// Keeps only the permission bits, including the setuid, setgid and sticky bits. A failed stat
// gives 0, so a missing file fails the 0600 checks instead of passing by accident.
mode_t mode_of(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Each test gets a new scratch folder. maps is only a path under it, and the tests that never
// create it rely on the list making it when a device file is written.
class DeviceFiles : public ::testing::Test {
protected:
    ScratchFolder scratch;
    // Declared after scratch, so scratch is already built when this initializer calls
    // scratch.path().
    std::string maps = scratch.path() + "/maps";
};

TEST_F(DeviceFiles, EveryKeyRoundTripsAndReadsItsDefaultWhenMissing) {
    {
        // The list lives in its own block, so the second list below reads only what the first left
        // on disk.
        tcDeviceList list(maps);
        auto d = list.create("Studio A");
        d->set_address("10.1.2.3");
        ASSERT_EQ(list.add(std::move(d)), 0);
        tcDevice* s = list.device(0);
        // The arguments are the values that read back as ucrc, uflg and ulck. The all-ones word
        // and 0x80000001 from set_login, read back as rcrc, check that the top bit survives the
        // text form.
        EXPECT_EQ(s->set_access(0xFFFFFFFFu, 0x90u, true), 0);
        EXPECT_EQ(s->set_login(0x80000001u), 0);
    }
    // rcrd is only ever read: put one in by hand.
    {
        // Loads the device file, adds the key "Access:rcrd" with "77", and writes it back in the
        // same format; the reload below must then read rcrd as 77.
        tcIniMap values;
        ASSERT_EQ(ini_xml_load(maps + "/Studio A.cfg", values), 0);
        values["Access:rcrd"] = "77";
        const std::string text = ini_xml_format(values);
        write_text(maps + "/Studio A.cfg", text);
    }
    tcDeviceList again(maps);
    ASSERT_EQ(again.count(), 1);
    const tcDevice* d = again.device(0);
    EXPECT_EQ(d->name(), "Studio A");
    EXPECT_EQ(d->address(), "10.1.2.3");
    EXPECT_EQ(d->ucrc(), 0xFFFFFFFFu);
    EXPECT_EQ(d->uflg(), 0x90u);
    EXPECT_TRUE(d->ulck());
    EXPECT_EQ(d->rcrc(), 0x80000001u);
    EXPECT_EQ(d->rcrd(), 77u);

    // Missing keys and an unreadable file give the defaults.
    write_text(maps + "/Blank.cfg", "not xml at all <");
    // A device built straight from the folder and a name reads "Blank.cfg". Because that text does
    // not parse, every value takes its default.
    tcDevice blank(maps, "Blank");
    EXPECT_EQ(blank.address(), "0.0.0.0");
    // OR-ing the four numbers checks in one comparison that each of them is zero.
    EXPECT_EQ(blank.ucrc() | blank.uflg() | blank.rcrc() | blank.rcrd(), 0u);
    EXPECT_FALSE(blank.ulck());
}

TEST_F(DeviceFiles, FileContentsAreTheIniFormWithOnlyTheWrittenKeys) {
    tcDeviceList list(maps);
    auto d = list.create("Rack_1");
    d->set_address("192.168.1.20");
    list.add(std::move(d));
    // Right after add, the file holds exactly the address key. No other key is written with a
    // default value.
    EXPECT_EQ(read_text(maps + "/Rack_1.cfg"), ini_xml_format({{"Device:IPAddr", "192.168.1.20"}}));
    list.device(0)->set_locked(true);
    tcIniMap values;
    ini_xml_load(maps + "/Rack_1.cfg", values);
    // set_locked writes straight through: the file gains only Access:ulck, and the address stays
    // as it was.
    EXPECT_EQ(values, (tcIniMap{{"Device:IPAddr", "192.168.1.20"}, {"Access:ulck", "1"}}));
}

TEST_F(DeviceFiles, NameWithBlankGivesExactlyThatFileName) {
    tcDeviceList list(maps);
    auto d = list.create("Main Studio 2");
    d->set_address("10.0.0.9");
    ASSERT_GE(list.add(std::move(d)), 0);
    EXPECT_TRUE(path_is_file(maps + "/Main Studio 2.cfg"));
    tcIniMap values;
    ini_xml_load(maps + "/Main Studio 2.cfg", values);
    EXPECT_EQ(values["Device:IPAddr"], "10.0.0.9");
}

// Under umask 0022, new files would come out 0644 and folders 0755. The old folder and file are
// set to those modes on purpose, so the list constructor must tighten them to 0700 and 0600. A new
// file and a rewritten file must also end up 0600.
TEST_F(DeviceFiles, FilesAndMapsFolderAreOwnerOnly) {
    const mode_t old = umask(0022);
    {
        path_make_folders(maps);
        chmod(maps.c_str(), 0755);
        write_text(maps + "/Old.cfg", ini_xml_format({{"Device:IPAddr", "1.2.3.4"}}));
        chmod((maps + "/Old.cfg").c_str(), 0644);
        tcDeviceList list(maps);
        EXPECT_EQ(mode_of(maps), 0700u);
        EXPECT_EQ(mode_of(maps + "/Old.cfg"), 0600u);
        auto d = list.create("New");
        list.add(std::move(d));
        EXPECT_EQ(mode_of(maps + "/New.cfg"), 0600u);
        list.device(list.find_by_name("New"))->set_login(1234);
        EXPECT_EQ(mode_of(maps + "/New.cfg"), 0600u);
    }
    // Reached whether or not the checks above pass, because the block uses only EXPECT. The list
    // is destroyed before the process umask is restored.
    umask(old);
}

TEST_F(DeviceFiles, LoadTakesPlainCfgFilesOnly) {
    // Each of these must be skipped: a folder named Folder.cfg, a file without the .cfg suffix,
    // ".cfg" with an empty name, and a symlink to a real device file. Only A and B are plain .cfg
    // files.
    path_make_folders(maps + "/Folder.cfg");
    write_text(maps + "/A.cfg", "");
    write_text(maps + "/B.cfg", "");
    write_text(maps + "/notes.txt", "");
    write_text(maps + "/.cfg", "");
    symlink((maps + "/A.cfg").c_str(), (maps + "/Link.cfg").c_str());
    tcDeviceList list(maps);
    std::set<std::string> names;
    for (int i = 0; i < list.count(); ++i) names.insert(list.name(i));
    EXPECT_EQ(names, (std::set<std::string>{"A", "B"}));
    // Loading the list never chooses a device by itself.
    EXPECT_EQ(list.current_index(), -1);
    EXPECT_EQ(list.current(), nullptr);
}

TEST_F(DeviceFiles, SelectFindAndOutOfRange) {
    tcDeviceList list(maps);
    // "Two" and "two" are different names with the same address, which lets the test separate
    // case-sensitive name lookup from first-match address lookup.
    for (auto [name, addr] : {std::pair{"one", "10.0.0.1"}, {"Two", "10.0.0.2"}, {"two", "10.0.0.2"}}) {
        auto d = list.create(name);
        d->set_address(addr);
        list.add(std::move(d));
    }
    EXPECT_EQ(list.select("two"), 2); // case-sensitive
    EXPECT_EQ(list.current()->name(), "two");
    // A select that fails also clears the current device; it does not keep the previous choice.
    EXPECT_EQ(list.select("TWO"), -1);
    EXPECT_EQ(list.current(), nullptr);
    EXPECT_EQ(list.find_by_address("10.0.0.2"), 1); // the first
    EXPECT_EQ(list.find_by_address("10.0.0.20"), -1);
    EXPECT_EQ(list.find_by_name("one"), 0);
    // Out-of-range indexes on either side give nullptr or an empty string, not an error.
    EXPECT_EQ(list.device(-1), nullptr);
    EXPECT_EQ(list.device(3), nullptr);
    EXPECT_EQ(list.name(7), "");
    EXPECT_EQ(list.address(-1), "");
}

TEST_F(DeviceFiles, RemovingTheCurrentDeviceDeletesItsFileAndLeavesNoneCurrent) {
    {
        tcDeviceList list(maps);
        for (const char* name : {"A", "B", "C"}) list.add(list.create(name));
        list.select("B");
        ASSERT_EQ(list.remove(list.current()), 0);
        EXPECT_EQ(list.current_index(), -1);
        EXPECT_FALSE(path_is_file(maps + "/B.cfg"));
        list.select("C");
        // Removing A moves C from index 2 to 1. The current device must still be C, so the list
        // tracks the current one by the device itself and not by a stored index.
        list.remove(list.device(list.find_by_name("A"))); // before the current one
        EXPECT_EQ(list.current()->name(), "C");
        tcDevice stranger(maps, "X");
        // A device object that is not in the list is refused, even though it has the same folder
        // and a name that could exist there.
        EXPECT_EQ(list.remove(&stranger), -1);
    }
    // B's file was deleted and A was removed afterwards, so a fresh load finds only C, and B
    // cannot be selected.
    tcDeviceList next(maps); // the next start
    EXPECT_EQ(next.select("B"), -1);
    EXPECT_EQ(next.current(), nullptr);
    EXPECT_EQ(next.count(), 1);
}

TEST_F(DeviceFiles, AddRefusesDuplicatesAndNamesThatLeaveTheFolder) {
    tcDeviceList list(maps);
    EXPECT_EQ(list.add(list.create("A")), 0);
    EXPECT_EQ(list.add(list.create("A")), -1);
    // Covers an empty name, a parent path, a path separator, a leading dot and a control
    // character. create still returns a device for each, but with no file name it cannot write, so
    // set_address and add both give -1.
    for (const char* bad : {"", "../escape", "a/b", ".hidden", "tab\there"}) {
        auto d = list.create(bad);
        EXPECT_FALSE(d->has_file_name()) << bad;
        EXPECT_EQ(d->set_address("1.2.3.4"), -1) << bad;
        EXPECT_EQ(list.add(std::move(d)), -1) << bad;
    }
    // Makes sure "../escape" did not write a file one level up, in the scratch root.
    EXPECT_FALSE(path_is_file(scratch.path() + "/escape.cfg"));
    EXPECT_EQ(list.count(), 1);
}

// clean_name replaces each character that name_ok refuses with '_' and cuts the result to 40
// characters; for example "../x" becomes "___x". The empty name stays empty and stays invalid.
// Forty characters pass and forty-one fail.
TEST(DeviceNames, EditRuleAndCleaning) {
    struct {
        const char* text;
        bool ok;
        const char* clean;
    } cases[] = {
        {"Studio A", true, "Studio A"},
        {"rack_07", true, "rack_07"},
        {"", false, ""},
        {"a-b", false, "a_b"},
        {"../x", false, "___x"},
        {"0123456789012345678901234567890123456789", true, "0123456789012345678901234567890123456789"},
        {"0123456789012345678901234567890123456789X", false, "0123456789012345678901234567890123456789"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tcDevice::name_ok(c.text), c.ok) << c.text;
        EXPECT_EQ(tcDevice::clean_name(c.text), c.clean) << c.text;
    }
}

} // namespace

#include "locator/tcNetAdapters.h"

#include <arpa/inet.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

TEST(NetAdapters, ListHoldsTheLoopbackWithItsAddressAndUsabilityRule) {
    std::vector<IddTlnkLocator::tsNetAdapter> list;
    ASSERT_EQ(IddTlnkLocator::list_net_adapters(list), 0);
    bool loopback = false;
    for (const auto& a : list) {
        EXPECT_FALSE(a.name.empty());
        // The loopback entry is expected to appear as type 1 with 127.0.0.1.
        if (a.type == 1 && a.address == "127.0.0.1") loopback = true;
    }
    EXPECT_TRUE(loopback);
    struct {
        const char* address;
        bool usable;
    } cases[] = {{"127.0.0.1", true}, {"10.1.2.3", true},   {"0.0.0.0", false}, {"", false},
                 {"10.1.2", false},   {"300.1.1.1", false}, {"::1", false}};
    for (const auto& c : cases) EXPECT_EQ(IddTlnkLocator::adapter_address_usable(c.address), c.usable) << c.address;
    // Gateways come from the routing table: any that is filled in is a
    // usable address, and only adapters with an address have one.
    std::ifstream route("/proc/net/route");
    std::ostringstream route_text;
    route_text << route.rdbuf();
    const auto gateways = IddTlnkLocator::route_gateways(route_text.str());
    for (const auto& a : list) {
        const auto g = gateways.find(a.name);
        if (!a.address.empty() && g != gateways.end()) {
            EXPECT_EQ(a.gateway, g->second) << a.name;
        }
        if (a.gateway.empty()) continue;
        EXPECT_TRUE(IddTlnkLocator::adapter_address_usable(a.gateway)) << a.name << " " << a.gateway;
        EXPECT_FALSE(a.address.empty()) << a.name;
    }
}

// An address as the kernel's routing table prints it: the network-order
// word in hex, read in this machine's byte order.
std::string route_hex(const char* address) {
    in_addr a{};
    EXPECT_EQ(inet_pton(AF_INET, address, &a), 1) << address;
    // Room for eight hex digits and the terminator.
    char text[9];
    snprintf(text, sizeof text, "%08X", static_cast<unsigned>(a.s_addr));
    return text;
}

std::string route(const char* iface, const char* dest, const char* gateway, const char* flags, int metric,
                  const char* mask) {
    // Follows the header's columns: RefCnt and Use are 0, and MTU, Window and IRTT are 0 with
    // trailing blanks, the way the kernel pads its lines.
    return std::string(iface) + "\t" + route_hex(dest) + "\t" + route_hex(gateway) + "\t" + flags + "\t0\t0\t" +
           std::to_string(metric) + "\t" + route_hex(mask) + "\t0\t0\t0   \n";
}

const char* const ROUTE_HEADER =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(RouteTable, EachInterfaceGetsTheGatewayOfItsBestRoute) {
    const std::string table = std::string(ROUTE_HEADER) +
                              // eth0: two default routes; the lower metric wins, whatever the order.
                              route("eth0", "0.0.0.0", "192.168.1.254", "0003", 600, "0.0.0.0") +
                              route("eth0", "0.0.0.0", "192.168.1.1", "0003", 100, "0.0.0.0") +
                              route("eth0", "192.168.1.0", "0.0.0.0", "0001", 100, "255.255.255.0") +
                              // wlan0: a route through a gateway beats nothing, a default beats it.
                              route("wlan0", "10.8.0.0", "10.0.0.9", "0003", 5, "255.255.0.0") +
                              route("wlan0", "0.0.0.0", "10.0.0.1", "0003", 50, "0.0.0.0") +
                              // tun0: only a network route through a gateway.
                              route("tun0", "172.16.0.0", "172.16.9.1", "0003", 0, "255.255.0.0") +
                              // eth1: only its own network, no gateway.
                              route("eth1", "10.1.0.0", "0.0.0.0", "0001", 0, "255.255.0.0") +
                              // eth2: a gateway route that is down, and one without the gateway flag.
                              route("eth2", "0.0.0.0", "10.2.0.1", "0002", 0, "0.0.0.0") +
                              route("eth2", "0.0.0.0", "10.2.0.2", "0001", 0, "0.0.0.0") +
                              // Lines that do not parse.
                              "bad\tZZZZZZZZ\t01010101\t0003\t0\t0\t0\t00000000\n" + "short\t00000000\t01010101\n" +
                              "neg\t00000000\t01010101\t0003\t0\t0\t-1\t00000000\n\n";
    // eth1 and eth2 have no entry, and neither do the names from the lines that did not parse.
    const std::map<std::string, std::string> want = {
        {"eth0", "192.168.1.1"}, {"wlan0", "10.0.0.1"}, {"tun0", "172.16.9.1"}};
    EXPECT_EQ(IddTlnkLocator::route_gateways(table), want);

    // Only adapters with an IPv4 address get one; an adapter the table
    // does not know gets none, and an old value does not survive.
    std::vector<IddTlnkLocator::tsNetAdapter> adapters(4);
    adapters[0].name = "eth0";
    adapters[0].address = "192.168.1.20";
    // wlan0 is in the table but has no IPv4 address here, so it must get no gateway.
    adapters[1].name = "wlan0"; // no IPv4 address
    adapters[2].name = "lo";
    adapters[2].address = "127.0.0.1";
    // lo is not in the table, so this stale gateway must be cleared rather than kept.
    adapters[2].gateway = "1.2.3.4";
    adapters[3].name = "tun0";
    adapters[3].address = "172.16.0.5";
    IddTlnkLocator::fill_gateways(adapters, table);
    EXPECT_EQ(adapters[0].gateway, "192.168.1.1");
    EXPECT_EQ(adapters[1].gateway, "");
    EXPECT_EQ(adapters[2].gateway, "");
    EXPECT_EQ(adapters[3].gateway, "172.16.9.1");
}

TEST(RouteTable, EmptyOrHeaderOnlyTablesGiveNoGateways) {
    for (const std::string& table : {std::string(), std::string(ROUTE_HEADER), std::string("garbage\n")})
        EXPECT_TRUE(IddTlnkLocator::route_gateways(table).empty()) << table;
}

} // namespace
