// SPDX-License-Identifier: GPL-3.0-or-later
// Job files: the JSON text, the settings taken into a job and laid out again, the picture found
// by its hash.
#include "core/sheet/job.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/profiles/machine_profile.h"
#include "core/profiles/material_profile.h"
#include "core/profiles/post_file.h"
#include "core/settings/licence.h"
#include "core/settings/options.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "platform/codepage.h"
#include "platform/posix_file.h"
#include "platform/safe_file.h"

namespace ombrelo {

namespace {

// ---- SHA-256 (FIPS 180-4) ----

constexpr std::array<std::uint32_t, 64> RoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie from 1 to 31: with 0 the left shift would be by 32, the full width of the word, which
// the language leaves undefined. The calls below pass constants from 2 to 25.
std::uint32_t Rotate(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Folds one block of exactly 64 bytes into the running state h, in place. The state carries over
// from block to block, so blocks must come in the order of the message. Sums wrap modulo 2^32, as
// the algorithm wants, which is why the words are unsigned.
void Compress(std::array<std::uint32_t, 8>& h, const unsigned char* block) {
    std::array<std::uint32_t, 64> w{};
    for (int i = 0; i < 16; ++i) {
        // Words are read big-endian whatever the machine: the bytes 61 62 63 80 give 0x61626380.
        // Each byte is widened to 32 unsigned bits before its shift, since a plain byte would
        // become a signed int and 0x80 << 24 does not fit one.
        w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
               std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
    }
    // Each further word is made of words 2, 7, 15 and 16 places back, so the schedule has to be
    // filled upwards from the sixteen words of the block.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        // Both sums are taken from the old eight values before any of them moves. The moves then
        // run from k back to a, so each variable takes its neighbour's value before that neighbour
        // is overwritten.
        const std::uint32_t t1 = k + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) + RoundConstants[i] + w[i];
        const std::uint32_t t2 = (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The result is added to the state the block started from, not put in its place; this is what
    // chains one block to the next.
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

// ---- the JSON members ----

constexpr std::string_view Base64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A code page 932 text as a JSON string when it comes back the same through UTF-8, else its bytes.
Json BytesJson(std::string_view bytes) {
    // The trip back is compared byte by byte, so bytes that convert without an error but return as
    // others are caught too. A conversion that throws ends in the same base64 form.
    const std::string utf8 = Cp932ToUtf8(bytes);
    try {
        if (Utf8ToCp932(utf8) == bytes) return utf8;
    } catch (const Error&) {
    }
    // The object around the base64 tells it from a plain text that happens to look like base64;
    // BytesOf tells the two forms apart by the JSON type.
    Json object = Json::object();
    object["base64"] = Base64(bytes);
    return object;
}

// Never returns, so callers go on after a failed check as if the value were right, and BytesOf can
// end in it without a return. The member is named by its dotted path, such as "picture.width".
[[noreturn]] void Refuse(const std::string& fileName, std::string_view member, std::string_view wanted) {
    throw Error(Message::Tr("%1: not a job file: %2 must be %3", {fileName, member, wanted}));
}

// The reverse of BytesJson: a string goes back to code page 932, an object gives up its base64.
// Any other shape throws through Refuse, with the member's name in the message.
std::string BytesOf(const Json& value, const std::string& fileName, std::string_view member) {
    if (value.is_string()) {
        try {
            return Utf8ToCp932(value.get<std::string>());
        } catch (const Error&) {
            // A text edited by hand may hold characters the code page lacks. The conversion's own
            // error is replaced by one that names the file and the member.
            Refuse(fileName, member, "a text of code page 932");
        }
    }
    // contains comes before the index, because indexing a constant JSON object by a key it lacks
    // is undefined. Bad base64 falls through to the refusal below.
    if (value.is_object() && value.contains("base64") && value["base64"].is_string()) {
        if (auto bytes = FromBase64(value["base64"].get<std::string>())) return *bytes;
    }
    Refuse(fileName, member, "a text or {\"base64\": ...}");
}

// A missing member and a null are the same and give the fallback, while a value of another type is
// refused. key is what is looked up, member the longer name for the message.
std::string TextOf(const Json& object, std::string_view key, const std::string& fileName, std::string_view member,
                   std::string fallback = {}) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return fallback;
    if (!found->is_string()) Refuse(fileName, member, "a text");
    return found->get<std::string>();
}

// A missing or null number reads as 0. Negative numbers pass, so users of the value must allow for
// them, as LikelyJobPicture does with a byte count of 0 or less.
std::int64_t WholeOf(const Json& object, std::string_view key, const std::string& fileName, std::string_view member) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return 0;
    if (!found->is_number_integer() && !found->is_number_unsigned()) Refuse(fileName, member, "a whole number");
    // The parser holds large positive numbers as unsigned. One past the signed range, such as
    // 9223372036854775808, would turn negative in the conversion below, so it is refused here.
    if (found->is_number_unsigned() && found->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        Refuse(fileName, member, "a whole number");
    return found->get<std::int64_t>();
}

// Gives a reference, either into the given object or to a shared empty one, so that callers can
// look up members without asking whether the object was there. The empty one is static so the
// reference outlives the call; the other holds only as long as the given object.
const Json& ObjectOf(const Json& object, std::string_view key, const std::string& fileName) {
    static const Json empty = Json::object();
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return empty;
    if (!found->is_object()) Refuse(fileName, key, "an object");
    return *found;
}

// Lower case only: FindJobPicture compares the hash as text with what Sha256Hex writes, and
// upper-case digits would never be equal to it.
bool IsHex64(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// False also for folders and other things that are no regular file, and for a path that cannot be
// examined, as the error is dropped.
bool FileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(PathFromUtf8(path), ignored);
}

// No value covers a file that is absent, cannot be opened, is no regular file or is larger than
// the limit; callers do not learn which. A file of exactly the limit is still read.
std::optional<std::string> ReadIfPresent(const std::string& path, std::size_t limit) {
    if (!FileExists(path)) return std::nullopt;
    OpenedFile opened = OpenForReading(path);
    // The kind is asked again of the opened file, since what the path names may have changed after
    // the look above.
    if (opened.error != 0 || opened.kind != FileKind::Regular) return std::nullopt;
    if (opened.size < 0 || static_cast<std::size_t>(opened.size) > limit) return std::nullopt;
    return ReadWhole(opened.file.Get(), path, opened.size);
}

std::string SettingsFolderOf(const std::string& settingsPath) { return FolderOf(settingsPath); }

// The place has to be relative: the path operator / drops the folder when its right side is
// absolute. ParseJob and LayOutJob put places through IsJobFilePlace first.
std::string Joined(const std::string& folder, std::string_view place) {
    return Utf8Of(PathFromUtf8(folder) / PathFromUtf8(place));
}

// These two live in the fragment folder and not beside the settings, which DifferingLocalFiles
// needs to know. The names must stay the same as those TakeSettings collects.
bool IsFragmentPlace(std::string_view place) { return place == "start.nct" || place == "stop.nct"; }

// A file of the folder a job is laid out in: a scratch copy, so written plainly, without the safe
// writer's flush to the disk (the folder goes with the run).
void WriteScratchFile(const std::string& path, std::string_view bytes) {
    // Binary, so that line ends and code page 932 bytes reach the disk unaltered on Windows as
    // well.
    std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, because the last buffered bytes are written only then and a full
    // disk may show no earlier. A failed opening is also caught by that one test.
    out.close();
    if (!out) throw Error(Message::Tr("%1: cannot be written", {path}));
}

// Profile files of a few pages; a fragment of set-up code the same.
constexpr std::size_t MaxCopiedFileBytes = std::size_t{16} << 20;

}  // namespace

// Makes a new folder of its own under the system's temporary one, trying up to 100 random names,
// or throws.
ScratchFolder::ScratchFolder() {
    std::random_device seed;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    for (int attempt = 0; path_.empty(); ++attempt) {
        // Tested at the top of the loop, so it catches a failed look for the temporary folder in
        // the first round and, in later rounds, a failed creation in the round before.
        if (error || attempt == 100) throw Error(Message::Tr("no temporary folder could be made"));
        // A name taken already makes no folder and no error: the next seed is tried.
        const std::filesystem::path candidate = base / ("ombrelo-job-" + std::to_string(seed()));
        // True only when this call made the folder. A folder that was there before is therefore
        // never taken over, which matters because the destructor deletes everything in it.
        if (std::filesystem::create_directory(candidate, error)) path_ = Utf8Of(candidate);
    }
}

// Paths under Path() are gone once the object is. The error is dropped, as a destructor must not
// throw; what could not be removed stays on the disk.
ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(PathFromUtf8(path_), ignored);
}

std::string ScratchFolder::Path() const { return path_; }

// The place is compared exactly, upper and lower case apart, and the first match wins. The pointer
// goes into files, so it holds only until that list is changed; null means no such place.
const JobFile* Job::File(std::string_view place) const {
    for (const JobFile& file : files) {
        if (file.place == place) return &file;
    }
    return nullptr;
}

// Whole 64-byte blocks are hashed where they lie, and only the rest is copied to be padded. The
// result is 64 lower-case hex digits, the form IsHex64 accepts.
std::string Sha256Hex(std::string_view bytes) {
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t i = 0; i < whole; i += 64) Compress(h, data + i);
    unsigned char tail[128] = {};
    const std::size_t rest = bytes.size() - whole;
    // An empty view may have a null pointer, which memcpy must not be given even for zero bytes.
    if (rest > 0) std::memcpy(tail, data + whole, rest);
    tail[rest] = 0x80;
    // The padding needs 9 bytes: the 0x80 and an eight-byte length. A rest of 55 makes 64 and fits
    // one block; a rest of 56 makes 65 and takes two, with zeros between from the cleared array.
    const std::size_t tailSize = rest + 9 <= 64 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    // The length in bits goes big-endian into the last eight bytes. Three bytes are 24 bits, so
    // the last byte is 0x18 and the seven before it are 0.
    for (int i = 0; i < 8; ++i) tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t i = 0; i < tailSize; i += 64) Compress(h, tail + i);
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint32_t word : h) {
        // The highest four bits come first, so a word reads as its usual hex number with its
        // leading zeros kept.
        for (int shift = 28; shift >= 0; shift -= 4) hex.push_back(digits[(word >> shift) & 0xF]);
    }
    return hex;
}

