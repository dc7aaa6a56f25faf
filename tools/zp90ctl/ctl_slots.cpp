// lock, unlock and delete over a list of presets: each preset is sent on
// its own and confirmed by the processor before the next, and each is
// reported: done, refused (with the reason) or empty.
#include "ctl.h"

#include "presets/tcApSession.h"

#include <ostream>

namespace {

tsPresetSummary slot_of(tcApSession& s, int n) {
    tsPresetSummary sum{};
    s.summaries().get(static_cast<size_t>(n), sum);
    return sum;
}

struct tsSlotResult {
    int number = 0;
    const char* result = "done"; // "done", "refused" or "empty"
    std::string reason;
};

// One preset: checked, sent, and confirmed through a barrier (the processor
// answers in order, so its new summary has arrived when the barrier ends).
tsSlotResult act_on(tcApSession& s, const std::string& command, int n) {
    tsSlotResult r;
    r.number = n;
    const tsPresetSummary before = slot_of(s, n);
    if (!before.in_use) {
        r.result = "empty";
        return r;
    }
    auto refused = [&](const std::string& why) {
        r.result = "refused";
        r.reason = why;
        return r;
    };
    if (before.locked == PRESET_FACTORY_LOCKED) return refused("factory locked");
    if (command == "delete") {
        if (before.locked != PRESET_UNLOCKED) return refused("locked; unlock it first");
        s.iface()->send_pset_delete(static_cast<uint16_t>(n), 1);
    } else {
        const uint8_t want = command == "lock" ? PRESET_LOCKED : PRESET_UNLOCKED;
        if (before.locked == want) return r;
        s.iface()->send_pset_lock(static_cast<uint8_t>(n), want);
    }
    if (s.barrier() != 0) return refused("no confirmation from the processor (link lost or time-out)");
    const tsPresetSummary after = slot_of(s, n);
    const bool done =
        command == "delete" ? !after.in_use : after.locked == (command == "lock" ? PRESET_LOCKED : PRESET_UNLOCKED);
    return done ? r : refused("the processor did not " + command + " it");
}

} // namespace

int cmd_slot_list(tsCtl& c, tcApSession& s, const std::string& command, const tcArgs& args) {
    std::vector<int> numbers;
    for (const std::string& a : args) {
        const int n = preset_number(a);
        if (n < 0) return c.usage(command, "\"" + a + "\" is not a preset number from 1 to 80");
        numbers.push_back(n);
    }
    if (numbers.empty()) return c.usage(command, "give preset numbers");
    std::vector<tsSlotResult> results;
    bool all_done = true;
    // A delete list holding a locked preset deletes nothing: the list was
    // probably not what was meant.
    std::string locked;
    if (command == "delete")
        for (int n : numbers) {
            const tsPresetSummary sum = slot_of(s, n);
            if (sum.in_use && sum.locked != PRESET_UNLOCKED && locked.empty()) locked = slot_text(n);
        }
    for (int n : numbers) {
        if (!locked.empty() && slot_of(s, n).in_use && slot_of(s, n).locked == PRESET_UNLOCKED) {
            tsSlotResult r;
            r.number = n;
            r.result = "refused";
            r.reason = "not deleted: preset " + locked + " in the list is locked";
            results.push_back(r);
        } else {
            results.push_back(act_on(s, command, n));
        }
        all_done = all_done && std::string(results.back().result) == "done";
    }
    const std::string past = command == "delete" ? "deleted" : command + "ed";
    if (c.json) {
        tcJson j;
        j.begin_array();
        for (const tsSlotResult& r : results) {
            j.begin_object().key("number").value(r.number + 1).key("result").value(r.result);
            if (!r.reason.empty()) j.key("reason").value(r.reason);
            j.end_object();
        }
        *c.out << j.end_array().text() << "\n";
    } else {
        for (const tsSlotResult& r : results) {
            *c.out << slot_text(r.number) << " ";
            if (std::string(r.result) == "done")
                *c.out << past << "\n";
            else if (std::string(r.result) == "empty")
                *c.out << "empty\n";
            else
                *c.out << "refused: " << r.reason << "\n";
        }
    }
    if (!all_done) {
        // The lines above say which; one line on standard error says that
        // not all were done.
        *c.err << "zp90ctl: " << command << ": not every preset was " << past << "\n";
        return EXIT_FAILED;
    }
    return EXIT_OK;
}
