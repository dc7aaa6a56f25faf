/*
 * Tests tcXmlData through a reader subclass that logs what its handlers see. Static tables say,
 * for each parse state, which child elements are accepted, which attribute rows each takes and
 * which handler runs; state_table() hands them to the base. A start handler sets level().state to
 * pick the table for its children and level().object to pass data down to them. XmlDataRead writes
 * XML to a scratch file and calls read_file(). XmlDataWrite starts from a file holding "old
 * contents" and checks flush, write_file and delete_file.
 */
#include "util/tcXmlData.h"

#include "util_test_support.h"

#include <csignal>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

namespace {

// States that start handlers store in level().state; each must match a row of test_states.
enum { S_DOC = 3, S_GROUP = 4, S_NEST = 5 };

// A reader with a small vocabulary that logs what its handlers see:
//   <doc> holds item, group, reject, nest; <group> holds item;
//   <nest> holds nest; <reject> always rejects itself.
class tcTestReader : public tcXmlData {
public:
    using tcXmlData::tcXmlData;
    std::vector<std::string> log;
    // Counts of on_clear and on_loaded calls: a successful read ends with cleared 1 and loaded 1,
    // a failed one with cleared 2 and loaded 0.
    int cleared = 0;
    int loaded = 0;
    // Largest depth() seen by on_nest; with doc at depth 1, n nests reach depth n + 1.
    int max_depth_handled = 0;
    std::string contents;
    int write_result = 0;
    bool die_midway = false;

    // Selects doc_children for the children of <doc> and tags the level with doc_obj, so item
    // handlers can see they sit directly in doc.
    void on_doc(const char*, const char**) {
        level().state = S_DOC;
        level().object = &doc_obj;
    }
    void on_group(const char*, const char**) {
        log.push_back("group");
        level().state = S_GROUP;
        level().object = &group_obj;
    }
    void on_group_end() { log.push_back("end group"); }
    void on_item(const char* name, const char**) {
        // The parent level's object is doc_obj or group_obj, set by on_doc or on_group, and it
        // tells where the item was found.
        log.push_back(std::string(name) + (parent_level().object == &group_obj ? " in group" : " in doc"));
        level().state = XML_STATE_ATTRS_ONLY;
        level().object = parent_level().object;
    }
    // index is the attribute row's second field, so one handler shows which row matched.
    void on_attr(const char* value, int index) { log.push_back("attr" + std::to_string(index) + "=" + value); }
    void on_reject(const char*, const char**) {
        log.push_back("reject");
        // After this the reader skips the element with all its children and applies none of its
        // attribute rows, as the test with <reject a="1"> expects.
        reject_element();
    }
    void on_nest(const char*, const char**) {
        level().state = S_NEST;
        max_depth_handled = depth();
    }

    int write_contents(FILE* f) override {
        // With die_midway, half the text is written and flushed to f before the process kills
        // itself, showing what a crash mid-save leaves. Otherwise write_result is returned
        // whatever fputs did.
        if (die_midway) {
            fwrite(contents.data(), 1, contents.size() / 2, f);
            fflush(f);
            raise(SIGKILL);
        }
        fputs(contents.c_str(), f);
        return write_result;
    }
    void on_clear() override { ++cleared; }
    void on_loaded() override { ++loaded; }
    const tsXmlStateEntry* state_table() const override;

