// Fuzzes the table-driven reader with a small state table: nesting, handlers
// that reject, attribute tables with repeated names and end handlers. The
// input is written to a scratch file and read through read_file(); the
// external entities it may name are read from the scratch folder.
#include "util/tcXmlData.h"

#include "fuzz_scratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Reader states kept in level().state; the state table below is looked up by these numbers.
enum { S_ROOT = 3, S_BOX = 4 };

class tcFuzzReader : public tcXmlData {
public:
    using tcXmlData::tcXmlData;
    long sum = 0;
    int open_boxes = 0;

    void on_root(const char*, const char**) { level().state = S_ROOT; }
    // A first attribute named "drop" rejects the box before its state is set, so open_boxes counts
    // only boxes entered. on_box_end() aborts if an end handler runs more often than boxes were
    // entered.
    void on_box(const char*, const char** attrs) {
        if (attrs[0] && strcmp(attrs[0], "drop") == 0) {
            reject_element();
            return;
        }
        level().state = S_BOX;
        level().object = &sum;
        ++open_boxes;
    }
    void on_box_end() {
        if (--open_boxes < 0) abort();
    }
    // Items take attributes only and share the parent's object. The check aborts when depth() is
    // outside 1 to 9.
    void on_item(const char*, const char**) {
        level().state = XML_STATE_ATTRS_ONLY;
        level().object = parent_level().object;
        if (depth() < 1 || depth() > 9) abort();
    }
    // Weights each value by its index, e.g. "ab" under "y" (index 1) adds 2 x 2 = 4. A "z" value
    // starting with 'r' rejects the element partway through its attributes.
    void on_attr(const char* value, int index) {
        sum += static_cast<long>(strlen(value)) * (index + 1);
        if (index == 2 && value[0] == 'r') reject_element();
    }
    const tsXmlStateEntry* state_table() const override;
};

// "x" appears twice, with indexes 0 and 3, to exercise repeated names in an attribute table; the
// null entry ends the table.
const tsXmlAttrEntry item_attrs[] = {{"x", 0, xml_attr_handler(&tcFuzzReader::on_attr)},
                                     {"y", 1, xml_attr_handler(&tcFuzzReader::on_attr)},
                                     {"z", 2, xml_attr_handler(&tcFuzzReader::on_attr)},
                                     {"x", 3, xml_attr_handler(&tcFuzzReader::on_attr)},
                                     {nullptr, 0, nullptr}};
const tsXmlElementEntry doc_children[] = {{"skin", nullptr, xml_start_handler(&tcFuzzReader::on_root)},
                                          {nullptr, nullptr, nullptr}};
const tsXmlElementEntry root_children[] = {{"box", item_attrs, xml_start_handler(&tcFuzzReader::on_box)},
                                           {"item", item_attrs, xml_start_handler(&tcFuzzReader::on_item)},
                                           {nullptr, nullptr, nullptr}};
// The document accepts only "skin"; skin and box share one child list, and only box has an end
// handler; -1 ends the table.
const tsXmlStateEntry states[] = {{XML_STATE_DOCUMENT, doc_children, nullptr},
                                  {S_ROOT, root_children, nullptr},
                                  {S_BOX, root_children, xml_end_handler(&tcFuzzReader::on_box_end)},
                                  {-1, nullptr, nullptr}};

const tsXmlStateEntry* tcFuzzReader::state_table() const { return states; }

std::string scratch_folder() {
    static std::string folder = [] {
        // Two entity files that inputs may name; "self.xml" names itself.
        const std::string f = fuzz_scratch_folder("xml");
        if (FILE* e = fopen((f + "/part.xml").c_str(), "w")) {
            fputs("<item x=\"part\"/><box><item y=\"1\"/></box>", e);
            fclose(e);
        }
        // "self.xml" names itself through &self;, so an input naming it tests how the reader
        // handles a recursive entity.
        if (FILE* e = fopen((f + "/self.xml").c_str(), "w")) {
            fputs("<item x=\"again\"/>&self;", e);
            fclose(e);
        }
        return f;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = scratch_folder() + "/input.xml";
    FILE* f = fopen(path.c_str(), "wb");
    // A failed open aborts rather than let the previous input be read again.
    if (!f) abort();
    if (size) fwrite(data, 1, size, f);
    fclose(f);
    tcFuzzReader reader(path);
    reader.read_file();
    return 0;
}
