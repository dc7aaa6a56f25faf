// Guards on a screen: visibility, dimming and container guards follow the
// parameters they read, only those guards are re-evaluated on a change,
// and nothing happens while the screen is hidden.
#include "common/qt_app.h"
#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screens/tcControlGroup.h"
#include "screens/tcControlGuard.h"
#include "screens/tcRK5Bench.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Counts its evaluations; reads one preset parameter.
class tcCountingGuard : public tcControlGuard {
public:
    // Keeps the one parameter id that both evaluate and setting_dependencies use, so the guard is
    // filed under exactly the id it reads.
    explicit tcCountingGuard(uint16_t id) : m_id(id) {}
    // Counts every call through the mutable counter even though evaluate is const. It holds while
    // the live raw value of its id is nonzero, and the second set passed in is ignored.
    bool evaluate(const tcParamSet& live, const tcParamSet&) const override {
        ++calls;
        return live.get_raw(m_id) != 0;
    }
    // Declares the only parameter this guard reads; the re-evaluation test expects the group to
    // call evaluate only when that id changes.
    std::vector<uint16_t> setting_dependencies() const override { return {m_id}; }
    // Mutable so the const evaluate can count. Tests reset it after set_visible, because showing
    // the screen also evaluates every guard.
    mutable int calls = 0;

private:
    uint16_t m_id;
};

// A small screen over three objects of the default skin.
const tsNameRow k_names[] = {
    {1, "CNTRL_INPUT_HPFS_KNOB"}, {2, "CNTRL_INPUT_HPFS_DSPY"}, {3, "CNTRL_INPUT_SYMMETRY"}, {0, nullptr}};

// Builds a bench over the default skin and a group that binds ids 1, 2 and 3 to three input-screen
// objects. Each test registers its own guard rows and drives parameters through set.
class Guards : public ::testing::Test {
protected:
    void SetUp() override {
        zp90_test_app();
        bench = std::make_unique<tcRK5Bench>(QDir::toNativeSeparators(ZP90_SKINS_DIR "/default").toStdString());
        // No config is passed; these tests need only the parameter model.
        bench->set_context(&model, nullptr);
        // A nonzero result stops SetUp, so no test runs on a bench whose controls were not all
        // created.
        ASSERT_EQ(bench->create_controls(), 0);
        // The input screen owns these objects; keep it out of the way.
        bench->select_control(tcRK5Bench::SCREEN_SYSTEM);
        // Guard rows below refer to the objects by these ids: 1 is the HPF knob, 2 its display and
        // 3 the symmetry control.
        group = std::make_unique<tcControlGroup>(bench.get(), k_names, "FLOW_GUARD_TEST");
        knob = bench->find_object("CNTRL_INPUT_HPFS_KNOB");
        display = bench->find_object("CNTRL_INPUT_HPFS_DSPY");
        symmetry = bench->find_object("CNTRL_INPUT_SYMMETRY");
        // The tests read these three objects directly, so all of them must exist in the default
        // skin.
        ASSERT_TRUE(knob && display && symmetry);
    }
    // Writes the raw value as if the processor sent it, then tells the group which id changed on
    // settings index 0, which is what makes the group re-evaluate the guards that read it.
    void set(uint16_t id, uint32_t raw) {
        model.live().settings(0)->set_raw(id, raw, teChangeSource::PROCESSOR);
        group->on_setting_changed(id, 0);
    }

    // Declared before bench and group so that it outlives both, since members are destroyed in
    // reverse order and the bench holds a pointer to it.
    tcParamModel model;
    std::unique_ptr<tcRK5Bench> bench;
    std::unique_ptr<tcControlGroup> group;
    tcGuiObject* knob = nullptr;
    tcGuiObject* display = nullptr;
    tcGuiObject* symmetry = nullptr;
};

