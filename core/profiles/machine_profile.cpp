// SPDX-License-Identifier: GPL-3.0-or-later
// Reading machine profiles key by key, and finding them beside the settings file.
#include "core/profiles/machine_profile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/settings/options.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/base/portable.h"
#include "platform/codepage.h"
#include "platform/posix_file.h"

namespace ombrelo {

namespace fs = std::filesystem;

namespace {

// Only spaces and tabs at the two ends go; a line break or an inner blank stays. The result is a
// view into the caller's characters, so that text must outlive it.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The pieces of a comma separated list; one empty piece for an empty text.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        // On the last piece `at` is npos, which makes substr take all that is left, and the loop
        // ends after it is stored. A separator at the end therefore yields one more, empty piece:
        // "400," gives "400" and "".
        const std::size_t at = text.find(separator);
        pieces.push_back(Trimmed(text.substr(0, at)));
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + 1);
    }
}

// Both bounds are allowed values. Text that is no number and a number out of range give the same
// nullopt, so callers that need a rate above 0 test for 0 themselves.
std::optional<double> NumberWithin(std::string_view text, double min, double max) {
    const std::optional<double> value = CleanNumber(text);
    if (!value || *value < min || *value > max) return std::nullopt;
    return value;
}

// A number key of the profile: where it goes and the values it may take.
struct MachineNumber {
    std::string_view key;
    double min, max;
    // A value with a fraction is refused rather than rounded.
    bool whole;
    // Null for a value that is no double member of Machine; ReadMachineProfile then writes it to
    // `repositions`, so a second row with a null field would overwrite that count.
    double Machine::*field;
};

constexpr double LongestLength = 100000.0;  // mm

// A row here is enough for a new double key: the same table drives the reading, the range named in
// the warning and the check for unknown keys. The array size must follow the rows, since a size
// too large would leave rows with an empty key.
const std::array<MachineNumber, 14> MachineNumbers = {{
    {"TravelX", 1.0, LongestLength, false, &Machine::travelX},
    {"TravelY", 1.0, LongestLength, false, &Machine::travelY},
    {"ClampWidth", 0.0, 10000.0, false, &Machine::clampWidth},
    {"ClampDepth", 0.0, 10000.0, false, &Machine::clampDepth},
    {"ClampClear", 0.0, 10000.0, false, &Machine::clampClear},
    {"SpeedX", 0.1, 10000.0, false, &Machine::speedX},
    {"SpeedY", 0.1, 10000.0, false, &Machine::speedY},
    {"Acceleration", 0.01, 1000.0, false, &Machine::acceleration},
    {"ToolChange", 0.0, 3600.0, false, &Machine::toolChange},
    {"Reposition", 0.0, 3600.0, false, &Machine::reposition},
    {"SheetLoad", 0.0, 3600.0, false, &Machine::sheetLoad},
    {"RepositionMax", 1.0, LongestLength, false, &Machine::repositionMax},
    {"Repositions", 0.0, 100.0, true, nullptr},
    {"Tonnage", 0.0, 100000.0, false, &Machine::tonnage},
}};

// The shortest form that reads back: 0.1, 1000.
std::string Plain(double value) {
    char buffer[32];
    const auto result = ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // to_chars style output has no closing NUL, so the string is cut at the returned end pointer.
    return std::string(buffer, result.ptr);
}

// A file's name as the warnings quote it: code page 932 where it can be.
std::string Utf8ToCp932Lenient(const std::string& name) {
    try {
        return Utf8ToCp932(name);
    } catch (const std::exception&) {
        // A name that does not convert keeps its bytes, so that quoting a file in a warning never
        // stops the profile from being read.
        return name;
    }
}

// Holds the open profile together with the file name that its warnings quote. It keeps a reference
// to the caller's warning list, which must outlive it.
class ProfileReader {
public:
    ProfileReader(const std::string& path, std::vector<std::string>& warnings)
        : ini_(path), file_(Utf8ToCp932Lenient(Utf8Of(PathFromUtf8(path).filename()))), warnings_(warnings) {}

    // A missing key reads as empty text, which is why callers treat a blank value as not given and
    // leave the default without a warning.
    std::string Text(std::string_view key) const { return ini_.ReadString(MachineSection, key, ""); }
    const ProfileFile& Ini() const { return ini_; }

