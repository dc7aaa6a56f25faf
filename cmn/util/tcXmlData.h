// tcXmlData: a table-driven reader for XML files on top of expat, and the
// dirty flag / flush / write protocol of the objects that keep such a file.
//
// A subclass describes the document it accepts with constant tables:
//
//   state table    tsXmlStateEntry[]   one entry per state number, ended by
//                                       state -1; each lists the child
//                                       elements accepted in that state and
//                                       an optional end handler
//   element table  tsXmlElementEntry[] per state: element name, its attribute
//                                       table (may be null) and its start
//                                       handler; ended by a null name
//   attribute tbl  tsXmlAttrEntry[]    per element: attribute name, an index
//                                       passed to the handler, and the
//                                       handler; ended by a null name
//
// Reading keeps a stack of 10 level frames (depth 0 = the document, 1 = the
// root element, ... 9). For each start tag at depth d (1..9) the reader
// looks up the state of frame d-1 in the state table and the tag's name in
// that state's children (exact, case-sensitive). When found, frame d gets
// state 1 and no object, the start handler runs, and then the attributes are
// applied in the order of the attribute table (not of the document), each
// table entry calling its handler once per matching attribute, for as long
// as frame d's state is not -1. A start handler
//   - sets level().state to the state its children are looked up under
//     (XML_STATE_ATTRS_ONLY when the element takes no children), and
//     level().object to what it created (or the parent's object);
//   - rejects the element by calling reject_element() (state -1, no object):
//     its remaining attributes and all its content are then skipped.
// Unknown elements, and all content of rejected ones, are skipped silently.
// At the end tag the end handler of the frame's state runs (when the state
// has one) and the frame is cleared. Elements at depth 10 or more are not
// processed, and the read fails with a nesting message after the buffer in
// which that happened.
//
// External general entities (<!ENTITY name SYSTEM "file">) are read by
// expat sub-parsers from the file's own folder, through the same handlers
// and the same level stack.
//
// Diagnostics go through os_print_tagged() with PRINT_LEVEL_INFO or
// PRINT_LEVEL_ERROR and this object as the context.
//
// Declaring handlers in a subclass:
//
//   class tcMyReader : public tcXmlData {
//       void on_item(const char* name, const char** attrs);
//       void on_item_attr(const char* value, int index);
//       void on_list_end();
//       const tsXmlStateEntry* state_table() const override;
//   };
//   static const tsXmlAttrEntry item_attrs[] = {
//       {"x", 0, xml_attr_handler(&tcMyReader::on_item_attr)},
//       {"h", 1, xml_attr_handler(&tcMyReader::on_item_attr)},
//       {nullptr, 0, nullptr}};
//   static const tsXmlElementEntry list_children[] = {
//       {"item", item_attrs, xml_start_handler(&tcMyReader::on_item)},
//       {nullptr, nullptr, nullptr}};
//   ...
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct XML_ParserStruct; // expat's parser; the header stays free of expat.h

class tcXmlData;

// Handler types: member functions of a subclass, stored as members of the
// base. Use the xml_*_handler() helpers below to convert them.
using tfXmlStartHandler = void (tcXmlData::*)(const char* name, const char** attrs);
using tfXmlAttrHandler = void (tcXmlData::*)(const char* value, int index);
using tfXmlEndHandler = void (tcXmlData::*)();

struct tsXmlAttrEntry {
    const char* name; // null ends the table
    int index;        // handed to the handler
    tfXmlAttrHandler handler;
};

struct tsXmlElementEntry {
    const char* name;            // null ends the table
    const tsXmlAttrEntry* attrs; // may be null
    tfXmlStartHandler start;     // may be null: the element keeps state 1
};

struct tsXmlStateEntry {
    int state; // -1 ends the table
    const tsXmlElementEntry* children;
    tfXmlEndHandler end; // may be null
};

// One frame of the level stack.
struct tsXmlLevel {
    int state = -1;         // children are looked up under this state
    int aux = 0;            // free for the handlers
    void* object = nullptr; // what the element's handler created
};

// State numbers with a fixed meaning; neither has a state-table entry.
enum {
    XML_STATE_REJECTED = -1,
    XML_STATE_DOCUMENT = 0,
    XML_STATE_KNOWN = 1,      // a known element before its start handler ran
    XML_STATE_ATTRS_ONLY = 2, // an element whose content is only attributes
};

template <class D> constexpr tfXmlStartHandler xml_start_handler(void (D::*fn)(const char*, const char**)) {
    return static_cast<tfXmlStartHandler>(fn);
}
template <class D> constexpr tfXmlAttrHandler xml_attr_handler(void (D::*fn)(const char*, int)) {
    return static_cast<tfXmlAttrHandler>(fn);
}
template <class D> constexpr tfXmlEndHandler xml_end_handler(void (D::*fn)()) {
    return static_cast<tfXmlEndHandler>(fn);
}