TEST_F(Guards, VisibilityAndDimmingFollowTheirParameter) {
    // Static so the guards outlive the group's rows, which hold only pointers. hpf_on holds while
    // VALUE_ID_FILTER_HPFS_I equals 1, and hpf_off is its negation.
    static const tcControlGuardSettingBool hpf_on(VALUE_ID_FILTER_HPFS_I, 1);
    static const tcControlGuardLogicalNot hpf_off(&hpf_on);
    // Each table ends with id -1 and a null guard. Id 1, the knob, is shown only while hpf_on
    // holds.
    const tsGuardRow visible[] = {{1, &hpf_on}, {-1, nullptr}};
    // Id 2 is enabled while hpf_on holds and id 3 while hpf_off holds, so the display and the
    // symmetry control are always dimmed opposite each other.
    const tsGuardRow dim[] = {{2, &hpf_on}, {3, &hpf_off}, {-1, nullptr}};
    // The tables are visibility, dimming and containers, in that order; no containers are used
    // here.
    group->register_guards(visible, dim, nullptr);
    set(VALUE_ID_FILTER_HPFS_I, 0);
    // Showing the screen applies every guard against the 0 written above: the knob hides, the
    // display dims and symmetry stays enabled.
    group->set_visible(true);

    EXPECT_FALSE(knob->visible());
    EXPECT_TRUE(display->visible()); // dimmed, not hidden
    EXPECT_TRUE(display->disabled());
    EXPECT_FALSE(symmetry->disabled());

    set(VALUE_ID_FILTER_HPFS_I, 1);
    // At 1 every outcome flips. Writing 0 again below confirms the change works in both
    // directions.
    EXPECT_TRUE(knob->visible());
    EXPECT_FALSE(display->disabled());
    EXPECT_TRUE(symmetry->disabled());

    set(VALUE_ID_FILTER_HPFS_I, 0);
    EXPECT_FALSE(knob->visible());
    EXPECT_TRUE(display->disabled());
    EXPECT_FALSE(symmetry->disabled());
}

TEST_F(Guards, HiddenScreenLeavesItsObjectsAloneUntilShown) {
    static const tcControlGuardSettingBool hpf_on(VALUE_ID_FILTER_HPFS_I, 1);
    const tsGuardRow visible[] = {{1, &hpf_on}, {-1, nullptr}};
    group->register_guards(visible, nullptr, nullptr);
    // Hidden first, so the change below must leave the knob as it is.
    group->set_visible(false);
    set(VALUE_ID_FILTER_HPFS_I, 1);
    EXPECT_FALSE(knob->visible()) << "a guard of a hidden screen must not show its object";
    set(VALUE_ID_FILTER_HPFS_I, 0);
    // The value is 0 again by the time the screen is shown, so the guard keeps the knob hidden.
    group->set_visible(true);
    EXPECT_FALSE(knob->visible()) << "showing the screen applies the guard";
    group->set_visible(false);
    set(VALUE_ID_FILTER_HPFS_I, 1);
    // A change made while hidden is not applied yet; showing the screen then evaluates the guard
    // and shows the knob.
    EXPECT_FALSE(knob->visible());
    group->set_visible(true);
    EXPECT_TRUE(knob->visible());
}

TEST_F(Guards, AChangeReEvaluatesOnlyTheGuardsThatReadIt) {
    static const tcCountingGuard on_hpf(VALUE_ID_FILTER_HPFS_I);
    static const tcCountingGuard on_decorr(VALUE_ID_DECORR_IN);
    static const tcControlGuardLogicalNot not_decorr(&on_decorr);
    // LogicalNot reports its operand's dependencies, so the group can file not_decorr under
    // VALUE_ID_DECORR_IN.
    EXPECT_EQ(not_decorr.setting_dependencies(), std::vector<uint16_t>{VALUE_ID_DECORR_IN});
    const tsGuardRow visible[] = {{1, &on_hpf}, {-1, nullptr}};
    const tsGuardRow dim[] = {{3, &not_decorr}, {-1, nullptr}};
    group->register_guards(visible, dim, nullptr);
    group->set_visible(true);
    // set_visible has already evaluated each guard once; zeroing the counters leaves only the
    // changes below counted.
    on_hpf.calls = on_decorr.calls = 0;

    set(VALUE_ID_FILTER_HPFS_I, 1);
    // Only the guard reading the HPF id runs.
    EXPECT_EQ(on_hpf.calls, 1);
    EXPECT_EQ(on_decorr.calls, 0);
    set(VALUE_ID_DECORR_IN, 1);
    EXPECT_EQ(on_hpf.calls, 1);
    EXPECT_EQ(on_decorr.calls, 1);
    // DECORR_IN at 1 makes not_decorr false, so symmetry (id 3) is dimmed.
    EXPECT_TRUE(symmetry->disabled());
    // A parameter no guard reads evaluates none.
    set(VALUE_ID_INPUT_ANA_GAIN, 3);
    // Still two evaluations in all, one per earlier change.
    EXPECT_EQ(on_hpf.calls + on_decorr.calls, 2);
}