    // Only reports: the default stays because the caller skips its assignment after this call.
    // `wanted` is an already translated phrase put into the message.
    void Refuse(std::string_view key, std::string_view value, std::string_view wanted) {
        warnings_.push_back(Message::TrCodePage("%1: [MACHINE] %2=%3: %4; the default is used", {file_, key, value, wanted}));
    }
    void Unknown(std::string_view key) {
        warnings_.push_back(Message::TrCodePage("%1: [MACHINE] %2: no key of a machine profile; ignored", {file_, key}));
    }

private:
    ProfileFile ini_;
    std::string file_;
    std::vector<std::string>& warnings_;
};

}  // namespace

std::string MachinesFolderFor(std::string_view settingsPath) {
    // A settings path without a folder has an empty parent, so "ombrelo.ini" gives the relative
    // "machines".
    return Utf8Of(PathFromUtf8(settingsPath).parent_path() / std::string(MachinesFolderName));
}

bool IsMachineName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return IsPathSeparator(c) || c == '\0'; });
}

std::string MachineProfilePath(std::string_view folder, std::string_view name) {
    // The extension is appended to the name before it becomes a path, so a dot in the name
    // survives: "a.b" gives "a.b.ini". Joining an absolute path would drop the folder, so a name
    // from outside has to pass IsMachineName first, as in ReadChosenMachine.
    return Utf8Of(PathFromUtf8(folder) / PathFromUtf8(std::string(name) + std::string(MachineProfileExtension)));
}

std::optional<std::vector<HitRatePoint>> ParseHitRate(std::string_view text) {
    text = Trimmed(text);
    if (text.find(':') == std::string_view::npos) {
        const std::optional<double> rate = NumberWithin(text, 0.0, 1e6);
        if (!rate || *rate <= 0.0) return std::nullopt;
        // A single rate becomes a table of one point at step 0: "300" gives {0, 300}.
        return std::vector<HitRatePoint>{{0.0, *rate}};
    }
    std::vector<HitRatePoint> table;
    for (const std::string_view pair : Split(text, ',')) {
        const std::size_t colon = pair.find(':');
        // Once one colon is present each piece must be a pair, so "1:900,500" is refused as a
        // whole.
        if (colon == std::string_view::npos) return std::nullopt;
        const std::optional<double> step = NumberWithin(pair.substr(0, colon), 0.0, LongestLength);
        const std::optional<double> rate = NumberWithin(pair.substr(colon + 1), 0.0, 1e6);
        if (!step || !rate || *rate <= 0.0) return std::nullopt;
        // Steps must rise strictly: "1:900,5:500" passes, while "5:500,5:300" fails because 5 is
        // not above 5. The table thus comes out sorted and without duplicate steps.
        if (!table.empty() && !(*step > table.back().step)) return std::nullopt;
        table.push_back({*step, *rate});
    }
    return table;
}

std::optional<std::vector<double>> ParseClamps(std::string_view text) {
    std::vector<double> clamps;
    // An empty list is a valid answer and differs from nullopt, which means the text was refused.
    if (Trimmed(text).empty()) return clamps;
    for (const std::string_view piece : Split(text, ',')) {
        const std::optional<double> at = NumberWithin(piece, 0.0, LongestLength);
        // One bad position discards the whole list, so no partial set of clamps is ever returned.
        // Positions keep the order in which they are written.
        if (!at) return std::nullopt;
        clamps.push_back(*at);
    }
    return clamps;
}

