/*
 * tcDevice keeps one device's settings as a "section:key" text map, loaded from and written back
 * to a file named after the device in the maps folder. Each setter updates its cached member and
 * the map, then rewrites the whole file. After delete_file, no further writes happen. tcDeviceList
 * scans the folder once, makes one tcDevice per usable file, and tracks the current device by
 * index. Files and the folder are narrowed to owner-only permissions.
 */
#include "locator/tcDevice.h"

#include "os/tcPrint.h"
#include "util/tcAtomicFile.h"
#include "util/tcPath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owner read and write only. FOLDER_MODE adds the search bit the owner needs for the folder.
constexpr mode_t FILE_MODE = 0600;
constexpr mode_t FOLDER_MODE = 0700;

// Leading decimal number of a stored text, signed or unsigned, taken modulo
// 2^32 ("-1" and "4294967295" are the same value); 0 when there is none.
uint32_t text_u32(const std::string& text) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    uint64_t v = 0;
    // Masking each step keeps v within 32 bits, so a long digit string wraps instead of
    // overflowing.
    for (; *p >= '0' && *p <= '9'; ++p) v = (v * 10 + static_cast<uint64_t>(*p - '0')) & 0xFFFFFFFFu;
    // With "-1", v is 1 and 2^32 - 1 = 4294967295 is returned. With "-0", the mask turns 2^32 back
    // into 0.
    return static_cast<uint32_t>(negative ? (0x100000000ull - v) & 0xFFFFFFFFu : v);
}

// Stored as a signed decimal, as the INI store writes integers.
std::string u32_text(uint32_t v) { return std::to_string(static_cast<int32_t>(v)); }

std::string value_of(const tcIniMap& m, const char* section, const char* key, const char* def) {
    // Keys take the same "section:key" form that put writes.
    const auto it = m.find(std::string(section) + ":" + key);
    return it == m.end() ? std::string(def) : it->second;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Narrows a file or folder we own to `mode` when it allows more.
void narrow_mode(const std::string& path, mode_t mode) {
    struct stat st {};
    // lstat does not follow a symbolic link, and anything owned by another user is left alone.
    if (lstat(path.c_str(), &st) != 0 || st.st_uid != geteuid()) return;
    // chmod runs only when bits outside mode are set. For example, 0644 & ~0600 = 0044 is nonzero,
    // so the file becomes 0600.
    if ((st.st_mode & 07777 & ~mode) != 0 && chmod(path.c_str(), mode) != 0)
        os_print_tagged(PRINT_LEVEL_ERROR, nullptr, "Cannot restrict %s to its owner (errno %d)\n", path.c_str(),
                        errno);
}

} // namespace

// ---- tcDevice -----------------------------------------------------------------

tcDevice::tcDevice(const std::string& maps_folder, const std::string& name) : m_name(name) {
    // An unusable name leaves m_path empty, so every later write returns -1.
    if (!file_name_ok(name)) {
        os_print_tagged(PRINT_LEVEL_ERROR, this, "Device name not usable as a file name: \"%s\"\n", name.c_str());
        return;
    }
    m_path = path_join(maps_folder, name + FILE_SUFFIX);
    // Without a file the map stays empty and each value below takes its default.
    if (path_is_file(m_path)) ini_xml_load(m_path, m_values);
    m_address = value_of(m_values, "Device", "IPAddr", DEFAULT_ADDRESS);
    m_ucrc = text_u32(value_of(m_values, "Access", "ucrc", "0"));
    m_uflg = text_u32(value_of(m_values, "Access", "uflg", "0"));
    // Any nonzero stored value counts as locked.
    m_ulck = text_u32(value_of(m_values, "Access", "ulck", "0")) != 0;
    m_rcrc = text_u32(value_of(m_values, "Access", "rcrc", "0"));
    m_rcrd = text_u32(value_of(m_values, "Access", "rcrd", "0"));
}

