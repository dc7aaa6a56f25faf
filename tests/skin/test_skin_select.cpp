// The selection and text controls driven through the skinned window: combo
// arrows, auto-roll and drop-down list, list box, radio group, display
// with marquee, alarm colours and the edit dialog.
#include "skin_window.h"

#include "skin/tcSkinPopups.h"
#include "skin/tcGuiSelect.h"
#include "skin/tsSkinAttr.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace {

// Runs `act` on the edit dialog once it is up (it runs its own loop).
void with_dialog(std::function<void(tcDisplayEditDlg*)> act) {
    // The timer is set before the call that opens the dialog, because that call blocks in the
    // dialog's own loop; 50 ms later the lambda runs inside that loop, finds the first visible
    // tcDisplayEditDlg among the top-level widgets and hands it to act, which must close it.
    QTimer::singleShot(50, [act] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<tcDisplayEditDlg*>(top))
                if (dialog->isVisible()) {
                    act(dialog);
                    return;
                }
        // A non-fatal failure, so the test goes on; with no dialog found nothing is closed by act.
        ADD_FAILURE() << "no edit dialog";
    });
}

// Collects every text a text callback reports, in order, ignoring the integer argument; the
// recorder lambda keeps a raw pointer to this object.
struct tsTexts {
    std::vector<QString> texts;
    tfGuiTextCallback recorder() {
        return [this](int, const QString& t) { texts.push_back(t); };
    }
};

// The arrow picture has seven sections; the fixture's image list gives arrow.png seven sections of
// 16 x 24, and the tests tell which section is drawn by comparing a pixel with section_colour(n).
const char* const ARROW = "<image id=\"A\" file=\"arrow.png\" sections=\"7\"/>";

class SkinCombo : public ::testing::Test {
protected:
    // A 120 x 24 combo; the arrow zone is x 124..140, upper half y < 32.
    explicit SkinCombo(const std::string& extra = "")
        : w(std::string(ARROW) +
                "<combo id=\"C\"><position x=\"20\" y=\"20\" w=\"120\" h=\"24\"/>"
                "<bitmap image=\"A\"/>" +
                extra + "</combo>",
            {{"arrow.png", 7, QSize(16, 24)}}) {
        // The combo is bound to calls under id 6, so every selection it reports lands in
        // calls.values() in order.
        combo = w.get<tcGuiCombo>("C");
        combo->set_binding(&calls, 6);
        combo->set_select_callback(calls.recorder());
    }
    // Items are the texts "0" to "count-1", so an item's index and its text agree; current picks
    // the starting index.
    void items(int count, int current) {
        QStringList list;
        for (int i = 0; i < count; ++i) list << QString::number(i);
        combo->set_items(list, current);
    }
    // upper and lower sit in the arrow zone above and below y 32; text is left of the arrow, in
    // the text area.
    const QPoint upper{130, 24}, lower{130, 40}, text{50, 30};
    tsSkinWindow w;
    tcGuiCombo* combo = nullptr;
    tsCalls calls;
};

class SkinComboRoll : public SkinCombo {
protected:
    SkinComboRoll() : SkinCombo("<mode type=\"ROLL\"/>") {}
};

TEST_F(SkinComboRoll, ArrowHalvesStepAndTheLastItemReportsNothing) {
    items(3, 1);
    // The lower half steps forward: index 1 becomes 2 and 2 is reported.
    w.click(lower);
    EXPECT_EQ(combo->current_index(), 2);
    // Stepping past the last item changes nothing and reports nothing, so only one value is added
    // by the two lower clicks.
    w.click(lower); // at the last item
    EXPECT_EQ(combo->current_index(), 2);
    w.click(upper);
    w.click(text); // outside the arrow zone: not taken
    EXPECT_EQ(calls.values(), (std::vector<int>{2, 1}));
    // With the bench refusing, the click on the upper half leaves the index at 1 and adds no
    // report.
    w.bench->allow = false;
    w.click(upper);
    EXPECT_EQ(combo->current_index(), 1);
}