// Reads the whole file into memory before hashing. A file that cannot be opened or is not regular
// throws, so no hash is ever returned for it; FindJobPicture turns that into "no match".
std::string FileSha256(const std::string& path) {
    OpenedFile opened = OpenForReading(path);
    if (opened.error != 0) throw Error(path + ": " + SystemReason(opened.error));
    if (opened.kind != FileKind::Regular) throw Error(path + ": " + NotRegularFileReason());
    return Sha256Hex(ReadWhole(opened.file.Get(), path, opened.size));
}

// Each three bytes become four digits of six bits, and a short last group is filled up with "=".
// The bytes 4D 61 make v = 0x4D6100, which gives 19, 22, 4 and one padding: "TWE=".
std::string Base64(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Through unsigned char, because a char from 0x80 up may be negative and its sign bits
        // would spill over the whole group.
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        text.push_back(Base64Digits[(v >> 18) & 63]);
        text.push_back(Base64Digits[(v >> 12) & 63]);
        text.push_back(i + 1 < bytes.size() ? Base64Digits[(v >> 6) & 63] : '=');
        text.push_back(i + 2 < bytes.size() ? Base64Digits[v & 63] : '=');
    }
    return text;
}

// Strict, so that any bytes have just one accepted text, the one Base64 writes: white space,
// missing padding and digits outside the alphabet give no value. An empty text is valid and gives
// empty bytes, so callers must tell that from no value.
std::optional<std::string> FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t v = 0;
        int padding = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            if (c == '=') {
                // Padding only at the very end, in the last one or two places.
                if (i + 4 != text.size() || j < 2) return std::nullopt;
                ++padding;
                // The padding still takes up its six bits, so the bytes stand at the same places
                // in v whether the group is full or not.
                v <<= 6;
                continue;
            }
            // A digit after a padding sign, as in "TW=E".
            if (padding > 0) return std::nullopt;
            const std::size_t digit = Base64Digits.find(c);
            if (digit == std::string_view::npos) return std::nullopt;
            v = v << 6 | static_cast<std::uint32_t>(digit);
        }
        // "TWE=" gives v = 0x4D6100 with one padding: 4D and 61 are kept and the low byte is 0.
        // "TWF=" would give the same two bytes but v = 0x4D6140, and is refused by the test below.
        bytes.push_back(static_cast<char>(v >> 16));
        if (padding < 2) bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
        if (padding < 1) bytes.push_back(static_cast<char>(v & 0xFF));
        // The unused bits of a padded group are zero in the one true spelling.
        if ((padding == 1 && (v & 0xFF) != 0) || (padding == 2 && (v & 0xFFFF) != 0)) return std::nullopt;
    }
    return bytes;
}

