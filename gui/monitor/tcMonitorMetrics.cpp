/*
 * Renders a list of statuses as Prometheus text exposition. metrics_text opens one scoped tcFamily
 * per metric; the family writes its HELP and TYPE lines into the shared output string when built,
 * then sample() appends one line per device and label set. Each scope ends before the next family
 * starts, so families never interleave. Every sample carries a device label from the status name,
 * escaped by metrics_label_escape, and every number goes through number() so the text does not
 * depend on the locale.
 */
#include "monitor/tcMonitorMetrics.h"

#include <charconv>
#include <cmath>

const char* const METRICS_CONTENT_TYPE = "text/plain; version=0.0.4; charset=utf-8";

namespace {

// std::to_chars writes the shortest text that reads back as the same double, independent of
// locale; NaN and the infinities use the spellings the text format expects.
std::string number(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

class tcFamily {
public:
    tcFamily(std::string& out, const char* name, const char* type, const char* help) : m_out(out), m_name(name) {
        out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
    }
    // labels: pairs of name and (unescaped) value after the device label.
    void sample(const tsMonitorStatus& s, double value,
                std::initializer_list<std::pair<const char*, std::string>> labels = {}) {
        m_out += m_name;
        // The device label always comes first, then the extra labels in the given order, e.g.
        // zp90_input_level_dbfs{device="FM 1",channel="left"} -12.5.
        m_out += "{device=\"" + metrics_label_escape(s.name) + "\"";
        for (const auto& l : labels)
            m_out += std::string(",") + l.first + "=\"" + metrics_label_escape(l.second) + "\"";
        m_out += "} " + number(value) + "\n";
    }

private:
    std::string& m_out;
    std::string m_name;
};

} // namespace

std::string metrics_label_escape(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        // Only backslash, double quote and line feed are escaped; a name such as FM "1" becomes FM
        // \"1\".
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string metrics_text(const std::vector<tsMonitorStatus>& statuses) {
    std::string out;
    // The reserve is only a size guess; the string grows past it when needed.
    out.reserve(1024 + statuses.size() * 2048);
    {
        tcFamily f(out, "zp90_up", "gauge", "1 while logged in to the processor with a live meter stream, else 0.");
        for (const auto& s : statuses) f.sample(s, s.up ? 1 : 0);
    }
    {
        tcFamily f(out, "zp90_link_state", "gauge",
                   "Link state: 0 idle, 1 connecting, 2 pending login, 3 online, 4 stalled, 5 offline, 6 login "
                   "rejected.");
        // The sample is the enum's numeric value, which matches the numbering given in the HELP
        // text.
        for (const auto& s : statuses) f.sample(s, static_cast<int>(s.link));
    }
    {
        tcFamily f(out, "zp90_preset_number", "gauge",
                   "Number (1 to 80) of the preset on air; 0 when the running settings match no stored preset.");
        for (const auto& s : statuses)
            if (s.preset_known) f.sample(s, s.preset_number + 1);
    }
    {
        tcFamily f(out, "zp90_preset_changed", "gauge", "1 when the running settings differ from the preset on air.");
        for (const auto& s : statuses)
            if (s.preset_known) f.sample(s, s.preset_changed ? 1 : 0);
    }
    static const char* const k_channels[2] = {"left", "right"};
    {
        tcFamily f(out, "zp90_input_level_dbfs", "gauge", "Input meter level in dBFS.");
        for (const auto& s : statuses)
            if (s.have_record)
                for (int ch = 0; ch < 2; ++ch) f.sample(s, s.input_dbfs[ch], {{"channel", k_channels[ch]}});
    }
    {
        tcFamily f(out, "zp90_output_level_dbfs", "gauge",
                   "Output meter level in dBFS: the transmitter (tx) and the digital (aes) output.");
        for (const auto& s : statuses)
            if (s.have_record)
                for (int ch = 0; ch < 2; ++ch) {
                    f.sample(s, s.tx_dbfs[ch], {{"output", "tx"}, {"channel", k_channels[ch]}});
                    f.sample(s, s.aes_dbfs[ch], {{"output", "aes"}, {"channel", k_channels[ch]}});
                }
    }
    {
        tcFamily f(out, "zp90_gain_reduction_db", "gauge",
                   "Gain reduction in dB: the total shown on the gain-reduction meter and each compressor band.");
        for (const auto& s : statuses)
            if (s.have_record) {
                f.sample(s, s.gr_total_db, {{"band", "total"}});
                // The five bands are labelled 1 to 5 and follow the total.
                for (int b = 0; b < 5; ++b) f.sample(s, s.gr_band_db[b], {{"band", std::to_string(b + 1)}});
            }
    }
    {
        tcFamily f(out, "zp90_temperature_celsius", "gauge", "Processor temperature in degrees Celsius.");
        for (const auto& s : statuses)
            if (s.have_record) f.sample(s, s.temperature_c);
    }
    {
        tcFamily f(out, "zp90_input_ok", "gauge", "1 when the input reports no failure, 0 when it has failed.");
        for (const auto& s : statuses) {
            if (!s.have_record) continue;
            const int ana = input_status_ok(s.ana_status), dig = input_status_ok(s.dig_status);
            // A negative result leaves out that input's sample; any other result is written as the
            // value.
            if (ana >= 0) f.sample(s, ana, {{"input", "analog"}});
            if (dig >= 0) f.sample(s, dig, {{"input", "digital"}});
        }
    }
    {
        tcFamily f(out, "zp90_alarm", "gauge", "1 while the alarm of this kind is active.");
        for (const auto& s : statuses)
            for (size_t k = 0; k < ALARM_KINDS; ++k)
                f.sample(s, s.alarms[k].active ? 1 : 0, {{"kind", alarm_key(static_cast<teAlarm>(k))}});
    }
    {
        tcFamily f(out, "zp90_meter_records_total", "counter", "Meter records received since the exporter started.");
        for (const auto& s : statuses) f.sample(s, static_cast<double>(s.records_total));
    }
    return out;
}