TEST_F(Guards, SettingBoolComparesTheBooleanValue) {
    const tcControlGuardSettingBool on(VALUE_ID_DECORR_IN, 1), off(VALUE_ID_DECORR_IN, 0);
    const tcControlGuardLogicalNot not_on(&on);
    tcParamSet& live = *model.live().settings(0);
    // For each raw value, on holds only at 1, off only at 0, and the negation of on always matches
    // off.
    for (uint32_t raw : {0u, 1u}) {
        live.set_raw(VALUE_ID_DECORR_IN, raw, teChangeSource::PROCESSOR);
        EXPECT_EQ(on.evaluate(live, model.globals()), raw == 1) << raw;
        EXPECT_EQ(off.evaluate(live, model.globals()), raw == 0) << raw;
        EXPECT_EQ(not_on.evaluate(live, model.globals()), raw == 0) << raw;
    }
}

TEST(GuardContainers, ContainerIsShownExactlyWhileItsGuardHolds) {
    zp90_test_app();
    // The default skin with a container of two objects added.
    QTemporaryDir tmp;
    // Copies every file of the default skin into a temporary directory, so skin.xml can be edited
    // without touching the bundled skin.
    const QString src = QStringLiteral(ZP90_SKINS_DIR "/default");
    for (const QString& f : QDir(src).entryList(QDir::Files)) QFile::copy(src + "/" + f, tmp.filePath(f));
    QFile file(tmp.filePath("skin.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray xml = file.readAll();
    file.close();
    // Puts a container GUARDED holding knobs K1 and K2 just before the closing skin tag of the
    // copy.
    xml.replace("</skin>", "<container id=\"GUARDED\"><knob id=\"K1\"/><knob id=\"K2\"/></container></skin>");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml);
    file.close();

    tcParamModel model;
    tcRK5Bench bench(QDir::toNativeSeparators(tmp.path()).toStdString());
    bench.set_context(&model, nullptr);
    ASSERT_EQ(bench.create_controls(), 0);
    // The loader must have read the added container before the group can bind it.
    ASSERT_NE(bench.find_container("GUARDED"), nullptr);
    // Group id 7 names the container itself, not a single object.
    const tsNameRow names[] = {{7, "GUARDED"}, {0, nullptr}};
    tcControlGroup group(&bench, names, "FLOW_GUARD_TEST");
    static const tcControlGuardSettingBool symmetry_on(VALUE_ID_DECORR_IN, 1);
    const tsGuardRow containers[] = {{7, &symmetry_on}, {-1, nullptr}};
    group.register_guards(nullptr, nullptr, containers);
    std::vector<tcGuiObject*> inside;
    // The container lists its objects by name, and each one is looked up as an object.
    for (const std::string& name : bench.find_container("GUARDED")->objects) inside.push_back(bench.find_object(name));
    ASSERT_EQ(inside.size(), 2u);

    // The values 0, 1, 0 cover both directions and a return. Each round sets the value and shows
    // the screen, checks that the objects follow it, then writes the opposite and notifies the
    // group, which must flip them.
    for (uint32_t on : {0u, 1u, 0u}) {
        model.live().settings(0)->set_raw(VALUE_ID_DECORR_IN, on, teChangeSource::PROCESSOR);
        group.set_visible(true);
        for (tcGuiObject* o : inside) EXPECT_EQ(o->visible(), on == 1) << o->name();
        // Writes the opposite value; for example, on = 1 writes 0, after which the objects must
        // hide.
        model.live().settings(0)->set_raw(VALUE_ID_DECORR_IN, on ? 0 : 1, teChangeSource::PROCESSOR);
        group.on_setting_changed(VALUE_ID_DECORR_IN, 0);
        for (tcGuiObject* o : inside) EXPECT_EQ(o->visible(), on == 0) << o->name();
    }
}

} // namespace
