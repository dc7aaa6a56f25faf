/*
 * Implements tcXmlData's atomic writing and its table-driven expat reading. write_file hands
 * write_contents a tcAtomicFile, so the old file is replaced only when the new one is whole.
 * parse_file creates a parser, resets the level stack and lets xml_read_file feed the file in
 * chunks. expat calls back into start_element and end_element, which walk the subclass's state
 * table. External entities get sub-parsers that use the same object and level stack, and
 * xml_read_file saves and restores m_parser and m_current_file around each nested read, so
 * current_line() and current_file() follow the innermost file.
 */
#include "tcXmlData.h"

#include "os/tcPrint.h"
#include "tcAtomicFile.h"
#include "tcPath.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <expat.h>
#include <sys/stat.h>
#include <unistd.h>

tcXmlData::~tcXmlData() = default;

int tcXmlData::write_contents(FILE*) { return 0; }

// The log line comes before the empty-path check, so an empty path is still logged before the -1.
int tcXmlData::write_file() {
    os_print_tagged(PRINT_LEVEL_INFO, this, "Flushing database: %s\n", m_path.c_str());
    if (m_path.empty()) return -1;
    tcAtomicFile file(m_path);
    FILE* f = file.open();
    if (!f) {
        os_print_tagged(PRINT_LEVEL_ERROR, this, "Error creating config file %s\n", m_path.c_str());
        return -1;
    }
    const int result = write_contents(f);
    if (result != 0) {
        file.discard(); // the old file stays as it was
        return result;
    }
    if (file.commit() != 0) {
        os_print_tagged(PRINT_LEVEL_ERROR, this, "Error %s writing config file %s\n", strerror(errno), m_path.c_str());
        return -1;
    }
    return 0;
}

int tcXmlData::read_file() {
    os_print_tagged(PRINT_LEVEL_INFO, this, "Reading file: %s\n", m_path.c_str());
    // Cleared even when the path is empty, so a -1 for an empty path leaves the object empty and
    // on_loaded() is not called.
    on_clear();
    if (m_path.empty()) return -1;
    const int result = parse_file(m_path.c_str());
    if (result == -1)
        on_clear();
    else
        on_loaded();
    return result;
}

int tcXmlData::delete_file() { return unlink(m_path.c_str()); }

int tcXmlData::flush() {
    if (!m_dirty) return 0;
    // The flag is dropped before writing, so a failed write is not retried by a later flush()
    // unless set_dirty() is called again.
    m_dirty = false;
    return write_file();
}

FILE* tcXmlData::open_source(const char* path) {
    FILE* f = fopen(path, "rb");
    // errno is taken right after fopen, before fstat and fclose can change it.
    int err = errno;
    if (f) {
        // Devices, pipes and folders are never XML files: reading one could
        // block or never end.
        struct stat st {};
        if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
            // When fstat fails, st stays zeroed and S_ISDIR is false, so the message shows EINVAL;
            // a folder gives EISDIR.
            err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            fclose(f);
            f = nullptr;
        }
    }
    if (!f) os_print_tagged(PRINT_LEVEL_ERROR, this, "Error %s reading: %s", strerror(err), path);
    return f;
}

size_t tcXmlData::read_source(void* buffer, size_t length, FILE* file) { return fread(buffer, 1, length, file); }
bool tcXmlData::source_eof(FILE* file) { return feof(file) != 0; }
bool tcXmlData::source_error(FILE* file) { return ferror(file) != 0; }
void tcXmlData::close_source(FILE* file) { fclose(file); }

int tcXmlData::parse_file(const char* path) {
    // Entity paths are later joined to this folder, and it stays the same for nested entities.
    m_base_folder = path_folder(path_absolute(path));
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) {
        os_print_tagged(PRINT_LEVEL_ERROR, this, "Couldn't allocate memory for %s XML parser\n", path);
        return -1;
    }
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &tcXmlData::cb_start, &tcXmlData::cb_end);
    XML_SetExternalEntityRefHandler(parser, &tcXmlData::cb_external_entity);
    m_depth = 0;
    // Frame 0 holds the document state, whose table entry lists the accepted root elements; the
    // other frames are cleared so nothing from an earlier parse carries over.
    m_levels[0] = tsXmlLevel{XML_STATE_DOCUMENT, 0, nullptr};
    for (int i = 1; i < MAX_LEVELS; ++i) m_levels[i] = tsXmlLevel{};
    m_entity_nesting = 0;
    m_depth_exceeded = false;
    const int result = xml_read_file(parser, path);
    // xml_read_file has already restored the outer parser; clearing it makes current_line() give 0
    // once the parse is over.
    m_parser = nullptr;
    XML_ParserFree(parser);
    return result == 0 ? 0 : -1;
}

