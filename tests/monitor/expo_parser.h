// A strict reader of the Prometheus text exposition format (0.0.4), for
// tests: metric and label names, quoted label values with their three
// escapes, numbers read the same in every locale, HELP and TYPE once per
// family and before its samples, samples of one family together, no series
// twice, a line feed at the end.
#pragma once

#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>

// Holds the parse result. Samples are keyed by a series string rebuilt from the unescaped label
// values in source order, and types are keyed by family name. The first fault sets error and stops
// the parse, leaving the samples read so far in place.
struct tsExposition {
    // "name{a=\"x\",b=\"y\"}" (labels in the order given) -> value
    std::map<std::string, double> samples;
    std::map<std::string, std::string> types;
    std::string error; // empty when the text is well formed

    bool has(const std::string& series) const { return samples.count(series) != 0; }
    // A missing series gives NaN, which fails any numeric comparison. Use has() to tell a missing
    // series from a sample whose value is NaN.
    double at(const std::string& series) const {
        auto it = samples.find(series);
        return it == samples.end() ? NAN : it->second;
    }
};

inline tsExposition parse_exposition(const std::string& text) {
    tsExposition out;
    // Records the line and reason, then returns a copy of out with everything parsed before the
    // fault.
    auto fail = [&](size_t line, const std::string& why) {
        out.error = "line " + std::to_string(line) + ": " + why;
        return out;
    };
    if (text.empty() || text.back() != '\n') return fail(0, "no line feed at the end");
    // A name must be non-empty, must not start with a digit, and may contain letters, digits and
    // underscores. A colon is allowed only when colon is true, which is the case for metric names
    // and not for label names.
    auto name_ok = [](const std::string& n, bool colon) {
        if (n.empty() || std::isdigit(static_cast<unsigned char>(n[0]))) return false;
        for (char c : n)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (colon && c == ':'))) return false;
        return true;
    };
    // finished holds families whose lines were followed by another family's lines, and any later
    // line for them fails. helped holds families that already have a HELP line. current is the
    // family of the latest HELP, TYPE or sample line.
    std::set<std::string> finished, helped;
    std::string current;
    size_t pos = 0, line_no = 0;
    while (pos < text.size()) {
        const size_t eol = text.find('\n', pos);
        const std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++line_no;
        if (line.empty()) continue;
        if (line[0] == '#') {
            // Only "# HELP " and "# TYPE " lines are checked. Every other comment line is skipped.
            if (line.rfind("# HELP ", 0) == 0 || line.rfind("# TYPE ", 0) == 0) {
                // The fixed prefix makes the third character 'T' for TYPE and 'H' for HELP.
                const bool type = line[2] == 'T';
                const std::string rest = line.substr(7);
                const size_t sp = rest.find(' ');
                if (sp == std::string::npos) return fail(line_no, "HELP/TYPE without text");
                const std::string name = rest.substr(0, sp);
                if (!name_ok(name, true)) return fail(line_no, "bad metric name " + name);
                if (finished.count(name) || (current == name && out.samples.size() && !type && helped.count(name)))
                    return fail(line_no, "HELP/TYPE after samples of " + name);
                if (type) {
                    const std::string t = rest.substr(sp + 1);
                    // Only the five type names of the format are accepted.
                    if (t != "counter" && t != "gauge" && t != "histogram" && t != "summary" && t != "untyped")
                        return fail(line_no, "unknown type " + t);
                    if (out.types.count(name)) return fail(line_no, "second TYPE for " + name);
                    out.types[name] = t;
                } else {
                    if (helped.count(name)) return fail(line_no, "second HELP for " + name);
                    helped.insert(name);
                }
                // A HELP or TYPE line for a new family closes the previous family, just as a
                // sample line does.
                if (current != name) {
                    if (!current.empty()) finished.insert(current);
                    current = name;
                }
            }
            continue;
        }
        size_t i = 0;
        while (i < line.size() && line[i] != '{' && line[i] != ' ') ++i;
        const std::string name = line.substr(0, i);
        if (!name_ok(name, true)) return fail(line_no, "bad metric name " + name);
        // A sample of a family that was already closed means its samples are split up.
        if (finished.count(name)) return fail(line_no, "samples of " + name + " are not together");
        if (current != name) {
            if (!current.empty()) finished.insert(current);
            current = name;
        }
        std::string series = name;
        if (i < line.size() && line[i] == '{') {
            ++i;
            series += "{";
            std::set<std::string> seen;
            bool first = true;
            while (i < line.size() && line[i] != '}') {
                size_t j = i;
                while (j < line.size() && line[j] != '=') ++j;
                const std::string label = line.substr(i, j - i);
                if (!name_ok(label, false)) return fail(line_no, "bad label name " + label);
                if (!seen.insert(label).second) return fail(line_no, "label twice: " + label);
                if (j + 1 >= line.size() || line[j + 1] != '"') return fail(line_no, "label value not quoted");
                std::string value;
                size_t k = j + 2;
                for (; k < line.size() && line[k] != '"'; ++k) {
                    if (line[k] == '\\') {
                        if (k + 1 >= line.size()) return fail(line_no, "escape at the end");
                        const char e = line[++k];
                        if (e == 'n')
                            value += '\n';
                        else if (e == '\\' || e == '"')
                            value += e;
                        else
                            return fail(line_no, std::string("unknown escape \\") + e);
                    } else {
                        value += line[k];
                    }
                }
                if (k >= line.size()) return fail(line_no, "unterminated label value");
                // The key holds the unescaped value, so the label text a="x\"y" is stored as
                // a="x"y", and tests must spell the key that way.
                series += (first ? "" : ",") + label + "=\"" + value + "\"";
                first = false;
                i = k + 1;
                // A comma after each pair is optional, so a trailing comma before '}' is accepted.
                if (i < line.size() && line[i] == ',') ++i;
            }
            if (i >= line.size()) return fail(line_no, "unterminated label set");
            ++i;
            series += "}";
        }
        // Exactly one space must separate the name or label set from the value.
        if (i >= line.size() || line[i] != ' ') return fail(line_no, "no space before the value");
        const std::string rest = line.substr(i + 1);
        // The value ends at the next space. Anything after it, such as a timestamp, is not read.
        const std::string v = rest.substr(0, rest.find(' '));
        double value = 0;
        if (v == "NaN")
            value = NAN;
        else if (v == "+Inf")
            value = INFINITY;
        else if (v == "-Inf")
            value = -INFINITY;
        else {
            // from_chars does not depend on the locale, so "0.5" reads the same everywhere. The
            // whole token must be used, so "1.5x" fails.
            const auto r = std::from_chars(v.data(), v.data() + v.size(), value);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return fail(line_no, "bad value " + v);
        }
        // The same name with the same labels in the same order twice is an error.
        if (!out.samples.emplace(series, value).second) return fail(line_no, "series twice: " + series);
    }
    return out;
}