TEST_F(SkinComboRoll, ArrowSectionFollowsHoverAndHold) {
    items(3, 1);
    // The probe pixel lies inside the arrow picture, at x 126 and y 21, so its colour shows the
    // drawn section.
    const QPoint probe(126, 21); // a pixel of the arrow picture
    // Idle shows section 0; hovering the upper half gives 1, hovering the lower half 2, and
    // holding the lower half 4.
    EXPECT_EQ(w.pixel(probe), section_colour(0));
    w.hover(upper);
    EXPECT_EQ(w.pixel(probe), section_colour(1));
    w.hover(lower);
    EXPECT_EQ(w.pixel(probe), section_colour(2));
    w.press(lower);
    EXPECT_EQ(w.pixel(probe), section_colour(4));
    w.release(lower);
}

class SkinComboAuto : public SkinCombo {
protected:
    SkinComboAuto() : SkinCombo("<mode type=\"ROLL\" autoroll=\"1\"/>") {}
};

TEST_F(SkinComboAuto, HoldRollsByTheScheduleAndTheReleaseAddsNothing) {
    // A hundred items starting at 0, so the roll never reaches the end within 25 ticks.
    items(100, 0);
    w.press(lower);
    std::vector<int> after;
    for (int tick = 1; tick <= 25; ++tick) {
        // after[i] holds the index after tick i + 1.
        w.ticks(1);
        after.push_back(combo->current_index());
    }
    w.release(lower);
    EXPECT_EQ(after[3], 0);   // ticks 1..4: still
    EXPECT_EQ(after[4], 1);   // tick 5: one item
    // Ticks 5 to 14 move one item each: ten ticks take the index from 0 to 10.
    EXPECT_EQ(after[13], 10); // tick 14
    EXPECT_EQ(after[14], 15); // tick 15: five items
    // Ticks 15 to 24 move five items each: ten ticks add 50, so 10 becomes 60; tick 25 then moves
    // ten.
    EXPECT_EQ(after[23], 60); // tick 24
    EXPECT_EQ(after[24], 70); // tick 25: ten items
    EXPECT_EQ(combo->current_index(), 70);
    // The release after a roll adds no extra step, so the last report is still 70.
    EXPECT_EQ(calls.values().back(), 70);
    // The upper half rolls down the list; a short hold is one step on release.
    calls.calls.clear();
    // Three ticks stay below the five at which rolling starts, so the release makes a single step,
    // 70 to 69, and reports it.
    w.press(upper);
    w.ticks(3);
    w.release(upper);
    EXPECT_EQ(calls.values(), std::vector<int>{69});
}

class SkinComboUser : public SkinCombo {
protected:
    SkinComboUser() : SkinCombo("<mode type=\"USER\" autoroll=\"1\" reverse=\"1\"/>") {}
};

TEST_F(SkinComboUser, ReportsStepsReversed) {
    // In USER mode there is no item list; the combo shows the given text and reports steps, not
    // indexes.
    combo->set_user_text(QStringLiteral("-3.0 dB"));
    w.click(lower);
    w.click(upper);
    // Reversed: the lower half reports -1 and the upper half +1.
    EXPECT_EQ(calls.values(), (std::vector<int>{-1, 1}));
    calls.calls.clear();
    w.press(lower);
    // Sixteen ticks: ticks 5 to 14 report ten steps of -1, and ticks 15 and 16 report -5 each.
    w.ticks(16);
    w.release(lower);
    // Ticks 5..14 report -1, 15 and 16 report -5; no step on release.
    std::vector<int> expected(10, -1);
    expected.push_back(-5);
    expected.push_back(-5);
    EXPECT_EQ(calls.values(), expected);
}

class SkinComboDrop : public SkinCombo {
protected:
    SkinComboDrop() : SkinCombo("<drop rows=\"4\"/>") {}
};