// Starts from a default Machine and overwrites a member only when its text passes, so each refused
// key costs one warning and nothing else. The table keys come first because RepositionMax and the
// park position depend on the travels they set.
Machine ReadMachineProfile(const std::string& path, std::int64_t maxHits, std::vector<std::string>& warnings) {
    // Missing, a folder or a FIFO: the press would go unchecked, so it is an error, not defaults.
    OpenRegularFile(path, FolderNotFileReason());
    ProfileReader reader(path, warnings);
    Machine machine;
    machine.maxHits = maxHits;
    machine.name = reader.Text("Name");
    if (Trimmed(machine.name).empty()) {
        machine.name = Utf8ToCp932Lenient(Utf8Of(PathFromUtf8(path).stem()));
    } else {
        machine.name = std::string(Trimmed(machine.name));
    }
    // Set only for an accepted value, so a refused RepositionMax falls back to the travel just as
    // a missing one does.
    bool repositionMaxGiven = false;
    for (const MachineNumber& number : MachineNumbers) {
        const std::string text = reader.Text(number.key);
        if (Trimmed(text).empty()) continue;
        const std::optional<double> value = NumberWithin(text, number.min, number.max);
        if (!value || (number.whole && *value != std::floor(*value))) {
            reader.Refuse(number.key, text,
                          number.whole ? Message::TrCodePage("not a whole number from %1 to %2", {Plain(number.min), Plain(number.max)})
                                       : Message::TrCodePage("not a number from %1 to %2", {Plain(number.min), Plain(number.max)}));
            continue;
        }
        // The cast to a 32-bit count is exact: the row without a field is marked whole and ends at
        // 100.
        if (number.field) machine.*number.field = *value;
        else machine.repositions = static_cast<std::int32_t>(*value);
        if (number.key == "RepositionMax") repositionMaxGiven = true;
    }
    // Must follow the loop, when travelX is final. With TravelX=2500 and no RepositionMax, the
    // limit becomes 2500.
    if (!repositionMaxGiven) machine.repositionMax = machine.travelX;
    if (const std::string text = reader.Text("MaxHits"); !Trimmed(text).empty()) {
        const std::optional<double> value = NumberWithin(text, 0.0, 1e9);
        if (!value || *value != std::floor(*value)) {
            reader.Refuse("MaxHits", text, Message::TrCodePage("not a whole number from %1 to %2", {"0", "1000000000"}));
        } else {
            // Exact, as the value is whole and at most 1e9. When the key is blank or refused, the
            // caller's maxHits set above stays.
            machine.maxHits = static_cast<std::int64_t>(*value);
        }
    }
    if (const std::string text = reader.Text("MinClamps"); !Trimmed(text).empty()) {
        const std::optional<double> value = NumberWithin(text, 0.0, 100.0);
        if (!value || *value != std::floor(*value)) {
            reader.Refuse("MinClamps", text, Message::TrCodePage("not a whole number from %1 to %2", {"0", "100"}));
        } else {
            machine.minClamps = static_cast<std::int32_t>(*value);
        }
    }
    if (const std::string text = reader.Text("Clamps"); !Trimmed(text).empty()) {
        if (const auto clamps = ParseClamps(text)) machine.clamps = *clamps;
        else reader.Refuse("Clamps", text, Message::TrCodePage("not a list of positions from 0 to 100000 such as 400,1000,1600"));
    }
    if (const std::string text = reader.Text("HitRate"); !Trimmed(text).empty()) {
        if (const auto table = ParseHitRate(text)) machine.hitRate = *table;
        else reader.Refuse("HitRate", text, Message::TrCodePage("not a rate above 0 or step:rate pairs with rising steps such as 1:900,5:500,25:300"));
    }
    // The park position: both keys or neither, within the table's reach.
    const std::string parkX = reader.Text("ParkX"), parkY = reader.Text("ParkY");
    if (!Trimmed(parkX).empty() || !Trimmed(parkY).empty()) {
        // The upper bounds are the travels just read, not fixed limits: with TravelX=2500,
        // ParkX=2600 is refused, and the warning names 2500.
        const std::optional<double> x = NumberWithin(parkX, 0.0, machine.travelX);
        const std::optional<double> y = NumberWithin(parkY, 0.0, machine.travelY);
        // Tested before the ranges, so that a lone ParkX is reported as lacking its partner and
        // not as a bad ParkY number.
        if (Trimmed(parkX).empty() || Trimmed(parkY).empty()) {
            const bool xGiven = !Trimmed(parkX).empty();
            reader.Refuse(xGiven ? "ParkX" : "ParkY", xGiven ? parkX : parkY,
                          Message::TrCodePage("a park position needs both ParkX and ParkY"));
        } else if (!x) {
            reader.Refuse("ParkX", parkX, Message::TrCodePage("not a number from %1 to %2 (TravelX)", {"0", Plain(machine.travelX)}));
        } else if (!y) {
            reader.Refuse("ParkY", parkY, Message::TrCodePage("not a number from %1 to %2 (TravelY)", {"0", Plain(machine.travelY)}));
        } else {
            // Both are assigned together and only here, so a refusal of either coordinate leaves
            // the two at their defaults.
            machine.parkX = *x;
            machine.parkY = *y;
        }
    }
    // The keys read outside MachineNumbers. A new key read by its own code must be added here, or
    // it would take effect and still be reported as unknown.
    static constexpr std::array<std::string_view, 7> OtherKeys = {"Name", "MaxHits", "MinClamps", "Clamps", "HitRate", "ParkX", "ParkY"};
    for (const std::string& key : reader.Ini().ReadSection(MachineSection)) {
        const auto named = [&key](std::string_view known) { return ProfileNamesEqual(key, known); };
        if (std::any_of(OtherKeys.begin(), OtherKeys.end(), named)) continue;
        if (std::any_of(MachineNumbers.begin(), MachineNumbers.end(),
                        [&](const MachineNumber& number) { return named(number.key); }))
            continue;
        reader.Unknown(key);
    }
    return machine;
}