    int doc_obj = 0;
    int group_obj = 0;
};

// x has two rows, index 0 and 2, and each row is applied once, so x="X" logs attr0 and attr2.
// Every table ends with a null row.
const tsXmlAttrEntry item_attrs[] = {{"x", 0, xml_attr_handler(&tcTestReader::on_attr)},
                                     {"h", 1, xml_attr_handler(&tcTestReader::on_attr)},
                                     {"x", 2, xml_attr_handler(&tcTestReader::on_attr)},
                                     {nullptr, 0, nullptr}};
const tsXmlAttrEntry reject_attrs[] = {{"a", 0, xml_attr_handler(&tcTestReader::on_attr)}, {nullptr, 0, nullptr}};
const tsXmlElementEntry document_children[] = {{"doc", nullptr, xml_start_handler(&tcTestReader::on_doc)},
                                               {nullptr, nullptr, nullptr}};
const tsXmlElementEntry doc_children[] = {{"item", item_attrs, xml_start_handler(&tcTestReader::on_item)},
                                          {"group", nullptr, xml_start_handler(&tcTestReader::on_group)},
                                          {"reject", reject_attrs, xml_start_handler(&tcTestReader::on_reject)},
                                          {"nest", nullptr, xml_start_handler(&tcTestReader::on_nest)},
                                          {nullptr, nullptr, nullptr}};
const tsXmlElementEntry group_children[] = {{"item", item_attrs, xml_start_handler(&tcTestReader::on_item)},
                                            {nullptr, nullptr, nullptr}};
const tsXmlElementEntry nest_children[] = {{"nest", nullptr, xml_start_handler(&tcTestReader::on_nest)},
                                           {nullptr, nullptr, nullptr}};
// One row per state: the elements accepted in it and an end handler. Only S_GROUP has an end
// handler, so "end group" is logged when a group closes. The row with -1 ends the table.
const tsXmlStateEntry test_states[] = {{XML_STATE_DOCUMENT, document_children, nullptr},
                                       {S_DOC, doc_children, nullptr},
                                       {S_GROUP, group_children, xml_end_handler(&tcTestReader::on_group_end)},
                                       {S_NEST, nest_children, nullptr},
                                       {-1, nullptr, nullptr}};

const tsXmlStateEntry* tcTestReader::state_table() const { return test_states; }

using Log = std::vector<std::string>;

class XmlDataRead : public ::testing::Test {
protected:
    // Reads `xml` from a scratch file; returns read_file()'s result.
    int read(const std::string& xml) {
        path = dir.file("doc.xml");
        write_text(path, xml);
        reader.set_path(path);
        return reader.read_file();
    }
    ScratchFolder dir;
    PrintCapture capture;
    tcTestReader reader;
    std::string path;
};

TEST_F(XmlDataRead, AttributesReachHandlersInTableOrderOncePerEntry) {
    // The unknown attribute other reaches no handler.
    ASSERT_EQ(read(R"(<doc><item h="H" other="o" x="X"/></doc>)"), 0);
    // Table order x, h, x: document order and unknown attributes do not matter.
    EXPECT_EQ(reader.log, (Log{"item in doc", "attr0=X", "attr1=H", "attr2=X"}));
    EXPECT_EQ(reader.loaded, 1);
    EXPECT_EQ(reader.cleared, 1);
}

// <Item> is skipped because element names compare case-sensitively, and <unknown> is skipped
// together with its children.
TEST_F(XmlDataRead, RejectedAndUnknownElementsAreSkippedWithTheirChildren) {
    ASSERT_EQ(read(R"(<doc>
        <reject a="1"><item x="inside-rejected"/><group/></reject>
        <unknown><item x="inside-unknown"/></unknown>
        <Item x="wrong-case"/>
        <group><group/><item x="in-group"/></group>
        <item x="after"/>
      </doc>)"),
              0);
    // The reject handler's own attributes are not applied; <group> inside
    // <group> is not accepted there and so is skipped without handlers.
    EXPECT_EQ(reader.log, (Log{"reject", "group", "item in group", "attr0=in-group", "attr2=in-group", "end group",
                               "item in doc", "attr0=after", "attr2=after"}));
}

TEST_F(XmlDataRead, NoStateTableProcessesNothing) {
    struct tcBare : tcXmlData {
        const tsXmlStateEntry* state_table() const override { return nullptr; }
    } bare;
    write_text(dir.file("bare.xml"), "<doc><item/></doc>");
    bare.set_path(dir.file("bare.xml"));
    EXPECT_EQ(bare.read_file(), 0);
}

struct DepthCase {
    const char* name;
    int nests;      // <nest> elements inside <doc> (doc is depth 1)
    size_t padding; // blanks before the innermost end tag
    int result;
    int deepest; // deepest depth whose handler ran
};

class XmlDataDepth : public XmlDataRead, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(XmlDataDepth, FramesCoverDepthsUpToNine) {
    const DepthCase& c = GetParam();
    std::string xml = "<doc>";
    for (int i = 0; i < c.nests; ++i) xml += "<nest>";
    xml += std::string(c.padding, ' ');
    for (int i = 0; i < c.nests; ++i) xml += "</nest>";
    xml += "</doc>";
    EXPECT_EQ(read(xml), c.result);
    EXPECT_EQ(reader.max_depth_handled, c.deepest);
    EXPECT_EQ(capture.contains(PRINT_LEVEL_ERROR, "XML nesting exceeded max depth at line 1 of the xml file: "),
              c.result != 0);
    if (c.result != 0) {
        EXPECT_EQ(reader.cleared, 2);
        EXPECT_EQ(reader.loaded, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, XmlDataDepth,
                         ::testing::Values(DepthCase{"NineLevelsRead", 8, 0, 0, 9},
                                           // The element at depth 10 opens and closes inside one buffer.
                                           DepthCase{"TenthLevelInOneBufferFails", 9, 0, -1, 9},
                                           // ...and across a buffer boundary: same result.
                                           DepthCase{"TenthLevelAcrossBuffersFails", 9, 1500, -1, 9},
                                           DepthCase{"FarTooDeepFails", 40, 0, -1, 9}),
                         [](const ::testing::TestParamInfo<DepthCase>& tp) { return std::string(tp.param.name); });

// entity_main.xml refers to an entity kept in entity_part.xml in its own folder. The entity's item
// lands inside the group that names it, and leaving the part file is logged as SUCCESS.
TEST_F(XmlDataRead, ExternalEntityIsReadFromTheFilesFolder) {
    reader.set_path(ZP90_TEST_DATA "/xml/entity_main.xml");
    ASSERT_EQ(reader.read_file(), 0);
    EXPECT_EQ(reader.log, (Log{"item in doc", "attr0=main", "attr2=main", "group", "item in group", "attr0=from-part",
                               "attr2=from-part", "end group", "item in doc", "attr0=last", "attr2=last"}));
    EXPECT_TRUE(capture.has(PRINT_LEVEL_INFO, "Leaving file: " ZP90_TEST_DATA "/xml/entity_part.xml - SUCCESS\n"));
}

TEST_F(XmlDataRead, MissingEntityFileIsReportedAndTheReadGoesOn) {
    // gone.xml is looked for in the document's folder. The failure is printed, and the read still
    // returns 0 with the rest of <doc> handled.
    ASSERT_EQ(read(R"(<!DOCTYPE doc [<!ENTITY gone SYSTEM "gone.xml">]><doc>&gone;<item x="after"/></doc>)"), 0);
    EXPECT_TRUE(capture.has(PRINT_LEVEL_ERROR, "Failed to open file: " + dir.file("gone.xml") + "\n"));
    EXPECT_EQ(reader.log, (Log{"item in doc", "attr0=after", "attr2=after"}));
}

TEST_F(XmlDataRead, SelfIncludingEntityIsRefused) {
    // The file refers to itself: the nested reference is refused with an error and only one item
    // is read.
    reader.set_path(ZP90_TEST_DATA "/xml/entity_loop.xml");
    EXPECT_EQ(reader.read_file(), 0); // the reference succeeds whatever its read gave
    EXPECT_EQ(reader.log, (Log{"item in doc", "attr0=again", "attr2=again"}));
    EXPECT_TRUE(capture.contains(PRINT_LEVEL_ERROR, ":recursive entity reference of the xml file: "));
}

// A skin from elsewhere may include files of its own folder only.
TEST_F(XmlDataRead, EntitiesThatLeaveTheFilesFolderAreRefused) {
    ScratchFolder elsewhere;
    const std::string secret = elsewhere.file("secret.xml");
    write_text(secret, "<item x=\"secret\"/>");
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
    write_text(dir.file("sub/inner.xml"), "<item x=\"inner\"/>");
    ASSERT_EQ(symlink(secret.c_str(), dir.file("link.xml").c_str()), 0);

    struct Case {
        std::string system_id;
        bool refused;
    };
    // The secret's folder and name behind "../". For /tmp/s2/secret.xml the inner rfind finds the
    // slash before s2, giving ../s2/secret.xml, which leaves dir whenever both scratch folders
    // share a parent.
    const std::string climb = "../" + secret.substr(secret.rfind('/', secret.rfind('/') - 1) + 1);
    // Refused: an absolute path, a climb, a climb through a subfolder, and a symlink inside dir
    // that points out. Allowed: a real file in a subfolder of dir.
    for (const Case& c : {Case{secret, true}, Case{climb, true}, Case{"sub/../" + climb, true}, Case{"link.xml", true},
                          Case{"sub/inner.xml", false}}) {
        SCOPED_TRACE(c.system_id);
        reader.log.clear();
        // lines() is static and shared, so clearing it leaves contains() with only this case's
        // messages.
        PrintCapture::lines().clear();
        read("<!DOCTYPE doc [<!ENTITY e SYSTEM \"" + c.system_id + "\">]><doc>&e;<item x=\"after\"/></doc>");
        const bool leaked = std::count(reader.log.begin(), reader.log.end(), "attr0=secret") > 0;
        EXPECT_FALSE(leaked);
        EXPECT_EQ(capture.contains(PRINT_LEVEL_ERROR, "refused: only files beside"), c.refused);
        if (!c.refused) {
            EXPECT_EQ(std::count(reader.log.begin(), reader.log.end(), "attr0=inner"), 1);
        }
    }
}

TEST_F(XmlDataRead, ChainOfEntityFilesStopsAtTheNestingLimit) {
    // e1.xml names e2, e2.xml names e3, ... one more than the limit.
    const int files = tcXmlData::MAX_ENTITY_NESTING + 1;
    std::string decl = "<!DOCTYPE doc [";
    for (int i = 1; i <= files; ++i) {
        const std::string n = std::to_string(i);
        decl += "<!ENTITY e" + n + " SYSTEM \"e" + n + ".xml\">";
        write_text(dir.file("e" + n + ".xml"), "<item x=\"" + n + "\"/>&e" + std::to_string(i + 1) + ";");
    }
    read(decl + "]><doc>&e1;</doc>");
    EXPECT_EQ(std::count(reader.log.begin(), reader.log.end(), "item in doc"), tcXmlData::MAX_ENTITY_NESTING);
    EXPECT_TRUE(capture.has(PRINT_LEVEL_ERROR,
                            "XML external entities nested too deep at e" + std::to_string(files) + ".xml\n"));
}

TEST_F(XmlDataRead, ParseErrorIsReportedWithItsLine) {
    const std::string file = ZP90_TEST_DATA "/xml/parse_error.xml";
    reader.set_path(file);
    EXPECT_EQ(reader.read_file(), -1);
    const std::string msg = "Parse error at line 4:mismatched tag of the xml file: " + file + "\n";
    EXPECT_TRUE(capture.has(PRINT_LEVEL_ERROR, msg));
    EXPECT_TRUE(capture.has(0, msg)); // the debug log gets the same facts
    EXPECT_TRUE(capture.has(PRINT_LEVEL_INFO, "Leaving file: " + file + " - FAILURE\n"));
    EXPECT_EQ(reader.cleared, 2);
    EXPECT_EQ(reader.loaded, 0);
}

TEST_F(XmlDataRead, UnreadableSourcesFail) {
    // An empty path returns -1. A missing file prints its errno text and an open failure. A folder
    // is refused with its errno text instead of being read.
    reader.set_path("");
    EXPECT_EQ(reader.read_file(), -1);

    reader.set_path(dir.file("missing.xml"));
    EXPECT_EQ(reader.read_file(), -1);
    EXPECT_TRUE(capture.has(PRINT_LEVEL_ERROR, "Error No such file or directory reading: " + dir.file("missing.xml")));
    EXPECT_TRUE(capture.has(PRINT_LEVEL_ERROR, "Failed to open file: " + dir.file("missing.xml") + "\n"));

    // A folder (or device, or pipe) is refused instead of read.
    reader.set_path(dir.path());
    EXPECT_EQ(reader.read_file(), -1);
    EXPECT_TRUE(capture.has(PRINT_LEVEL_ERROR, "Error Is a directory reading: " + dir.path()));
}

class XmlDataWrite : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("store.xml");
        write_text(path, "old contents\n");
        writer.set_path(path);
    }
    ScratchFolder dir;
    PrintCapture capture;
    tcTestReader writer;
    std::string path;
};

// flush writes only after set_dirty: the first call returns 0 and leaves the old text, while the
// second writes, clears the dirty flag and prints the flushing line.
TEST_F(XmlDataWrite, FlushWritesOnlyWhenDirty) {
    writer.contents = "new contents\n";
    EXPECT_EQ(writer.flush(), 0);
    EXPECT_EQ(read_text(path), "old contents\n");
    writer.set_dirty();
    EXPECT_EQ(writer.flush(), 0);
    EXPECT_FALSE(writer.is_dirty());
    EXPECT_EQ(read_text(path), "new contents\n");
    EXPECT_TRUE(capture.has(PRINT_LEVEL_INFO, "Flushing database: " + path + "\n"));
}

// write_contents returning -1 fails the save and the old file keeps its text; a missing folder
// fails when the file is created.
TEST_F(XmlDataWrite, FailedWriteKeepsTheOldFile) {
    writer.contents = "half";
    writer.write_result = -1;
    EXPECT_EQ(writer.write_file(), -1);
    EXPECT_EQ(read_text(path), "old contents\n");

    writer.set_path(dir.file("no-such-folder/store.xml"));
    EXPECT_EQ(writer.write_file(), -1);
    EXPECT_TRUE(
        capture.has(PRINT_LEVEL_ERROR, "Error creating config file " + dir.file("no-such-folder/store.xml") + "\n"));
}

TEST_F(XmlDataWrite, WriterKilledMidSaveLeavesTheOldFile) {
    writer.contents = std::string(100000, 'n');
    writer.die_midway = true;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        writer.write_file();
        _exit(0); // not reached: the writer kills itself
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFSIGNALED confirms the child died by the signal, not by reaching _exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read_text(path), "old contents\n");
}

TEST_F(XmlDataWrite, DeleteFileRemovesIt) {
    EXPECT_EQ(writer.delete_file(), 0);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    // A second delete finds nothing and returns -1.
    EXPECT_EQ(writer.delete_file(), -1);
}

} // namespace