// Accepts one name, or two with a single slash between, in at most 255 bytes: "start.nct" and
// "machines/a.ini" pass, while "a/b/c", "/a", "a//b" and "../a" do not. The ban on a leading dot
// also takes out "." and "..", and the one on ":" drive letters.
bool IsJobFilePlace(std::string_view place) {
    if (place.empty() || place.size() > 255) return false;
    int names = 0;
    std::size_t start = 0;
    // Runs for start equal to the size as well, so that "a/" is seen to end in an empty name and
    // is refused. Without a last slash, start ends one past the size and the loop stops.
    while (start <= place.size()) {
        const std::size_t slash = std::min(place.find('/', start), place.size());
        const std::string_view name = place.substr(start, slash - start);
        if (name.empty() || name.front() == '.' || ++names > 2) return false;
        for (char c : name) {
            // Compared as unsigned, since the bytes of UTF-8 letters beyond ASCII could be
            // negative as char and would count as control characters.
            if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':' || c == 0x7F) return false;
        }
        start = slash + 1;
    }
    return true;
}

// Options that belong to the window and not to the work; TakeSettings leaves them out when it
// takes a section by its keys.
bool IsWindowOptionKey(std::string_view key) {
    for (std::string_view windowKey : {"Language", "Preview", "PreviewSize", "PreviewMaximized", "PreviewSplit", "OutputFolder", "FitView"}) {
        if (ProfileNamesEqual(key, windowKey)) return true;
    }
    return false;
}