TEST_F(SkinComboDrop, ListOpensBelowAndAClickOnARowChooses) {
    items(3, 0);
    // No popup exists before the list is first opened.
    EXPECT_EQ(combo->popup(), nullptr);
    w.click(lower);
    tcComboPopup* popup = combo->popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    // The popup opens at the combo's lower-left corner, (20, 20 + 24), mapped to global
    // coordinates.
    EXPECT_EQ(popup->pos(), w.widget->mapToGlobal(QPoint(20, 44)));
    EXPECT_EQ(popup->width(), 120);
    // Only three rows are shown though the skin allows four, because there are only three items;
    // with all of them in view there is no rail.
    EXPECT_EQ(popup->rows_shown(), 3);
    EXPECT_FALSE(popup->has_rail());
    // Choosing a row closes the popup, sets the index and reports it once.
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->row_rect(2).center());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(combo->current_index(), 2);
    EXPECT_EQ(calls.values(), std::vector<int>{2});
    // The same list comes back on the next opening.
    w.click(upper);
    // The second opening reuses the same popup object instead of making a new one.
    EXPECT_EQ(combo->popup(), popup);
    EXPECT_TRUE(popup->isVisible());
    // Escape closes the list without choosing, so the call count stays at 1.
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(calls.calls.size(), 1u);
}

// A list opens from a click anywhere on it, unless the bench refuses.
TEST_F(SkinComboDrop, AClickOnTheTextOpensTheListToo) {
    items(3, 0);
    // While the bench refuses, a click on the text opens no popup; the popup pointer stays null.
    w.bench->allow = false;
    w.click(text);
    EXPECT_EQ(combo->popup(), nullptr);
    w.bench->allow = true;
    w.click(text);
    tcComboPopup* popup = combo->popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->row_rect(1).center());
    EXPECT_EQ(calls.values(), std::vector<int>{1});
}

