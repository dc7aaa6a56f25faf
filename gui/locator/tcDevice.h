// Known processors: one device record per processor, kept in a small device
// file (XML form of the INI store) named after the device plus ".cfg" in the
// maps folder, and the device list that loads them all and knows the current
// one. Qt-free.
//
// The device file holds the login password's check value, which the
// processor accepts as the password itself, so the maps folder is kept
// owner-only (0700) and every device file is created owner-only (0600);
// a wider mode found on an existing file is narrowed when it is loaded.
#pragma once

#include "util/tcIniStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tcDevice {
public:
    static constexpr size_t NAME_CHARS = 40;
    static constexpr const char* FILE_SUFFIX = ".cfg";
    static constexpr const char* DEFAULT_ADDRESS = "0.0.0.0";

    // Reads "<maps_folder>/<name>.cfg" (missing or unreadable: defaults).
    // A name that cannot be a plain file name (see file_name_ok) makes a
    // record without a file: it reads defaults and every write fails.
    tcDevice(const std::string& maps_folder, const std::string& name);
    tcDevice(const tcDevice&) = delete;
    tcDevice& operator=(const tcDevice&) = delete;

    // True when `name` is usable as a device file name inside the maps
    // folder: not empty, no '/', no control character, not starting with '.'.
    static bool file_name_ok(const std::string& name);
    // The edit dialog's rule: 1 to 40 characters from letters, digits,
    // blank and underscore.
    static bool name_ok(const std::string& name);
    // `text` made to follow name_ok(): other characters become '_', cut to
    // 40 characters; empty when nothing is left.
    static std::string clean_name(const std::string& text);

    const std::string& name() const { return m_name; }
    const std::string& address() const { return m_address; }
    const std::string& file_path() const { return m_path; }
    bool has_file_name() const { return !m_path.empty(); }
    uint32_t ucrc() const { return m_ucrc; }
    uint32_t uflg() const { return m_uflg; }
    uint32_t rcrc() const { return m_rcrc; }
    uint32_t rcrd() const { return m_rcrd; }
    bool ulck() const { return m_ulck; }

    // Setters: store the keys and write the file at once (atomically).
    // 0, or -1 when the file could not be written (the values are kept).
    int set_access(uint32_t ucrc, uint32_t uflg, bool ulck);
    int set_locked(bool ulck);
    int set_login(uint32_t rcrc);
    int set_address(const std::string& text);

    // The stored keys, as "section:name" -> text.
    const tcIniMap& values() const { return m_values; }

private:
    friend class tcDeviceList;
    void put(const char* section, const char* key, const std::string& text);
    void put_u32(const char* section, const char* key, uint32_t value);
    int write();
    // Deletes the file; later writes are refused. 0, or -1 when it is
    // still there.
    int delete_file();

    std::string m_name;
    std::string m_path; // empty: no usable file name
    std::string m_address = DEFAULT_ADDRESS;
    uint32_t m_ucrc = 0, m_uflg = 0, m_rcrc = 0, m_rcrd = 0;
    bool m_ulck = false;
    bool m_deleted = false;
    tcIniMap m_values;
};

class tcDeviceList {
public:
    // Makes the maps folder owner-only (creating it when missing) and loads
    // every plain file "*.cfg" in it, in the order the listing returns.
    // No device is current.
    explicit tcDeviceList(std::string maps_folder);
    tcDeviceList(const tcDeviceList&) = delete;
    tcDeviceList& operator=(const tcDeviceList&) = delete;

    const std::string& maps_folder() const { return m_folder; }
    int count() const { return static_cast<int>(m_devices.size()); }
    // Empty texts / null for an index out of range (and -1).
    std::string name(int index) const;
    std::string address(int index) const;
    tcDevice* device(int index) const;
    tcDevice* current() const { return device(m_current); }
    int current_index() const { return m_current; }
    int index_of(const tcDevice* device) const;

    // Makes the device with exactly `name` current and returns its index;
    // none has it: no device is current and -1.
    int select(const std::string& name);
    // First device whose name / address text equals the text exactly; -1.
    int find_by_name(const std::string& name) const;
    int find_by_address(const std::string& address) const;

    // A new record for `name` in this list's maps folder (not yet added).
    std::unique_ptr<tcDevice> create(const std::string& name) const;
    // Appends the device and writes its Device IPAddr. Returns its index,
    // or -1 (nothing added) when the record has no usable file name or a
    // device of that name is already in the list.
    int add(std::unique_ptr<tcDevice> device);
    // Takes the device out of the list and deletes its file. Removing the
    // current device leaves none current. 0, or -1 when it is not in the
    // list (a file that would not go away is reported, the record still
    // leaves the list).
    int remove(tcDevice* device);

private:
    std::string m_folder;
    std::vector<std::unique_ptr<tcDevice>> m_devices;
    int m_current = -1;
};