// Lays the job over the document it was read from, so members this version does not know survive a
// reading and writing again. A job from a newer schema throws before anything is built.
std::string JobText(const Job& job) {
    if (job.Newer()) throw Error(Message::Tr("a job of a newer version is not written over"));
    Json document = job.document.is_object() ? job.document : Json::object();
    document["format"] = JobFormatName;
    document["schema"] = JobSchema;
    document["program"] = "ombrelo " + std::string(ProgramVersion);

    // Starts from the old object for the same reason: unknown members inside the picture stay, and
    // those known here are overwritten. The conditions below are done alike.
    Json picture = document.contains("picture") && document["picture"].is_object() ? document["picture"] : Json::object();
    picture["path"] = job.picture.path;
    picture["absolute"] = job.picture.absolute;
    picture["given"] = job.picture.given;
    picture["width"] = job.picture.width;
    picture["height"] = job.picture.height;
    picture["bytes"] = job.picture.bytes;
    picture["sha256"] = job.picture.sha256;
    // Without the erase, a picture embedded in the document read before would come back although
    // the job no longer holds it.
    if (job.picture.embedded) picture["embedded"] = Base64(*job.picture.embedded);
    else picture.erase("embedded");
    document["picture"] = picture;

    Json conditions = document.contains("conditions") && document["conditions"].is_object() ? document["conditions"] : Json::object();
    const JobConditions& c = job.conditions;
    conditions["width"] = BytesJson(c.width);
    conditions["height"] = BytesJson(c.height);
    conditions["centerX"] = BytesJson(c.centerX);
    conditions["centerY"] = BytesJson(c.centerY);
    conditions["pitch"] = BytesJson(c.pitch);
    conditions["honeycomb"] = c.honeycomb;
    Json dies = Json::array();
    for (const DieEntry& die : c.dies) dies.push_back(BytesJson(die));
    conditions["dies"] = dies;
    document["conditions"] = conditions;

    // Built from nothing, unlike the picture and the conditions, so sections and keys dropped from
    // the job do not linger from the old document. The files are done the same way.
    Json settings = Json::object();
    for (const JobSection& section : job.sections) {
        // A list keeps the order of lines and the same line twice, which an object cannot.
        // ParseJob takes the JSON type, list or object, as the sign for asLines.
        if (section.asLines) {
            Json lines = Json::array();
            for (const std::string& line : section.lines) lines.push_back(BytesJson(line));
            settings[Cp932ToUtf8(section.name)] = lines;
        } else {
            Json keys = Json::object();
            for (const auto& [key, value] : section.keys) keys[Cp932ToUtf8(key)] = BytesJson(value);
            settings[Cp932ToUtf8(section.name)] = keys;
        }
    }
    document["settings"] = settings;

    Json files = Json::object();
    for (const JobFile& file : job.files) files[file.place] = BytesJson(file.bytes);
    document["files"] = files;
    // Strings that are not valid UTF-8, such as a path given oddly, get replacement characters
    // where the library would otherwise throw.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Checks each member it takes and throws at the first that does not fit, so a caller gets a whole
// job or none. The format is tested first, so that other JSON files are refused for what they are
// and not for some detail.
Job ParseJob(std::string_view text, const std::string& fileName) {
    // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
    // turns into the program's own error.
    Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) throw Error(Message::Tr("%1: not a job file: no JSON", {fileName}));
    if (!document.is_object()) Refuse(fileName, "the document", "an object");
    if (TextOf(document, "format", fileName, "format") != JobFormatName) Refuse(fileName, "format", "\"ombrelo-job\"");
    Job job;
    const auto schema = document.find("schema");
    // The range is checked before the number is narrowed to int below. The order of the tests
    // matters: the number may only be read once it is known to be there and to be whole.
    if (schema == document.end() || !schema->is_number_integer() || schema->get<std::int64_t>() < 1 ||
        schema->get<std::int64_t>() > 1000000)
        Refuse(fileName, "schema", "a whole number from 1");
    job.schema = static_cast<int>(schema->get<std::int64_t>());
    // A newer job is still read as far as it is understood, with a warning. Its schema stays in
    // the job, and by it JobText later refuses to write.
    if (job.Newer()) {
        job.warnings.push_back(Message::Tr("%1 was written by a newer version (schema %2): what this version does not know "
                                           "is left out, and the job is not written over",
                                           {fileName, std::to_string(job.schema)}));
    }
    job.program = TextOf(document, "program", fileName, "program");

    const Json& picture = ObjectOf(document, "picture", fileName);
    job.picture.path = TextOf(picture, "path", fileName, "picture.path");
    job.picture.absolute = TextOf(picture, "absolute", fileName, "picture.absolute");
    job.picture.given = TextOf(picture, "given", fileName, "picture.given");
    job.picture.width = WholeOf(picture, "width", fileName, "picture.width");
    job.picture.height = WholeOf(picture, "height", fileName, "picture.height");
    job.picture.bytes = WholeOf(picture, "bytes", fileName, "picture.bytes");
    job.picture.sha256 = TextOf(picture, "sha256", fileName, "picture.sha256");
    // An empty hash is allowed and means unknown; FindJobPicture then accepts a regular file at a
    // recorded path without comparing its bytes.
    if (!job.picture.sha256.empty() && !IsHex64(job.picture.sha256)) Refuse(fileName, "picture.sha256", "64 hex digits");
    if (picture.contains("embedded") && !picture["embedded"].is_null()) {
        if (!picture["embedded"].is_string()) Refuse(fileName, "picture.embedded", "base64");
        job.picture.embedded = FromBase64(picture["embedded"].get<std::string>());
        if (!job.picture.embedded) Refuse(fileName, "picture.embedded", "base64");
    }

    const Json& conditions = ObjectOf(document, "conditions", fileName);
    JobConditions& c = job.conditions;
    // A missing or null member leaves the slot at the value JobConditions starts with.
    auto field = [&](std::string_view key, std::string& slot) {
        const auto found = conditions.find(key);
        if (found != conditions.end() && !found->is_null()) slot = BytesOf(*found, fileName, "conditions." + std::string(key));
    };
    field("width", c.width);
    field("height", c.height);
    field("centerX", c.centerX);
    field("centerY", c.centerY);
    field("pitch", c.pitch);
    if (conditions.contains("honeycomb")) {
        // Unlike the texts above, a null is refused here, as is one for the list of dies.
        if (!conditions["honeycomb"].is_boolean()) Refuse(fileName, "conditions.honeycomb", "true or false");
        c.honeycomb = conditions["honeycomb"].get<bool>();
    }
    if (conditions.contains("dies")) {
        if (!conditions["dies"].is_array()) Refuse(fileName, "conditions.dies", "a list");
        for (const Json& die : conditions["dies"]) {
            DieEntry entry = BytesOf(die, fileName, "conditions.dies");
            // LayOutJob writes each die as one line of the settings file, so a line break would
            // turn one entry into two.
            if (entry.find_first_of("\r\n") != std::string::npos) Refuse(fileName, "conditions.dies", "one line each");
            c.dies.push_back(std::move(entry));
        }
    }

    const Json& settings = ObjectOf(document, "settings", fileName);
    for (auto member = settings.begin(); member != settings.end(); ++member) {
        JobSection section;
        // The name is wrapped as a JSON value so that BytesOf brings it to code page 932 with the
        // same checks as any text.
        section.name = BytesOf(Json(member.key()), fileName, "settings");
        // LayOutJob writes the name as "[name]" on a line of its own. A bracket, a line break or
        // an equals sign in it would make that line read as something else.
        const bool nameFits = !section.name.empty() && section.name.find_first_of("[]\r\n=") == std::string::npos;
        if (!nameFits) Refuse(fileName, "settings", "sections with names that fit a settings file");
        const std::string where = "settings." + member.key();
        // Shared by both shapes of a section: a line break would let one entry bring further
        // lines, even a header, into the settings file.
        auto fitsLine = [&](std::string_view line) {
            if (line.find_first_of("\r\n") != std::string_view::npos || line.find('\0') != std::string_view::npos)
                Refuse(fileName, where, "lines without a line break");
        };
        if (member->is_array()) {
            section.asLines = true;
            for (const Json& line : *member) {
                std::string bytes = BytesOf(line, fileName, where);
                fitsLine(bytes);
                // A line that would read as a header would end the section.
                if (!bytes.empty() && bytes.front() == '[' && bytes.find('=') == std::string::npos) Refuse(fileName, where, "no header lines");
                section.lines.push_back(std::move(bytes));
            }
        } else if (member->is_object()) {
            for (auto key = member->begin(); key != member->end(); ++key) {
                std::string name = BytesOf(Json(key.key()), fileName, where);
                std::string value = BytesOf(*key, fileName, where + "." + key.key());
                fitsLine(name);
                fitsLine(value);
                // A key "a=b" with the value "c" would be laid out as "a=b=c", where the border
                // between key and value is lost. The value itself may hold equals signs.
                if (name.empty() || name.find('=') != std::string::npos) Refuse(fileName, where, "keys without \"=\"");
                section.keys.emplace_back(std::move(name), std::move(value));
            }
        } else {
            Refuse(fileName, where, "an object or a list");
        }
        job.sections.push_back(std::move(section));
    }

    const Json& files = ObjectOf(document, "files", fileName);
    for (auto member = files.begin(); member != files.end(); ++member) {
        // Checked before the file is taken in, because LayOutJob later uses the place as a path to
        // write to.
        if (!IsJobFilePlace(member.key())) Refuse(fileName, "files", "places inside a settings folder (\"machines/NAME.ini\")");
        job.files.push_back({member.key(), BytesOf(*member, fileName, "files." + member.key())});
    }
    // Must come last: picture, conditions, settings and files above are references into the
    // document. It is kept so that JobText can write back what was not understood.
    job.document = std::move(document);
    return job;
}