class tcXmlData {
public:
    static constexpr int MAX_LEVELS = 10;      // frames for depths 0..9
    static constexpr size_t READ_CHUNK = 1000; // bytes handed to expat at a time
    static constexpr int MAX_ENTITY_NESTING = 8;

    tcXmlData() = default;
    explicit tcXmlData(std::string path) : m_path(std::move(path)) {}
    virtual ~tcXmlData();
    tcXmlData(const tcXmlData&) = delete;
    tcXmlData& operator=(const tcXmlData&) = delete;

    // Writes the whole content into `file`; returns 0 or -1. The base
    // writes nothing.
    virtual int write_contents(FILE* file);
    // Replaces the file at path() atomically with what write_contents
    // gives. Returns write_contents' result, or -1 when the path is empty,
    // the file cannot be created, write_contents fails (the old file then
    // stays) or the new file cannot be stored.
    virtual int write_file();
    // Parses the file at path(); 0 on success, -1 on failure. Calls
    // on_clear() before, and on_loaded() after success or on_clear() again
    // after failure.
    virtual int read_file();
    // unlink() of path(): 0 or -1.
    virtual int delete_file();
    // write_file() when dirty (the flag is cleared first); else 0.
    virtual int flush();

    // The source of a parse; a subclass may read from elsewhere. The base
    // opens regular files only.
    virtual FILE* open_source(const char* path);
    virtual size_t read_source(void* buffer, size_t length, FILE* file);
    virtual bool source_eof(FILE* file);
    virtual bool source_error(FILE* file);
    virtual void close_source(FILE* file);

    virtual void on_clear() {}
    virtual void on_loaded() {}
    // The subclass's state table, or null (then nothing is processed).
    virtual const tsXmlStateEntry* state_table() const = 0;
    // One complete parse of `path` with a fresh parser and level stack.
    virtual int parse_file(const char* path);

    // Feeds the file at `path` to `parser` in READ_CHUNK pieces; 0 or -1.
    // Also reads external entities (on a sub-parser).
    int xml_read_file(XML_ParserStruct* parser, const char* path);

    const std::string& path() const { return m_path; }
    void set_path(std::string path) { m_path = std::move(path); }
    bool is_dirty() const { return m_dirty; }
    void set_dirty(bool dirty = true) { m_dirty = dirty; }

    // For handlers (and helpers they call), valid during a parse.
    int depth() const { return m_depth; }
    // The frame of the element being handled (depth 1..9).
    tsXmlLevel& level() { return m_levels[clamp_level(m_depth)]; }
    // Frame `d` (0..9); out-of-range depths give the nearest frame.
    tsXmlLevel& level(int d) { return m_levels[clamp_level(d)]; }
    // The frame of the enclosing element.
    tsXmlLevel& parent_level() { return m_levels[clamp_level(m_depth - 1)]; }
    // Marks the current element rejected: it and its content are skipped.
    void reject_element();
    // Line of the parser that is running (main file or entity), or 0.
    int current_line() const;
    // The file that parser reads (empty outside a parse), and where the
    // event being handled lies in it: the byte offset of its first byte
    // (-1 outside a parse) and its length in bytes (a start tag whole, for
    // a start handler and the attribute handlers it leads to).
    const std::string& current_file() const { return m_current_file; }
    long current_byte_offset() const;
    int current_byte_count() const;
    // Absolute folder of the file being parsed.
    const std::string& base_folder() const { return m_base_folder; }

private:
    static int clamp_level(int d) { return d < 0 ? 0 : (d >= MAX_LEVELS ? MAX_LEVELS - 1 : d); }
    static void cb_start(void* user, const char* name, const char** attrs);
    static void cb_end(void* user, const char* name);
    static int cb_external_entity(XML_ParserStruct* parser, const char* context, const char* base,
                                  const char* system_id, const char* public_id);
    const tsXmlStateEntry* find_state(int state) const;
    void start_element(const char* name, const char** attrs);
    void end_element();
    // True when an external entity names a file inside the folder of the
    // file being read: relative, no ".." step, no link leading out.
    bool entity_stays_home(const char* system_id) const;
    int read_entity(XML_ParserStruct* parser, const char* context, const char* system_id);

    bool m_dirty = false;
    std::string m_path;
    int m_depth = 0;
    tsXmlLevel m_levels[MAX_LEVELS];
    XML_ParserStruct* m_parser = nullptr; // the parser now running
    std::string m_current_file;           // the file it reads
    std::string m_base_folder;
    int m_entity_nesting = 0;
    bool m_depth_exceeded = false;
};