bool tcDevice::file_name_ok(const std::string& name) {
    // The name plus FILE_SUFFIX must fit in 255 bytes. A leading dot is refused, which excludes
    // hidden names as well as "." and "..".
    if (name.empty() || name[0] == '.' || name.size() > 255 - std::strlen(FILE_SUFFIX)) return false;
    for (const char c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

bool tcDevice::name_ok(const std::string& name) {
    // Stricter than file_name_ok: only letters, digits, space and underscore, up to NAME_CHARS
    // characters.
    if (name.empty() || name.size() > NAME_CHARS) return false;
    for (const char c : name)
        if (!(c == ' ' || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

std::string tcDevice::clean_name(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Output is cut at NAME_CHARS, and every other byte becomes '_', so "a-b" becomes "a_b"
        // and each byte of a multibyte character becomes its own '_'.
        if (out.size() == NAME_CHARS) break;
        const bool ok =
            c == ' ' || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        out += ok ? c : '_';
    }
    return out;
}

void tcDevice::put(const char* section, const char* key, const std::string& text) {
    m_values[std::string(section) + ":" + key] = text;
}

void tcDevice::put_u32(const char* section, const char* key, uint32_t value) { put(section, key, u32_text(value)); }

int tcDevice::write() {
    if (m_path.empty() || m_deleted) return -1;
    // Create the file owner-only before the first write; an atomic replace
    // keeps the mode of the file it replaces.
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, FILE_MODE);
    // If the open succeeded, an empty owner-only file now exists. Otherwise a file was already
    // there, or the open failed, and its mode is narrowed instead.
    if (fd >= 0)
        ::close(fd);
    else
        narrow_mode(m_path, FILE_MODE);
    const std::string text = ini_xml_format(m_values);
    // The whole map is rewritten on every call, not only the changed key.
    if (atomic_write_file(m_path, text.data(), text.size()) != 0) {
        os_print_tagged(PRINT_LEVEL_ERROR, this, "Error writing device file %s\n", m_path.c_str());
        return -1;
    }
    return 0;
}

int tcDevice::delete_file() {
    // The flag is set before unlinking, so writes stay blocked even when the unlink fails.
    m_deleted = true;
    if (m_path.empty()) return 0;
    // A file that is already gone counts as deleted.
    if (::unlink(m_path.c_str()) != 0 && errno != ENOENT) {
        os_print_tagged(PRINT_LEVEL_ERROR, this, "Cannot delete device file %s (errno %d)\n", m_path.c_str(), errno);
        return -1;
    }
    return 0;
}

int tcDevice::set_access(uint32_t ucrc, uint32_t uflg, bool ulck) {
    m_ucrc = ucrc;
    m_uflg = uflg;
    m_ulck = ulck;
    // Values are stored signed, so 0xFFFFFFFF is written as "-1", and text_u32 reads that back as
    // the same value.
    put_u32("Access", "ucrc", ucrc);
    put_u32("Access", "uflg", uflg);
    put_u32("Access", "ulck", ulck ? 1 : 0);
    return write();
}

int tcDevice::set_locked(bool ulck) {
    m_ulck = ulck;
    put_u32("Access", "ulck", ulck ? 1 : 0);
    return write();
}

int tcDevice::set_login(uint32_t rcrc) {
    m_rcrc = rcrc;
    put_u32("Access", "rcrc", rcrc);
    return write();
}

int tcDevice::set_address(const std::string& text) {
    m_address = text;
    put("Device", "IPAddr", text);
    return write();
}

// ---- tcDeviceList -------------------------------------------------------------

tcDeviceList::tcDeviceList(std::string maps_folder) : m_folder(std::move(maps_folder)) {
    // The folder is created when missing and narrowed to owner-only before it is scanned.
    path_make_folders(m_folder);
    narrow_mode(m_folder, FOLDER_MODE);
    DIR* dir = opendir(m_folder.c_str());
    if (!dir) return;
    while (const dirent* e = readdir(dir)) {
        const std::string file = e->d_name;
        // Names without the suffix are skipped, and so is a file named only by the suffix.
        if (!ends_with(file, tcDevice::FILE_SUFFIX) || file.size() == std::strlen(tcDevice::FILE_SUFFIX)) continue;
        const std::string path = path_join(m_folder, file);
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue; // plain files only
        const std::string name = file.substr(0, file.size() - std::strlen(tcDevice::FILE_SUFFIX));
        // Devices appear in the order readdir returns them. Names that file_name_ok refuses, such
        // as ones starting with a dot, are skipped.
        if (!tcDevice::file_name_ok(name)) continue;
        narrow_mode(path, FILE_MODE);
        m_devices.push_back(std::make_unique<tcDevice>(m_folder, name));
    }
    closedir(dir);
}

std::string tcDeviceList::name(int index) const {
    const tcDevice* d = device(index);
    return d ? d->name() : std::string();
}

std::string tcDeviceList::address(int index) const {
    const tcDevice* d = device(index);
    return d ? d->address() : std::string();
}

tcDevice* tcDeviceList::device(int index) const {
    // Out-of-range indexes give null, so name and address then return empty strings.
    return index >= 0 && index < count() ? m_devices[static_cast<size_t>(index)].get() : nullptr;
}

int tcDeviceList::index_of(const tcDevice* device) const {
    for (int i = 0; i < count(); ++i)
        if (m_devices[static_cast<size_t>(i)].get() == device) return i;
    return -1;
}

int tcDeviceList::select(const std::string& name) {
    // An unknown name clears the selection to -1.
    m_current = find_by_name(name);
    return m_current;
}

int tcDeviceList::find_by_name(const std::string& name) const {
    for (int i = 0; i < count(); ++i)
        if (m_devices[static_cast<size_t>(i)]->name() == name) return i;
    return -1;
}

int tcDeviceList::find_by_address(const std::string& address) const {
    for (int i = 0; i < count(); ++i)
        if (m_devices[static_cast<size_t>(i)]->address() == address) return i;
    return -1;
}

// The device is not added to the list; add must be called for that.
std::unique_ptr<tcDevice> tcDeviceList::create(const std::string& name) const {
    return std::make_unique<tcDevice>(m_folder, name);
}

int tcDeviceList::add(std::unique_ptr<tcDevice> device) {
    // Refuses null, a device without a usable file name, and a name already in the list.
    if (!device || !device->has_file_name() || find_by_name(device->name()) >= 0) return -1;
    // Rewriting its own address puts IPAddr in the map and writes the file, so an added device has
    // a file. The write's result is not checked.
    device->set_address(device->address());
    m_devices.push_back(std::move(device));
    return count() - 1;
}

int tcDeviceList::remove(tcDevice* device) {
    const int index = index_of(device);
    if (index < 0) return -1;
    // The entry is removed even when the file cannot be deleted. The list owns the device, so the
    // caller's pointer is freed by the erase.
    device->delete_file();
    m_devices.erase(m_devices.begin() + index);
    // The selection follows the shift. For example, removing index 1 while index 3 is current
    // makes the current index 2.
    if (m_current == index)
        m_current = -1;
    else if (m_current > index)
        --m_current;
    return 0;
}