// Kind and size are asked of the opened file before its content is read, so an oversized file is
// refused without being loaded. A folder gets its own message.
Job ReadJobFile(const std::string& path) {
    OpenedFile opened = OpenForReading(path);
    if (opened.error != 0) throw Error(path + ": " + SystemReason(opened.error));
    if (opened.kind == FileKind::Folder) throw Error(path + ": " + FolderNotFileReason());
    if (opened.kind != FileKind::Regular) throw Error(path + ": " + NotRegularFileReason());
    if (opened.size < 0 || static_cast<std::size_t>(opened.size) > MaxJobFileBytes)
        throw Error(Message::Tr("%1: not a job file: larger than %2 bytes", {path, std::to_string(MaxJobFileBytes)}));
    return ParseJob(ReadWhole(opened.file.Get(), path, opened.size), path);
}

void WriteJobFile(const std::string& path, const Job& job) {
    // The text is made first: when JobText throws, as for a newer job, the file at path has not
    // been touched.
    const std::string text = JobText(job);
    CheckFreeSpace(path, static_cast<long long>(text.size()));
    WriteFileReplacing(path, text);
}

// Replaces the job's sections and files by those in use now and leaves its picture and conditions
// alone. Profiles that cannot be read are left out without an error.
void TakeSettings(Job& job, const ProfileFile& settings, const std::string& profileFolder, const std::string& fragmentFolder) {
    job.sections.clear();
    job.files.clear();
    for (const std::string& name : settings.ReadSectionNames()) {
        // The window's state is no part of a job, and the dies are held in the conditions, from
        // which LayOutJob writes them.
        if (ProfileNamesEqual(name, "WINDOW") || ProfileNamesEqual(name, "DIE")) continue;
        JobSection section;
        section.name = name;
        const std::vector<std::string> lines = settings.ReadSectionLines(name);
        const std::vector<std::string> keys = settings.ReadSection(name);
        // The lines "A=1" and "B" count 1 of 2, so that section is kept as lines; with "A=1" and
        // "B=2" all counts are 2 and it is kept as keys.
        const std::size_t keyLines = static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find('=') != std::string::npos; }));
        // A section of entries (a line without "=", or a key twice) keeps its lines.
        section.asLines = keyLines != lines.size() || keys.size() != lines.size();
        if (section.asLines) {
            section.lines = lines;
        } else {
            for (const std::string& key : keys) {
                if (ProfileNamesEqual(name, OptionSection) && IsWindowOptionKey(key)) continue;
                // The pitch is held in the conditions; a second copy here could disagree with it.
                if (ProfileNamesEqual(name, "DATA") && ProfileNamesEqual(key, "Pitch")) continue;
                section.keys.emplace_back(key, settings.ReadString(name, key, ""));
            }
        }
        job.sections.push_back(std::move(section));
    }
    const std::string& folder = profileFolder;
    const std::string machine = settings.ReadString(OptionSection, MachineKey, "");
    // The name becomes part of a file's path, so it is tested first; an unset key reads as empty
    // text.
    if (IsMachineName(machine)) {
        const std::string place = std::string(MachinesFolderName) + "/" + machine + std::string(MachineProfileExtension);
        if (auto bytes = ReadIfPresent(Joined(folder, place), MaxCopiedFileBytes)) job.files.push_back({place, std::move(*bytes)});
    }
    const std::string material = settings.ReadString(OptionSection, MaterialProfileKey, "");
    // A material given as a path is not copied: it has no place under the materials folder to be
    // laid out at.
    if (IsMachineName(material) && !IsMaterialPath(material)) {
        const std::string place = std::string(MaterialsFolderName) + "/" + material + std::string(MaterialProfileExtension);
        if (auto bytes = ReadIfPresent(Joined(folder, place), MaxCopiedFileBytes)) job.files.push_back({place, std::move(*bytes)});
    }
    const std::string post = settings.ReadString(OptionSection, PostKey, "");
    if (IsPostName(post)) {
        const std::string place = std::string(PostFolderName) + "/" + post + std::string(PostFileExtension);
        if (auto bytes = ReadIfPresent(Joined(folder, place), MaxPostFileBytes)) job.files.push_back({place, std::move(*bytes)});
    }
    // Stored without a folder in the place, which is how IsFragmentPlace knows them again.
    for (std::string_view fragment : {"start.nct", "stop.nct"}) {
        if (auto bytes = ReadIfPresent(Joined(fragmentFolder, fragment), MaxCopiedFileBytes))
            job.files.push_back({std::string(fragment), std::move(*bytes)});
    }
}