int tcXmlData::xml_read_file(XML_ParserStruct* parser, const char* path) {
    FILE* src = open_source(path);
    if (!src) {
        os_print_tagged(PRINT_LEVEL_ERROR, this, "Failed to open file: %s\n", path);
        os_print_tagged(PRINT_LEVEL_INFO, this, "Leaving file: %s - %s\n", path, "FAILURE");
        return -1;
    }
    // Saved because a sub-parser for an entity calls this method again from inside
    // XML_ParseBuffer.
    XML_ParserStruct* const outer = m_parser;
    const std::string outer_file = m_current_file;
    m_parser = parser;
    m_current_file = path;
    bool ok = false;
    for (;;) {
        void* buf = XML_GetBuffer(parser, READ_CHUNK);
        if (!buf) {
            os_print_tagged(PRINT_LEVEL_ERROR, this, "XML memory allocation error at line %d:%s of the xml file: %s\n",
                            static_cast<int>(XML_GetCurrentLineNumber(parser)),
                            XML_ErrorString(XML_GetErrorCode(parser)), path);
            break;
        }
        const size_t n = read_source(buf, READ_CHUNK, src);
        if (source_error(src)) {
            os_print_tagged(PRINT_LEVEL_ERROR, this, "XML file read error: %s\n", path);
            break;
        }
        // A short fread sets eof, and that buffer is passed as final so expat can report unclosed
        // elements. Example: a 2500-byte file is parsed as 1000, 1000 and a final 500.
        const bool at_end = source_eof(src);
        if (XML_ParseBuffer(parser, static_cast<int>(n), at_end) == XML_STATUS_ERROR) {
            const int line = static_cast<int>(XML_GetCurrentLineNumber(parser));
            const char* text = XML_ErrorString(XML_GetErrorCode(parser));
            os_print_tagged(PRINT_LEVEL_ERROR, this, "Parse error at line %d:%s of the xml file: %s\n", line,
                            text ? text : "", path);
            os_print("Parse error at line %d:%s of the xml file: %s\n", line, text ? text : "", path);
            break;
        }
        // Also when the too-deep element already ended inside this buffer,
        // so the result does not depend on where the buffers split.
        if (m_depth > MAX_LEVELS - 1 || m_depth_exceeded) {
            os_print_tagged(PRINT_LEVEL_ERROR, this, "XML nesting exceeded max depth at line %d of the xml file: %s\n",
                            static_cast<int>(XML_GetCurrentLineNumber(parser)), path);
            break;
        }
        if (at_end) {
            ok = true;
            break;
        }
    }
    close_source(src);
    m_parser = outer;
    m_current_file = outer_file;
    os_print_tagged(PRINT_LEVEL_INFO, this, "Leaving file: %s - %s\n", path, ok ? "SUCCESS" : "FAILURE");
    return ok ? 0 : -1;
}

void tcXmlData::reject_element() {
    tsXmlLevel& lev = level();
    lev.state = XML_STATE_REJECTED;
    lev.object = nullptr;
}

int tcXmlData::current_line() const { return m_parser ? static_cast<int>(XML_GetCurrentLineNumber(m_parser)) : 0; }
long tcXmlData::current_byte_offset() const {
    return m_parser ? static_cast<long>(XML_GetCurrentByteIndex(m_parser)) : -1;
}
int tcXmlData::current_byte_count() const { return m_parser ? XML_GetCurrentByteCount(m_parser) : 0; }

const tsXmlStateEntry* tcXmlData::find_state(int state) const {
    const tsXmlStateEntry* table = state_table();
    // A rejected frame finds no entry, so neither its children nor an end handler are looked up.
    if (!table || state == XML_STATE_REJECTED) return nullptr;
    for (const tsXmlStateEntry* e = table; e->state != -1; ++e)
        if (e->state == state) return e;
    return nullptr;
}

void tcXmlData::start_element(const char* name, const char** attrs) {
    // The depth grows even for elements that are not processed, so that the decrement in
    // end_element balances it. Example: at depth 10 the flag is set and nothing else happens, and
    // the end tag brings the depth back to 9.
    ++m_depth;
    if (m_depth >= MAX_LEVELS) m_depth_exceeded = true;
    if (m_depth >= MAX_LEVELS || !state_table()) return;
    tsXmlLevel& lev = m_levels[m_depth];
    const tsXmlElementEntry* child = nullptr;
    // An unknown or rejected parent has state -1, so child stays null and this frame is cleared to
    // -1 too, which skips every descendant.
    if (const tsXmlStateEntry* parent = find_state(m_levels[m_depth - 1].state)) {
        for (const tsXmlElementEntry* c = parent->children; c && c->name; ++c) {
            if (strcmp(c->name, name) == 0) {
                child = c;
                break;
            }
        }
    }
    if (!child) {
        lev = tsXmlLevel{};
        return;
    }
    lev.state = XML_STATE_KNOWN;
    lev.object = nullptr;
    if (child->start) (this->*child->start)(name, attrs);
    // The outer loop runs over the table and the inner one over expat's name/value pairs, so
    // handlers run in table order.
    for (const tsXmlAttrEntry* a = child->attrs; a && a->name; ++a) {
        for (const char** at = attrs; at && at[0]; at += 2) {
            // Checked before each pair, so a rejection by the start handler or by an attribute
            // handler stops the remaining attributes at once.
            if (lev.state == XML_STATE_REJECTED) return;
            if (strcmp(at[0], a->name) == 0 && a->handler) (this->*a->handler)(at[1], a->index);
        }
    }
}

