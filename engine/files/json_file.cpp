/*
 * Reads typed fields out of parsed JSON and turns every kind of bad data into a logged warning and
 * a fallback. The typed readers share one path: field finds the value or logs why it cannot, the
 * reader checks the type, and wrong_type reports a mismatch. Parsing and writing catch the
 * library's exceptions and report failure through the return value instead.
 */
#include "engine/files/json_file.h"

#include <cmath>
#include <exception>

#include "engine/core/log.h"
#include "engine/files/text_file.h"

namespace engine::json {
namespace {

using nlohmann::json;

// The field, or null after logging why there is none usable.
const json* field(const json& obj, std::string_view key, std::string_view context) {
    // Tested apart from a missing key so that the log names the real cause, a parent of the wrong
    // type.
    if (!obj.is_object()) {
        log_once(LogLevel::warning, std::string(context) + ": " + std::string(key) + " asked of a " +
                                        obj.type_name() + ", not an object");
        return nullptr;
    }
    auto it = obj.find(key);
    if (it == obj.end()) {
        log_once(LogLevel::warning, std::string(context) + ": " + std::string(key) + " is missing");
        return nullptr;
    }
    // A field that is present but null still gives a pointer here, so the caller reports it as a
    // wrong type and not as missing.
    return &*it;
}

void wrong_type(std::string_view context, std::string_view key, const json& v, const char* wanted) {
    // The text names the type and not the value, so log_once stays quiet when a wrong value keeps
    // changing.
    log_once(LogLevel::warning, std::string(context) + ": " + std::string(key) + " is a " + v.type_name() +
                                    ", expected " + wanted);
}

}  // namespace

std::optional<json> parse_text(std::string_view text, std::string* error) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::optional<json> parse_file(const std::filesystem::path& file, std::string* error) {
    std::optional<std::string> text = read_text_file(file);
    if (!text) {
        if (error) *error = "cannot read " + file.string();
        return std::nullopt;
    }
    // The reason is gathered locally so that the file name can be put in front of it.
    std::string why;
    auto value = parse_text(*text, &why);
    if (!value && error) *error = file.string() + ": " + why;
    return value;
}

double number(const json& obj, std::string_view key, double fallback, std::string_view context) {
    const json* v = field(obj, key, context);
    if (!v) return fallback;
    if (!v->is_number()) {
        wrong_type(context, key, *v, "a number");
        return fallback;
    }
    return v->get<double>();
}

long long integer(const json& obj, std::string_view key, long long fallback, std::string_view context) {
    const json* v = field(obj, key, context);
    if (!v) return fallback;
    if (v->is_number_integer()) {
        // The library counts unsigned values as integers too. 9223372036854775808 is one more than
        // long long can hold and would turn negative, so it is refused.
        if (v->is_number_unsigned() && v->get<unsigned long long>() > 9223372036854775807ull) {
            wrong_type(context, key, *v, "a whole number in range");
            return fallback;
        }
        return v->get<long long>();
    }
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // 3.0 gives 3, while 3.5 gives the fallback. The limit lies just under 2^53, below which a
        // double holds every whole number exactly, and it keeps the cast in range.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return static_cast<long long>(d);
    }
    wrong_type(context, key, *v, "a whole number");
    return fallback;
}

std::string string(const json& obj, std::string_view key, std::string fallback, std::string_view context) {
    const json* v = field(obj, key, context);
    if (!v) return fallback;
    if (!v->is_string()) {
        wrong_type(context, key, *v, "a string");
        return fallback;
    }
    return v->get<std::string>();
}

bool boolean(const json& obj, std::string_view key, bool fallback, std::string_view context) {
    const json* v = field(obj, key, context);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    wrong_type(context, key, *v, "true or false");
    return fallback;
}

// The pointer leads into obj, so it must not be used after obj is changed or destroyed.
const json* array(const json& obj, std::string_view key, std::string_view context) {
    const json* v = field(obj, key, context);
    if (!v) return nullptr;
    if (!v->is_array()) {
        wrong_type(context, key, *v, "an array");
        return nullptr;
    }
    return v;
}

const json* object(const json& obj, std::string_view key, std::string_view context) {
    const json* v = field(obj, key, context);
    if (!v) return nullptr;
    if (!v->is_object()) {
        wrong_type(context, key, *v, "an object");
        return nullptr;
    }
    return v;
}

bool write_file(const std::filesystem::path& file, const json& value, int indent) {
    std::string text;
    try {
        // The whole text is built before the file is touched, so a failure here leaves an existing
        // file as it was. The false argument keeps non-ASCII characters as they are and does not
        // escape them.
        text = value.dump(indent, ' ', false, json::error_handler_t::replace);
    } catch (const std::exception& e) {
        log_error("cannot write " + file.string() + ": " + e.what());
        return false;
    }
    text += '\n';
    return write_file_atomic(file, text);
}

}  // namespace engine::json