// Turns the job back into a folder with a settings file and the files it names, and returns the
// path of the settings file. Pitch and dies come from the conditions, whatever the sections say.
// Expects names and values free of line breaks, as ParseJob checks, since they are written as they
// are.
std::string LayOutJob(const Job& job, const std::string& folder) {
    std::error_code error;
    // The result goes unused because it is false for a folder already there, which is no failure;
    // the error code alone decides.
    std::filesystem::create_directories(PathFromUtf8(folder), error);
    if (error) throw Error(folder + ": " + error.message());
    std::string text;
    bool dataWritten = false;
    // Called straight after a [DATA] header, so the pitch is the first key of that section. The
    // flag records that it was written, for a job without such a section.
    auto dataKeys = [&] {
        text += "Pitch=" + job.conditions.pitch + "\n";
        dataWritten = true;
    };
    for (const JobSection& section : job.sections) {
        if (ProfileNamesEqual(section.name, "DIE") || ProfileNamesEqual(section.name, "WINDOW")) continue;
        text += "[" + section.name + "]\n";
        if (ProfileNamesEqual(section.name, "DATA")) dataKeys();
        if (section.asLines) {
            for (const std::string& line : section.lines) text += line + "\n";
        } else {
            for (const auto& [key, value] : section.keys) {
                // Written by dataKeys already; a second line would give the key two values.
                if (ProfileNamesEqual(section.name, "DATA") && ProfileNamesEqual(key, "Pitch")) continue;
                text += key + "=" + value + "\n";
            }
        }
    }
    // A job without a DATA section still has a pitch, so the section is added for it.
    if (!dataWritten) {
        text += "[DATA]\n";
        dataKeys();
    }
    text += "[DIE]\n";
    for (const DieEntry& die : job.conditions.dies) text += die + "\n";
    const std::string settingsPath = Joined(folder, JobSettingsName);
    WriteScratchFile(settingsPath, text);
    for (const JobFile& file : job.files) {
        // Tested again because a job need not come from ParseJob; a place that does not fit is
        // passed over, not reported.
        if (!IsJobFilePlace(file.place)) continue;
        const std::filesystem::path target = PathFromUtf8(Joined(folder, file.place));
        // A place such as "machines/a.ini" needs its folder first, as opening a file for writing
        // does not make one.
        std::filesystem::create_directories(target.parent_path(), error);
        if (error) throw Error(Utf8Of(target.parent_path()) + ": " + error.message());
        WriteScratchFile(Utf8Of(target), file.bytes);
    }
    return settingsPath;
}