std::vector<MachineListing> ListMachineProfiles(const std::string& folder) {
    std::vector<MachineListing> found;
    std::error_code error;
    fs::directory_iterator entries(PathFromUtf8(folder), error);
    // A folder that cannot be opened, a missing one included, gives an empty list instead of an
    // exception.
    if (error) return found;
    for (const fs::directory_entry& entry : entries) {
        const fs::path& path = entry.path();
        // The comparison is exact, so "press.INI" is not listed.
        if (path.extension() != MachineProfileExtension) continue;
        const std::string name = Utf8Of(path.stem());
        // The name test keeps out files that ReadChosenMachine would refuse by name, such as
        // hidden ones. With the error code, a failed file query counts as not regular and the
        // entry is skipped.
        if (!IsMachineName(name) || !fs::is_regular_file(path, error)) continue;
        const std::string fallback = Utf8ToCp932Lenient(name);
        std::string title = ProfileFile(Utf8Of(path)).ReadString(MachineSection, "Name", "");
        if (Trimmed(title).empty()) title = fallback;
        found.push_back({name, std::string(Trimmed(title)), Utf8Of(path)});
    }
    // Directory iteration has no defined order. The names are unique within a folder and compare
    // by bytes, so capital ASCII letters come before small ones.
    std::sort(found.begin(), found.end(), [](const MachineListing& a, const MachineListing& b) { return a.name < b.name; });
    return found;
}

// There are three outcomes: nothing chosen (name, machine and error all empty), a machine, or an
// error. Callers must look at `error` to tell a failed choice from no choice, since both leave
// `machine` empty.
MachineChoice ReadChosenMachine(const ProfileFile& settings, std::int64_t maxHits, std::vector<std::string>& warnings) {
    MachineChoice choice;
    choice.name = std::string(Trimmed(settings.ReadString(OptionSection, MachineKey, "")));
    if (choice.name.empty()) return choice;
    if (!IsMachineName(choice.name)) {
        std::string name = choice.name;
        try {
            // The error text is UTF-8 while the settings value is not, so the name is converted
            // before it is quoted.
            name = Cp932ToUtf8(choice.name);
        } catch (const std::exception&) {
            // Quoted as it stands.
        }
        choice.error = Message::Tr("[OPTION] %1=%2: not the name of a profile in the machines folder", {MachineKey, name});
        return choice;
    }
    // The name is code page 932, as the settings file; the file's name is native UTF-8.
    std::string fileName = choice.name;
    try {
        fileName = Cp932ToUtf8(choice.name);
    } catch (const std::exception&) {
        // Bytes that are no code page 932 text name the file as they stand.
    }
    try {
        // With settings at /x/ombrelo.ini and Machine=A this reads /x/machines/A.ini. If the read
        // throws, the assignment never happens and `machine` stays empty. Only Error is turned
        // into text; other exceptions pass on to the caller.
        choice.machine = ReadMachineProfile(MachineProfilePath(MachinesFolderFor(settings.Path()), fileName), maxHits, warnings);
    } catch (const Error& error) {
        choice.error = error.what();
    }
    return choice;
}

}  // namespace ombrelo