TEST_F(SkinComboDrop, AClickOutsideCloses) {
    items(3, 0);
    w.click(lower);
    tcComboPopup* popup = combo->popup();
    ASSERT_TRUE(popup && popup->isVisible());
    // The click goes to the skinned window at (300, 250), outside the popup, which closes the list
    // with nothing reported.
    QTest::mouseClick(w.widget->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(calls.calls.empty());
}

TEST_F(SkinComboDrop, LongListsScrollOnTheRail) {
    items(20, 0);
    w.click(lower);
    tcComboPopup* popup = combo->popup();
    ASSERT_TRUE(popup && popup->isVisible());
    // Twenty items exceed the four allowed rows, so four are shown and a rail appears.
    EXPECT_EQ(popup->rows_shown(), 4);
    ASSERT_TRUE(popup->has_rail());
    const QRect rail = popup->rail_rect();
    EXPECT_EQ(rail.width(), 16);
    // The press lands near the top of the rail at y 2, then the drag goes to the rail's bottom.
    QTest::mousePress(popup, Qt::LeftButton, Qt::NoModifier, QPoint(rail.center().x(), 2));
    // The move is built by hand with the left button held, so the popup sees a drag rather than a
    // plain move.
    QMouseEvent drag(QEvent::MouseMove, QPointF(rail.center().x(), rail.bottom()), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(popup, &drag);
    QTest::mouseRelease(popup, Qt::LeftButton, Qt::NoModifier, QPoint(rail.center().x(), rail.bottom()));
    // Dragging to the bottom scrolls to the last possible first row: 20 items minus 4 shown gives
    // 16; the popup stays open.
    EXPECT_EQ(popup->first_row(), 16);
    EXPECT_TRUE(popup->isVisible());
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->row_rect(19).center());
    EXPECT_EQ(calls.values(), std::vector<int>{19});
    // At least three rows once there is a rail.
    combo->skin_attr(SA_DROP_ROWS, "1");
    w.click(lower);
    EXPECT_EQ(popup->rows_shown(), 3);
    QTest::keyClick(popup, Qt::Key_Escape);
}

TEST_F(SkinComboDrop, OpensWithTheCurrentItemInViewAndMarksTheHoveredRow) {
    items(20, 15);
    w.click(lower);
    tcComboPopup* popup = combo->popup();
    ASSERT_TRUE(popup && popup->isVisible());
    // With current item 15 and four rows shown, the first row is 12, so rows 12 to 15 are in view
    // and 15 is the last of them.
    EXPECT_EQ(popup->first_row(), 12);
    EXPECT_FALSE(popup->row_rect(15).isEmpty());
    const QPoint row13 = popup->row_rect(13).center();
    QTest::mouseMove(popup, row13);
    EXPECT_EQ(popup->hover_row(), 13);
    const QImage shot = popup->grab().toImage();
    // Sampling one pixel in from the row's left edge reads the row background rather than its
    // text: the hovered row uses bg_hilite and the current row bg_select.
    EXPECT_EQ(shot.pixelColor(popup->row_rect(13).left() + 1, row13.y()), combo->colours().bg_hilite);
    EXPECT_EQ(shot.pixelColor(popup->row_rect(15).left() + 1, popup->row_rect(15).center().y()),
              combo->colours().bg_select);
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
}

class SkinComboEdit : public SkinCombo {
protected:
    // The editable, double-clickable ROLL combo starts with items "0" to "2" at index 0.
    SkinComboEdit() : SkinCombo("<mode type=\"ROLL\" editable=\"1\" dclickable=\"1\" units=\"dB\"/>") {
        combo->set_edit_callback(edit_recorder());
        combo->set_double_click_callback([this](int, int) { order.push_back("dclick"); });
        // Rebinding to the fixture under id 6 sends the edit and double-click reports into order,
        // so calls stays unused here.
        combo->set_binding(this, 6);
        items(3, 0);
    }
    tfGuiTextCallback edit_recorder() {
        return [this](int, const QString& t) { order.push_back("edit " + t.toStdString()); };
    }
    std::vector<std::string> order;
};

TEST_F(SkinComboEdit, DoubleClickEditsThenReports) {
    combo->set_edit_callback(edit_recorder());
    with_dialog([](tcDisplayEditDlg* dialog) {
        // The dialog's line edit is 65 x 16.
        EXPECT_EQ(dialog->line_edit()->size(), QSize(65, 16));
        QTest::keyClicks(dialog->line_edit(), "x1.5");
        EXPECT_EQ(dialog->text(), QStringLiteral("1.5")); // the validator refuses the x
        QTest::keyClick(dialog->line_edit(), Qt::Key_Return);
    });
    // The double click opens the dialog and returns only once the scheduled action has closed it;
    // the edit is reported before the double click.
    QTest::mouseDClick(w.widget.get(), Qt::LeftButton, Qt::NoModifier, text);
    EXPECT_EQ(order, (std::vector<std::string>{"edit 1.5", "dclick"}));
    // Escape cancels: no edit, the double click is still reported.
    order.clear();
    // Escape closes the dialog with no edit report.
    with_dialog([](tcDisplayEditDlg* dialog) { QTest::keyClick(dialog->line_edit(), Qt::Key_Escape); });
    QTest::mouseDClick(w.widget.get(), Qt::LeftButton, Qt::NoModifier, text);
    EXPECT_EQ(order, (std::vector<std::string>{"dclick"}));
}

TEST_F(SkinComboEdit, IncompleteTextIsNotAccepted) {
    combo->set_edit_callback(edit_recorder());
    with_dialog([](tcDisplayEditDlg* dialog) {
        QTest::keyClicks(dialog->line_edit(), "12");
        // Return on text the pattern does not yet accept leaves the dialog open, so the action
        // must reject it itself.
        QTest::keyClick(dialog->line_edit(), Qt::Key_Return); // "12" is not yet "-?\d*\.\d+"
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    });
    QTest::mouseDClick(w.widget.get(), Qt::LeftButton, Qt::NoModifier, text);
    EXPECT_EQ(order, (std::vector<std::string>{"dclick"}));
}

TEST(SkinEditDialog, ABrokenExpressionFallsBackToTheDefault) {
    zp90_test_app();
    // "([" is not a valid expression, so the dialog falls back to its default pattern.
    tcDisplayEditDlg dialog(nullptr, QStringLiteral("Hz"), QStringLiteral("(["));
    EXPECT_FALSE(dialog.expression_valid());
    QTest::keyClicks(dialog.line_edit(), "a-2.5b");
    // The letters are refused and "-2.5" is kept.
    EXPECT_EQ(dialog.text(), QStringLiteral("-2.5"));
}

// ---- list box ----

class SkinListbox : public ::testing::Test {
protected:
    // A 150 x 100 list box at (20, 20) whose rows use font F; mode adds the optional mode element.
    SkinListbox(const char* mode = "")
        : w(std::string("<font id=\"F\" face=\"Lato\" size=\"12\"/>"
                        "<listbox id=\"L\"><position x=\"20\" y=\"20\" w=\"150\" h=\"100\"/><item font=\"F\"/>") +
            mode + "</listbox>") {
        list = w.get<tcGuiListbox>("L");
        // Bound to calls under id 8; item 0 starts selected among 30 items "Item 0" to "Item 29".
        list->set_binding(&calls, 8);
        list->set_change_callback(calls.recorder());
        QStringList names;
        for (int i = 0; i < 30; ++i) names << QStringLiteral("Item %1").arg(i);
        list->set_items(names, 0);
    }
    // Centre of visible row r at x 60, counting rows from the top of the box at y 20 in steps of
    // row_height().
    QPoint row(int r) const { return QPoint(60, 20 + r * list->row_height() + list->row_height() / 2); }
    tsSkinWindow w;
    tcGuiListbox* list = nullptr;
    tsCalls calls;
};

TEST_F(SkinListbox, SingleClickSelectsHoverMarksTheRow) {
    // At least three rows must be visible for row(2) to be a real row.
    ASSERT_GT(list->rows_shown(), 2);
    w.click(row(2));
    EXPECT_EQ(list->selected_index(), 2);
    // Clicking the row already selected reports nothing, so only one value is recorded.
    w.click(row(2)); // already selected: nothing to report
    EXPECT_EQ(calls.values(), std::vector<int>{2});
    w.hover(row(1));
    EXPECT_EQ(list->hover_row(), 1);
    w.hover(QPoint(300, 250));
    // A point outside the box clears the hover mark to -1.
    EXPECT_EQ(list->hover_row(), -1);
    w.bench->allow = false;
    w.click(row(3));
    EXPECT_EQ(list->selected_index(), 2);
}

TEST_F(SkinListbox, RailDragScrolls) {
    // hidden is the largest first row: 30 items minus the rows in view.
    const int hidden = 30 - list->rows_shown();
    // x 165 lies within the last few pixels of the 150-wide box, on its rail; the drag runs from
    // its top to its bottom edge at y 119.
    w.press(QPoint(165, 22));
    w.drag_to(QPoint(165, 119));
    w.release(QPoint(165, 119));
    EXPECT_EQ(list->first_row(), hidden);
    // Scrolling alone reports no selection.
    EXPECT_TRUE(calls.calls.empty());
    w.click(row(0));
    // After the scroll, the top visible row holds item hidden, so clicking it selects and reports
    // that index.
    EXPECT_EQ(calls.values(), std::vector<int>{hidden});
    // One wheel notch of 120 scrolls one row back up.
    w.wheel(row(0), 120);
    EXPECT_EQ(list->first_row(), hidden - 1);
}

class SkinListboxMulti : public SkinListbox {
protected:
    // MULTI mode with single clicks turned off.
    SkinListboxMulti() : SkinListbox("<mode type=\"MULTI\" sclickable=\"0\"/>") {}
};

TEST_F(SkinListboxMulti, DoubleClickTogglesFlagsWhenSingleClickIsOff) {
    w.click(row(1));
    // A single click toggles nothing while sclickable is off.
    EXPECT_FALSE(list->item_selected(1));
    QTest::mouseDClick(w.widget.get(), Qt::LeftButton, Qt::NoModifier, row(1));
    QTest::mouseDClick(w.widget.get(), Qt::LeftButton, Qt::NoModifier, row(3));
    EXPECT_TRUE(list->item_selected(1));
    EXPECT_TRUE(list->item_selected(3));
    QTest::mouseDClick(w.widget.get(), Qt::LeftButton, Qt::NoModifier, row(1));
    EXPECT_FALSE(list->item_selected(1));
    // Each toggle reports its row, including the second toggle of row 1 that clears it.
    EXPECT_EQ(calls.values(), (std::vector<int>{1, 3, 1}));
}

// ---- radio group ----

TEST(SkinRadio, ClickSelectsAndReportsTheItemsControlId) {
    // Three items sit 50 pixels apart in a group at (20, 20); the item picture has six sections of
    // 16 x 16.
    tsSkinWindow w("<image id=\"RI\" file=\"radio.png\" sections=\"6\"/>"
                   "<radiogroup id=\"G\"><position x=\"20\" y=\"20\" w=\"200\" h=\"20\"/><bitmap item=\"RI\"/>"
                   "<item id=\"A\" x=\"0\" y=\"0\"/><item id=\"B\" x=\"50\" y=\"0\"/><item id=\"C\" x=\"100\" y=\"0\"/>"
                   "</radiogroup>",
                   {{"radio.png", 6, QSize(16, 16)}});
    auto* group = w.get<tcGuiRadioGroup>("G");
    tsCalls calls;
    group->set_binding(&calls, 30);
    group->set_select_callback(calls.recorder());
    // Each item gets its own id, 100 to 102; a selection is reported as the group's id 30 with the
    // item's id.
    for (int i = 0; i < 3; ++i) group->items()[static_cast<size_t>(i)]->set_binding(nullptr, 100 + i);
    EXPECT_EQ(group->selected(), group->items()[0]);
    // Item B at offset x 50 lands at (70, 20) with the picture's 16 x 16 size.
    EXPECT_EQ(group->items()[1]->bounds(), QRect(70, 20, 16, 16));
    const QPoint b(75, 25), a(25, 25);
    // Section 3 marks the selected item A and section 0 the unselected B.
    EXPECT_EQ(w.pixel(a), section_colour(3)); // selected
    EXPECT_EQ(w.pixel(b), section_colour(0));
    w.press(b);
    EXPECT_EQ(w.pixel(b), section_colour(2)); // held
    w.release(b);
    EXPECT_EQ(group->selected(), group->items()[1]);
    // After the release the pointer is still over B, so it shows section 4, selected and hovered,
    // while A drops to 0.
    EXPECT_EQ(w.pixel(b), section_colour(4)); // selected and hovered
    EXPECT_EQ(w.pixel(a), section_colour(0));
    // Clicking the selected item again reports nothing, leaving the single pair {30, 101}.
    w.click(b); // already selected
    EXPECT_EQ(calls.calls, (std::vector<std::pair<int, int>>{{30, 101}}));
    w.bench->allow = false;
    // With the bench refusing, a click on C leaves B selected.
    w.click(QPoint(125, 25));
    EXPECT_EQ(group->selected(), group->items()[1]);
}

TEST(SkinRadio, SectionRulesForTwoAndThreeSections) {
    tsSkinWindow w("<image id=\"R2\" file=\"r2.png\" sections=\"2\"/><image id=\"R3\" file=\"r3.png\" sections=\"3\"/>"
                   "<radiogroup id=\"G\"><position x=\"20\" y=\"20\"/><bitmap item=\"R2\"/>"
                   "<item id=\"A\" x=\"0\" y=\"0\"/><item id=\"B\" x=\"30\" y=\"0\" image=\"R3\"/></radiogroup>",
                   {{"r2.png", 2, QSize(16, 16)}, {"r3.png", 3, QSize(16, 16), 10}});
    auto* group = w.get<tcGuiRadioGroup>("G");
    // With two sections, section 1 shows the selected item A.
    EXPECT_EQ(w.pixel(QPoint(25, 25)), section_colour(1));  // two sections: selected
    // Item B uses its own three-section picture: colour 10 when not selected, 11 when selected, 12
    // when disabled.
    EXPECT_EQ(w.pixel(QPoint(55, 25)), section_colour(10)); // three sections: not selected
    w.click(QPoint(55, 25));
    EXPECT_EQ(w.pixel(QPoint(55, 25)), section_colour(11));
    EXPECT_EQ(w.pixel(QPoint(25, 25)), section_colour(0));
    group->items()[1]->set_disabled(true);
    // The repaint is requested so the disabled state is drawn before the pixel is read.
    group->items()[1]->request_repaint();
    EXPECT_EQ(w.pixel(QPoint(55, 25)), section_colour(12)); // three sections: inactive
}

TEST(SkinRadio, RememberedNameMatchingNothingSelectsTheFirstItem) {
    zp90_test_app();
    struct {
        const char* remembered;
        const char* selected;
        int reported;
    } cases[] = {{"G::NOPE", "G::A", 100}, {"G::B", "G::B", 101}, {"", "G::A", 100}};
    for (const auto& c : cases) {
        tcRecordingBench bench;
        // The group and its items are built straight on a recording bench without a skinned
        // window.
        auto* group = static_cast<tcGuiRadioGroup*>(bench.add_object(std::make_unique<tcGuiRadioGroup>(&bench, "G")));
        for (const char* name : {"G::A", "G::B"}) {
            auto* item = static_cast<tcGuiRadioItem*>(bench.add_object(std::make_unique<tcGuiRadioItem>(&bench, name)));
            // name[3] is the letter after "G::", giving A the id 100 and B the id 101.
            item->set_binding(nullptr, name[3] == 'A' ? 100 : 101);
            group->add_item(item);
        }
        tsCalls calls;
        group->set_binding(&calls, 30);
        group->set_select_callback(calls.recorder());
        group->set_remembered_name(c.remembered);
        // finish_load applies the remembered name and reports the resulting selection exactly
        // once.
        group->finish_load();
        ASSERT_NE(group->selected(), nullptr);
        EXPECT_EQ(group->selected()->name(), c.selected) << c.remembered;
        EXPECT_EQ(calls.values(), std::vector<int>{c.reported}) << c.remembered;
    }
}

TEST(SkinRadio, GroupWithoutItemsWarnsAndSelectsNothing) {
    tsSkinWindow w("<radiogroup id=\"EMPTY\"><position x=\"20\" y=\"20\"/></radiogroup>");
    // A group with no items logs a warning and keeps no selection.
    EXPECT_TRUE(w.bench->said("WARNING: Radio group \"EMPTY\" has no defined radio items."));
    EXPECT_EQ(w.get<tcGuiRadioGroup>("EMPTY")->selected(), nullptr);
}

// ---- display ----

TEST(SkinDisplay, CutsPadsAndMarquees) {
    // CUT keeps four characters, PAD six padded with blanks, RAW six without padding, and RUN
    // scrolls four.
    tsSkinWindow w(
        "<display id=\"CUT\"><position x=\"10\" y=\"10\" w=\"60\" h=\"16\"/><text maxchars=\"4\"/></display>"
        "<display id=\"PAD\"><position x=\"10\" y=\"30\" w=\"60\" h=\"16\"/><text maxchars=\"6\"/></display>"
        "<display id=\"RAW\"><position x=\"10\" y=\"50\" w=\"60\" h=\"16\"/><text maxchars=\"6\" pad=\"0\"/></display>"
        "<display id=\"RUN\"><position x=\"10\" y=\"70\" w=\"60\" h=\"16\"/><text maxchars=\"4\"/>"
        "<mode marquee=\"1\"/></display>");
    auto* cut = w.get<tcGuiDisplay>("CUT");
    auto* pad = w.get<tcGuiDisplay>("PAD");
    auto* raw = w.get<tcGuiDisplay>("RAW");
    auto* run = w.get<tcGuiDisplay>("RUN");
    // Before any value the display shows maxchars blanks.
    EXPECT_EQ(cut->shown_text(), QStringLiteral("    ")); // blanks before any value
    cut->set_value_text("12.345");
    pad->set_value_text("ab");
    raw->set_value_text("ab");
    run->set_value_text("12.345");
    // "12.345" is cut to its first four characters, "12.3".
    EXPECT_EQ(cut->shown_text(), QStringLiteral("12.3"));
    // PAD fills "ab" out to six characters; RAW, with pad 0, keeps just "ab".
    EXPECT_EQ(pad->shown_text(), QStringLiteral("ab    "));
    EXPECT_EQ(raw->shown_text(), QStringLiteral("ab"));
    // One character every second tick through "12.345  ...  12.345".
    const char* const expected[] = {"12.3", "12.3", "2.34", "2.34", ".345", ".345", "345 ", "345 ", "45  "};
    std::vector<std::string> seen;
    // The text is read before each tick, so seen[0] is the state before any tick.
    for (int tick = 0; tick < 9; ++tick) {
        seen.push_back(run->shown_text().toStdString());
        w.ticks(1);
    }
    EXPECT_EQ(seen, std::vector<std::string>(std::begin(expected), std::end(expected)));
    // 26 ticks at one character every two ticks make 13 steps, one full turn of "12.345" plus its
    // seven-character separator.
    w.ticks(26 - 9);
    EXPECT_EQ(run->shown_text(), QStringLiteral("12.3")); // a full turn of 13 characters
    // 24 more ticks move 12 characters, leaving the separator's last blank before "12.".
    w.ticks(24);
    EXPECT_EQ(run->shown_text(), QStringLiteral(" 12.")); // the separator's end, then the text again
    EXPECT_EQ(cut->shown_text(), QStringLiteral("12.3")); // no marquee: never moves
}

TEST(SkinDisplay, AlarmColoursTransparencyAndFrame) {
    tsSkinWindow w("<display id=\"D\"><position x=\"20\" y=\"20\" w=\"60\" h=\"16\"/>"
                   "<color bg=\"204060\" frame=\"FFFFFF\" bg_warn=\"TRANSPARENT\"/></display>"
                   "<display id=\"N\"><position x=\"20\" y=\"60\" w=\"60\" h=\"16\"/><color bg=\"204060\"/></display>");
    auto* d = w.get<tcGuiDisplay>("D");
    const QPoint inside(22, 22);
    // Inside the display the bg colour 204060 is drawn.
    EXPECT_EQ(w.pixel(inside), QColor(0x20, 0x40, 0x60));
    // The frame is drawn one pixel outside the position: x 19 is just left of x 20.
    EXPECT_EQ(w.pixel(QPoint(19, 30)), QColor(Qt::white)); // the frame, one pixel outside
    EXPECT_NE(w.pixel(QPoint(19, 70)), QColor(Qt::white)); // no frame colour: no frame
    // A point below both displays, taken as the colour behind them before any alarm.
    const QColor behind = w.pixel(QPoint(22, 100));
    d->set_alarm(tcGuiDisplay::ERROR);
    // With no error colour given, the error alarm paints black.
    EXPECT_EQ(w.pixel(inside), QColor(0, 0, 0));
    d->set_alarm(tcGuiDisplay::WARNING);
    // The warning alarm's TRANSPARENT background shows whatever is behind, matching the sampled
    // colour.
    EXPECT_EQ(w.pixel(inside), behind);
}

TEST(SkinDisplay, DoubleClickEditsWhenEditableAndAllowed) {
    tsSkinWindow w("<display id=\"D\"><position x=\"20\" y=\"60\" w=\"80\" h=\"16\"/>"
                   "<mode editable=\"1\" units=\"ms\" dlgregexp=\"\\d+\"/></display>");
    auto* d = w.get<tcGuiDisplay>("D");
    tsTexts texts;
    d->set_binding(&texts, 12);
    d->set_edit_callback(texts.recorder());
    with_dialog([&w](tcDisplayEditDlg* dialog) {
        // The dialog opens just below the display: y 60 plus its height of 16 gives 76.
        EXPECT_EQ(dialog->pos(), w.widget->mapToGlobal(QPoint(20, 76)));
        QTest::keyClicks(dialog->line_edit(), "250");
        QTest::keyClick(dialog->line_edit(), Qt::Key_Return);
    });
    QTest::mouseDClick(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 66));
    // With dlgregexp \d+, "250" is accepted and reported once.
    EXPECT_EQ(texts.texts, std::vector<QString>{QStringLiteral("250")});
    // A click outside closes the dialog without an edit.
    with_dialog([&w](tcDisplayEditDlg* dialog) {
        QTest::keyClicks(dialog->line_edit(), "7");
        // Clicking the skinned window outside the dialog closes it; the typed "7" is not reported.
        QTest::mouseClick(w.widget->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    });
    QTest::mouseDClick(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 66));
    EXPECT_EQ(texts.texts.size(), 1u);
    // Refused by the bench: no dialog at all.
    w.bench->allow = false;
    // No with_dialog is scheduled here since no dialog should open; the count stays at 1.
    QTest::mouseDClick(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 66));
    EXPECT_EQ(texts.texts.size(), 1u);
}

} // namespace