// Names the job's files whose local copy exists and has other bytes. A local file that is missing,
// unreadable or over the limit is not named. Fragments are looked for in their own folder, the
// rest beside the settings file.
std::vector<std::string> DifferingLocalFiles(const Job& job, const std::string& settingsPath, const std::string& fragmentFolder) {
    std::vector<std::string> differing;
    const std::string folder = SettingsFolderOf(settingsPath);
    for (const JobFile& file : job.files) {
        const std::string local = Joined(IsFragmentPlace(file.place) ? fragmentFolder : folder, file.place);
        const std::optional<std::string> bytes = ReadIfPresent(local, MaxCopiedFileBytes);
        if (bytes && *bytes != file.bytes) differing.push_back(file.place);
    }
    return differing;
}

// Records the picture in three ways, relative to the job, absolute and as given, so that it can be
// found again after a move. Throws when the picture cannot be read; the job file need not exist
// yet, as its path is only worked on as text.
JobPicture DescribePicture(const std::string& picturePath, const std::string& jobPath, std::int64_t width,
                           std::int64_t height, bool embed) {
    JobPicture picture;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(picturePath), error);
    // If the system cannot make the path absolute, the one given stands in for it.
    picture.absolute = Utf8Of(error ? PathFromUtf8(picturePath) : absolute.lexically_normal());
    const std::filesystem::path jobFolder = std::filesystem::absolute(PathFromUtf8(jobPath), error).parent_path();
    // For a picture /a/pics/p.png and a job in /a/jobs this gives ../pics/p.png. Both sides are
    // normalised first, since the comparison goes name by name and does not look at the disk.
    const std::filesystem::path relative = PathFromUtf8(picture.absolute).lexically_relative(jobFolder.lexically_normal());
    // Empty when no relative path exists, as between two drives on Windows; path then holds the
    // absolute one, which is why the readers below ask is_absolute.
    picture.path = relative.empty() ? picture.absolute : Utf8Of(relative);
    picture.given = picturePath;
    picture.width = width;
    picture.height = height;
    OpenedFile opened = OpenForReading(picturePath);
    if (opened.error != 0) throw Error(picturePath + ": " + SystemReason(opened.error));
    if (opened.kind != FileKind::Regular) throw Error(picturePath + ": " + NotRegularFileReason());
    // Size, hash and embedded copy all come from this one reading, so they agree even if the file
    // changes afterwards.
    std::string bytes = ReadWhole(opened.file.Get(), picturePath, opened.size);
    picture.bytes = static_cast<std::int64_t>(bytes.size());
    picture.sha256 = Sha256Hex(bytes);
    // Moved out only now, after the size and the hash have been taken from it.
    if (embed) picture.embedded = std::move(bytes);
    return picture;
}