void tcXmlData::end_element() {
    if (m_depth >= 1 && m_depth < MAX_LEVELS) {
        tsXmlLevel& lev = m_levels[m_depth];
        // The state is the one the start handler set, or XML_STATE_KNOWN when it set none.
        if (const tsXmlStateEntry* e = find_state(lev.state))
            if (e->end) (this->*e->end)();
        // Cleared so that the next element at this depth does not find stale state or a stale
        // object.
        lev = tsXmlLevel{};
    }
    --m_depth;
}

bool tcXmlData::entity_stays_home(const char* system_id) const {
    const std::string id(system_id);
    if (id.empty() || id[0] == '/' || id.find('\\') != std::string::npos) return false;
    // No step climbs out.
    size_t start = 0;
    // Steps are split at '/'; "<=" also checks the last step. Example: "a/../b" is refused at its
    // second step, and "a/.." at its last one.
    while (start <= id.size()) {
        const size_t end = std::min(id.find('/', start), id.size());
        if (id.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    // Nor does a link inside the folder.
    char folder[PATH_MAX];
    char target[PATH_MAX];
    // realpath resolves links, so a link that leads out of the folder is caught by the prefix test
    // below.
    if (!realpath(m_base_folder.c_str(), folder)) return false;
    if (!realpath(path_join(m_base_folder, id).c_str(), target)) return true; // missing: fails on open
    // The trailing '/' keeps a sibling folder from passing: "/s/skinX/f" does not start with
    // "/s/skin/".
    const std::string home = std::string(folder) + '/';
    return std::string(target).compare(0, home.size(), home) == 0;
}

int tcXmlData::read_entity(XML_ParserStruct* parser, const char* context, const char* system_id) {
    // expat's sub-parser inherits the parent's handlers and user data, so entity content reaches
    // this object's handlers at the current depth.
    XML_Parser sub = XML_ExternalEntityParserCreate(parser, context, nullptr);
    if (!sub) {
        os_print_tagged(PRINT_LEVEL_ERROR, this, "Couldn't allocate memory for XML parser\n");
        return XML_STATUS_ERROR;
    }
    // Joined to the base folder of the top file, not to the folder of an enclosing entity.
    const std::string path = path_join(m_base_folder, system_id);
    // Counted around the read so that a nested cb_external_entity call sees how deep it is.
    ++m_entity_nesting;
    xml_read_file(sub, path.c_str());
    --m_entity_nesting;
    XML_ParserFree(sub);
    return XML_STATUS_OK;
}

void tcXmlData::cb_start(void* user, const char* name, const char** attrs) {
    static_cast<tcXmlData*>(user)->start_element(name, attrs);
}

void tcXmlData::cb_end(void* user, const char*) { static_cast<tcXmlData*>(user)->end_element(); }

int tcXmlData::cb_external_entity(XML_ParserStruct* parser, const char* context, const char*, const char* system_id,
                                  const char*) {
    auto* self = static_cast<tcXmlData*>(XML_GetUserData(parser));
    // An entity without a system id is not read, and the parse goes on.
    if (!system_id) return XML_STATUS_OK;
    // An entity file that names itself (directly or through others) would
    // recurse without end.
    if (self->m_entity_nesting >= MAX_ENTITY_NESTING) {
        os_print_tagged(PRINT_LEVEL_ERROR, self, "XML external entities nested too deep at %s\n", system_id);
        // Returning an error from this handler makes expat abort the enclosing parse with an
        // error.
        return XML_STATUS_ERROR;
    }
    // A foreign file (a skin from elsewhere) may only pull in files of its
    // own folder, never local files from anywhere else.
    if (!self->entity_stays_home(system_id)) {
        os_print_tagged(PRINT_LEVEL_ERROR, self,
                        "XML external entity %s refused: only files beside %s may be included\n", system_id,
                        self->m_base_folder.c_str());
        return XML_STATUS_ERROR;
    }
    return self->read_entity(parser, context, system_id);
}