// A quick guess that compares the size alone and reads no picture; FindJobPicture is the one that
// compares the hash. Without a recorded size there is nothing to go by, so no value is given.
std::optional<std::string> LikelyJobPicture(const Job& job, const std::string& jobPath) {
    if (job.picture.bytes <= 0) return std::nullopt;
    const std::filesystem::path jobFolder = PathFromUtf8(FolderOf(jobPath));
    std::vector<std::filesystem::path> candidates;
    if (!job.picture.path.empty()) {
        // The path relative to the job goes first, so that a job moved together with its picture
        // finds the copy beside it before the one at the old place.
        const std::filesystem::path relative = PathFromUtf8(job.picture.path);
        candidates.push_back(relative.is_absolute() ? relative : jobFolder / relative);
    }
    if (!job.picture.absolute.empty()) candidates.push_back(PathFromUtf8(job.picture.absolute));
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        const auto size = std::filesystem::file_size(candidate, error);
        if (!error && static_cast<std::int64_t>(size) == job.picture.bytes) return Utf8Of(candidate);
    }
    return std::nullopt;
}

// Looks at the path relative to the job, then at the absolute one, then through the job's folder,
// and returns the first file whose hash fits. Each file tried is read whole, so this can take time
// with large pictures.
std::optional<std::string> FindJobPicture(const Job& job, const std::string& jobPath) {
    const std::filesystem::path jobFolder = PathFromUtf8(FolderOf(jobPath));
    auto matches = [&](const std::filesystem::path& candidate) {
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(candidate, ignored)) return false;
        try {
            // With no hash recorded, being a regular file is enough. A file that cannot be read
            // counts as no match, so the search goes on to the next place.
            return job.picture.sha256.empty() || FileSha256(Utf8Of(candidate)) == job.picture.sha256;
        } catch (const Error&) {
            return false;
        }
    };
    if (!job.picture.path.empty()) {
        const std::filesystem::path relative = PathFromUtf8(job.picture.path);
        const std::filesystem::path candidate = relative.is_absolute() ? relative : jobFolder / relative;
        if (matches(candidate)) return Utf8Of(candidate);
    }
    if (!job.picture.absolute.empty() && matches(PathFromUtf8(job.picture.absolute))) return job.picture.absolute;
    // Without a hash, matches would accept whichever picture came first in the folder.
    if (job.picture.sha256.empty()) return std::nullopt;
    // Moved along with the job, perhaps renamed: a file of the job's folder with its bytes.
    std::error_code error;
    std::vector<std::filesystem::path> candidates;
    // Steps with increment and an error code, because ++ would throw. An unreadable folder ends
    // the loop, and the candidates found so far are still tried.
    for (std::filesystem::directory_iterator it(jobFolder, error), end; !error && it != end; it.increment(error)) {
        // Only names with a picture's extension are kept, which spares hashing the other files of
        // the folder.
        const std::string extension = LowerCaseExtension(Utf8Of(it->path().filename()));
        if (extension == ".bmp" || extension == ".jpg" || extension == ".jpeg" || extension == ".png") candidates.push_back(it->path());
    }
    // A folder is listed in no fixed order; sorted, the same one of several equal copies is chosen
    // each time.
    std::sort(candidates.begin(), candidates.end());
    for (const std::filesystem::path& candidate : candidates) {
        if (matches(candidate)) return Utf8Of(candidate);
    }
    return std::nullopt;
}

}  // namespace ombrelo
