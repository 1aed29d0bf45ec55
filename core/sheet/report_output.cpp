// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet report in text and in JSON, numbers written the same whatever the locale.
#include "core/sheet/report_output.h"

#include "core/options/adjustment_options.h"
#include "core/settings/json.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/base/message.h"
#include "engine/base/portable.h"
#include "platform/codepage.h"

namespace ombrelo {

namespace {

// A fixed number of decimals, for people.
std::string Fixed(double value, int decimals) {
    // The largest double takes 309 digits in fixed notation; with a sign, a point and the three
    // decimals at most that the callers here ask for, 400 characters hold it, so the result's
    // error code is not looked at.
    char buffer[400];
    const auto result = ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // ToChars puts no terminating zero after the digits, so the length has to come from the end
    // pointer.
    std::string text(buffer, result.ptr);
    // -0.04 at one decimal comes out as "-0.0", which holds nothing but minus, zeros and point,
    // and loses its sign; -0.5 holds a 5 and keeps it.
    if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-') text.erase(0, 1);  // no "-0.0"
    return text;
}

// Sizes as the dies name them: 5, 0.5, 12.25.
std::string Size(double value) {
    // Asking for three decimals guarantees a point, and the loop below stops there: 100 becomes
    // "100.000", then "100.", then "100". Without decimals the loop would eat the zeros of the
    // number itself and leave "1".
    std::string text = Fixed(value, 3);
    while (text.back() == '0') text.pop_back();
    // Reached with a bare point when all three decimals were zeros, as for 5 or for 0.0004, which
    // gives "0".
    if (text.back() == '.') text.pop_back();
    return text;
}

// Hours, minutes and seconds of a time, the leading parts left out while they are zero: 45 gives
// "45 s", 3725.4 gives "1 h 2 min 5 s". The unit letters are not translated.
std::string Duration(double seconds) {
    // Rounding comes before the split, so a part cannot show 60: 59.6 becomes 60 and reads "1 min
    // 0 s", where rounding the seconds last would give "60 s".
    const double whole = std::round(seconds);
    const auto hours = static_cast<long long>(whole / 3600);
    const auto minutes = static_cast<long long>((whole - static_cast<double>(hours) * 3600) / 60);
    const auto rest = static_cast<long long>(whole - static_cast<double>(hours) * 3600 - static_cast<double>(minutes) * 60);
    std::string text;
    if (hours > 0) text += std::to_string(hours) + " h ";
    // Zero minutes are written once there are hours, so 3600 reads "1 h 0 min 0 s".
    if (hours > 0 || minutes > 0) text += std::to_string(minutes) + " min ";
    return text + std::to_string(rest) + " s";
}

// Round and square dies are told by sizeX alone, rectangles and obrounds by both sizes. The kind's
// name is the untranslated one that the JSON uses too; an unknown kind falls out of the switch to
// the translated words.
std::string ShapeText(const DieShape& shape) {
    switch (shape.kind) {
        case DieShapeKind::Round:
        case DieShapeKind::Square: return std::string(DieShapeName(shape.kind)) + " " + Size(shape.sizeX) + " mm";
        case DieShapeKind::Rectangle:
        case DieShapeKind::Obround:
            return std::string(DieShapeName(shape.kind)) + " " + Size(shape.sizeX) + " x " + Size(shape.sizeY) + " mm";
        case DieShapeKind::Unknown: break;
    }
    return Message::Tr("size unknown");
}

// Hundredths as the ratings give them: 0.55.
std::string Hundredths(int value) { return Fixed(value / 100.0, 2); }

// "0.60(MH)", as ISO 11654 writes αw.
std::string WeightedText(const AbsorptionRating& rating) {
    // The ratings are whole hundredths: an alphaW of 60 with no shape letters is "0.60", without
    // empty brackets.
    return Hundredths(rating.alphaW) + (rating.shape.empty() ? "" : "(" + rating.shape + ")");
}

// The weight, the light and the sound, each when asked for.
void WriteFiguresText(std::ostream& out, const SheetReport& report) {
    if (report.weight)
        out << Message::Tr("Weight: %1 kg (%2 kg/m²)", {Fixed(report.weight->kg, 2), Fixed(report.weight->kgPerSquareMetre, 2)}) << "\n";
    if (report.light) {
        const OpenMap& map = *report.light;
        // Least and Largest are fractions and need the factor 100, while openAreaPercent is a
        // percentage already: 0.25 and 25 both print as "25.00".
        out << Message::Tr("Light: %1 % to %2 % open in cells of %3 mm; backlit, %4 % of the light comes through",
                           {Fixed(map.Least() * 100.0, 2), Fixed(map.Largest() * 100.0, 2), Size(map.cell),
                            Fixed(report.openAreaPercent, 2)})
            << "\n";
    }
    if (report.acoustics) {
        const SheetAcoustics& sound = *report.acoustics;
        const Backing& backing = sound.backing;
        // The backing is held in metres. Rounding to whole micrometres before turning to
        // millimetres clears the subtraction's floating-point residue: 0.1 less 0.03 gives exactly
        // 70, and equal thicknesses give exactly 0, which the test on gap below relies on.
        const double gap = std::round((backing.depth - backing.porousThickness) * 1e6) / 1000.0;
        const std::string porous = Size(std::round(backing.porousThickness * 1e6) / 1000.0);
        const std::string resistivity = Fixed(backing.flowResistivity, 0);
        // Three cases: no porous layer, so the gap is all air; a porous layer with air left behind
        // it; a porous layer that fills the depth, where no air is mentioned. The first test is
        // written as a negation so that a thickness that is not a number also counts as none.
        const std::string behind =
            !(backing.porousThickness > 0.0) ? Message::Tr("%1 mm of air", {Size(gap)})
            : gap > 0.0 ? Message::Tr("%1 mm of porous layer (%2 Pa·s/m²) and %3 mm of air", {porous, resistivity, Size(gap)})
                        : Message::Tr("%1 mm of porous layer (%2 Pa·s/m²)", {porous, resistivity});
        const AbsorptionRating& rating = sound.rating;
        // The class is an optional single character, and std::string(1, c) makes a text of it. A
        // sheet without a class gets a sentence of its own instead of an empty place in the first
        // one.
        out << (rating.rating ? Message::Tr("Sound over %1: NRC %2, αw %3, class %4",
                                            {behind, Hundredths(rating.nrc), WeightedText(rating), std::string(1, *rating.rating)})
                              : Message::Tr("Sound over %1: NRC %2, αw %3, not classified", {behind, Hundredths(rating.nrc), WeightedText(rating)}))
            << "\n";
        out << "  α:";
        // alpha[i] belongs to ThirdOctaveCentres[i], so the two must keep the same order and the
        // centres must be at least as many as the values.
        for (std::size_t i = 0; i < sound.alpha.size(); ++i)
            out << (i ? ", " : " ") << Size(ThirdOctaveCentres[i]) << " Hz " << Fixed(sound.alpha[i], 2);
        out << "\n";
    }
}

// The figures in JSON, each when asked for.
void AddFiguresJson(Json& json, const SheetReport& report) {
    // The JSON carries the weight unrounded, where the text stops at two decimals.
    if (report.weight) json["weight"] = {{"kg", JsonNumber(report.weight->kg)}, {"kg_per_m2", JsonNumber(report.weight->kgPerSquareMetre)}};
    if (report.light) {
        const OpenMap& map = *report.light;
        Json cells = Json::array();
        // The open fractions are an array of rows, so a reader finds a cell at open[row][column].
        for (std::int32_t r = 0; r < map.rows; ++r) {
            Json row = Json::array();
            // Four decimals keep the table short: 0.123456 is written 0.1235. open_min and
            // open_max below are not rounded, so they can differ from the matching cell in the
            // later digits.
            for (std::int32_t c = 0; c < map.columns; ++c) row.push_back(JsonNumber(std::round(map.Open(r, c) * 1e4) / 1e4));
            cells.push_back(std::move(row));
        }
        // Everything here is a fraction from 0 to 1, so the percentage behind backlit is divided
        // by 100 to match open_min and open_max.
        json["light"] = {{"open_min", JsonNumber(map.Least())},
                         {"open_max", JsonNumber(map.Largest())},
                         {"cell_mm", JsonNumber(map.cell)},
                         {"backlit", JsonNumber(report.openAreaPercent / 100.0)},
                         {"columns", map.columns},
                         {"rows", map.rows},
                         {"open", std::move(cells)}};
    }
    if (report.acoustics) {
        const SheetAcoustics& sound = *report.acoustics;
        // Keyed by the band's centre frequency as Size spells it, without trailing zeros, and
        // rounded to three decimals.
        Json alpha = Json::object();
        for (std::size_t i = 0; i < sound.alpha.size(); ++i)
            alpha[Size(ThirdOctaveCentres[i])] = JsonNumber(std::round(sound.alpha[i] * 1000.0) / 1000.0);
        Json practical = Json::object();
        // These names pair by position with rating.practical; the loop's bound of 5 has to change
        // together with the list.
        static constexpr const char* octaves[] = {"250", "500", "1000", "2000", "4000"};
        for (std::size_t i = 0; i < 5; ++i) practical[octaves[i]] = JsonNumber(sound.rating.practical[i] / 100.0);
        // cavity_mm is the whole depth, porous layer included, unlike the air gap in the text. A
        // depth of 0.1 with 0.03 of porous layer gives 100 and 30 here, and 30 and 70 there.
        Json entry = {{"cavity_mm", JsonNumber(std::round(sound.backing.depth * 1e6) / 1000.0)}};
        // Without a porous layer both keys are absent, not zero.
        if (sound.backing.porousThickness > 0.0) {
            entry["porous_mm"] = JsonNumber(std::round(sound.backing.porousThickness * 1e6) / 1000.0);
            entry["flow_resistivity"] = JsonNumber(sound.backing.flowResistivity);
        }
        entry["alpha"] = std::move(alpha);
        entry["nrc"] = JsonNumber(sound.rating.nrc / 100.0);
        entry["alpha_w"] = JsonNumber(sound.rating.alphaW / 100.0);
        entry["shape"] = sound.rating.shape;
        // The key stays with a null when the sheet is not classified. Both branches are wrapped in
        // Json because the conditional needs one common type.
        entry["class"] = sound.rating.rating ? Json(std::string(1, *sound.rating.rating)) : Json(nullptr);
        entry["practical"] = std::move(practical);
        json["acoustics"] = std::move(entry);
    }
}

// Shape, order, warning and adjustment names stay as the options and the JSON spell them, in
// either language; the words around them are translated.
void WriteViewText(std::ostream& out, const ViewFigures& view) {
    out << Message::Tr("View from %1 m: likeness %2 of 100; the pitch fuses beyond %3 m, the picture's detail beyond %4 m",
                       {Size(view.distance), Fixed(view.score, 2), Fixed(view.fusesBeyond, 2), Fixed(view.detailLostBeyond, 2)})
        << "\n";
}

// Writes the report section by section straight to the stream, with the optional parts skipped
// when the report does not hold them. A null view leaves its line out, which WritePanelReports
// uses to tell the view once for the whole façade.
void WriteText(std::ostream& out, const SheetReport& report, const PictureAdjustments& adjustments, const ViewFigures* view = nullptr) {
    out << Message::Tr("Sheet: %1 x %2 mm, pitch %3 mm, %4, %5",
                       {Size(report.width), Size(report.height), Size(report.pitch),
                        report.honeycomb ? Message::Tr("honeycomb layout") : Message::Tr("square layout"),
                        report.margin > 0 ? Message::Tr("margin %1 mm", {Size(report.margin)}) : Message::Tr("no margin")})
        << "\n";
    out << Message::Tr("Picture:");
    const std::vector<std::string> lines = AdjustmentLines(adjustments);
    for (std::size_t i = 0; i < lines.size(); ++i) out << (i ? ", " : " ") << lines[i];
    out << "\n";
    out << Message::Tr("Dies:") << "\n";
    for (const DieUse& die : report.dies) {
        const std::string shape = die.shape.Known() ? ShapeText(die.shape) : Message::Tr("size unknown");
        const std::string holes = std::to_string(die.holes);
        // Descriptions and commands are held in code page 932 and the report is UTF-8, so each is
        // converted as it is written; the same goes for the machine's name and the messages
        // further down.
        out << "  " << Cp932ToUtf8(die.description) << " (" << Cp932ToUtf8(die.command) << "): " << shape << ", "
            << (die.holes == 1 ? Message::Tr("%1 hole", {holes}) : Message::Tr("%1 holes", {holes}));
        // A die without holes is still listed, with its hole count of 0, but has no share or time
        // to tell.
        if (die.holes > 0) out << ", " << Message::Tr("%1 % of the hits", {Fixed(die.share * 100.0, 1)});
        if (report.machine && die.holes > 0) out << ", " << Message::Tr("%1 s", {Fixed(die.seconds, 1)});
        if (die.forceKn) out << ", " << Message::Tr("%1 kN", {Fixed(*die.forceKn, 1)});
        out << "\n";
    }
    const std::string hits = std::to_string(report.hits);
    const std::string dies = std::to_string(report.diesUsed);
    // The singular and the plural are separate whole messages, so a translation is free to change
    // more than the noun. Zero takes the plural.
    out << (report.diesUsed == 1 ? Message::Tr("Hits: %1 with %2 die", {hits, dies}) : Message::Tr("Hits: %1 with %2 dies", {hits, dies}))
        << "\n";
    out << (report.openAreaPartial ? Message::Tr("Open area: %1 % of the sheet (partial: a die used has no known size)",
                                                 {Fixed(report.openAreaPercent, 2)})
                                   : Message::Tr("Open area: %1 % of the sheet", {Fixed(report.openAreaPercent, 2)}))
        << "\n";
    out << Message::Tr("Holes per m²: %1", {Fixed(report.holesPerSquareMetre, 0)}) << "\n";
    WriteFiguresText(out, report);
    if (view) WriteViewText(out, *view);
    out << Message::Tr("Order: %1, travel %2 mm", {PunchOrderName(report.order), Fixed(report.path.travel, 1)}) << "\n";
    if (report.machine) {
        const MachineReport& machine = *report.machine;
        const std::string zones = std::to_string(machine.zones.size());
        out << (machine.zones.size() == 1 ? Message::Tr("Machine: %1, %2 zone", {Cp932ToUtf8(machine.name), zones})
                                          : Message::Tr("Machine: %1, %2 zones", {Cp932ToUtf8(machine.name), zones}))
            << "\n";
        for (std::size_t z = 0; z < machine.zones.size(); ++z) {
            const Zone& zone = machine.zones[z];
            // Zones are numbered from 1 for people. The zone's own hits hide the sheet's total of
            // the same name inside this loop.
            const std::string number = std::to_string(z + 1), hits = std::to_string(zone.hits);
            out << "  "
                << (z == 0 ? Message::Tr("zone %1: %2 hits", {number, hits})
                           : Message::Tr("zone %1, after a reposition of %2 mm: %3 hits", {number, Size(zone.reposition), hits}))
                << "\n";
        }
    }
    // The same estimate twice, once for reading and once to a tenth: 3725.4 gives "1 h 2 min 5 s"
    // and "3725.4 s".
    out << Message::Tr("Time: %1 (an estimate: %2 s)", {Duration(report.path.seconds), Fixed(report.path.seconds, 1)}) << "\n";
    if (report.machine) {
        const CycleTime& time = report.machine->time;
        // The figures in brackets are counts, the others seconds.
        out << "  "
            << Message::Tr("hits %1 s, tool changes %2 s (%3), repositions %4 s (%5), sheet load %6 s",
                           {Fixed(time.hits, 1), Fixed(time.toolChanges, 1), std::to_string(time.changes), Fixed(time.repositions, 1),
                            std::to_string(time.repositionCount), Fixed(time.load, 1)})
            << "\n";
    }
    if (report.dieOrder == DieOrder::Turret) out << Message::Tr("Dies in turret order (by the number of their command)") << "\n";
    // The count is told when the order is the spreading one, or when orders are compared and it is
    // one of the compared figures. ReportJson uses the same condition, so change both together.
    if (report.order == PunchOrder::Spread || !report.orders.empty())
        out << Message::Tr("Hits right after a neighbour: %1", {std::to_string(report.path.neighbourFollows)}) << "\n";
    if (!report.orders.empty()) {
        out << Message::Tr("Orders compared:") << "\n";
        for (const OrderPath& order : report.orders) {
            std::string name = PunchOrderName(order.order);
            // Pads the names to 11 characters so that the figures line up. The maximum is needed
            // because resize would cut a longer name short.
            name.resize(std::max<std::size_t>(name.size(), 11), ' ');
            out << "  " << name
                << Message::Tr("travel %1 mm, time %2 (%3 s), %4 hits right after a neighbour",
                               {Fixed(order.path.travel, 1), Duration(order.path.seconds), Fixed(order.path.seconds, 1),
                                std::to_string(order.path.neighbourFollows)})
                << "\n";
        }
    }
    if (report.cut) {
        const CutTime& t = report.cut->time;
        out << Message::Tr("Cut (%1): %2 mm at the feed, %3 pierces, %4 mm of rapid travel",
                           {CutToolName(report.cut->tool), Fixed(t.lengthMm, 1), std::to_string(t.pierces), Fixed(t.rapidMm, 1)})
            << "\n";
        out << Message::Tr("Cutting time: %1 (an estimate: %2 s)", {Duration(t.seconds), Fixed(t.seconds, 1)}) << "\n";
        for (const std::string& refused : report.cut->refused) out << "  " << Cp932ToUtf8(refused) << "\n";
    }
    if (report.leftOut) {
        const LeftOut& l = *report.leftOut;
        const auto n = [](std::int64_t holes) { return std::to_string(holes); };
        out << Message::Tr("Left out: %1 out of reach, %2 under the clamps, %3 by keep-out zones, %4 on the edges, "
                           "%5 by fixing holes, %6 by the rules, %7 in the margin",
                           {n(l.reach), n(l.clamp), n(l.keepout), n(l.edge), n(l.fixing), n(l.rule), n(l.margin)})
            << "\n";
    }
    if (report.warnings.empty()) {
        out << Message::Tr("Warnings: none") << "\n";
        // Ends the function for a sheet without warnings, so anything that must be written for
        // each sheet belongs above this block.
        return;
    }
    out << Message::Tr("Warnings:") << "\n";
    for (const SheetWarning& warning : report.warnings) {
        out << "  " << WarningKindName(warning.kind) << ": " << Cp932ToUtf8(warning.message) << "\n";
    }
}

// Two decimals: a score or a distance told finer would only tell the rounding.
double RoundedToHundredths(double value) { return std::round(value * 100.0) / 100.0; }

// The distance is the one asked for and goes out as given; the three computed figures are rounded,
// 12.3456 to 12.35.
Json ViewJson(const ViewFigures& view) {
    return {{"distance_m", JsonNumber(view.distance)},
            {"fuses_beyond_m", JsonNumber(RoundedToHundredths(view.fusesBeyond))},
            {"detail_lost_beyond_m", JsonNumber(RoundedToHundredths(view.detailLostBeyond))},
            {"score", JsonNumber(RoundedToHundredths(view.score))}};
}

// Builds the document as a value instead of writing it, so that WriteReport can write it alone and
// WritePanelReports can nest one per panel. Optional parts are missing keys, not nulls, except for
// the die's shape and size.
Json ReportJson(const SheetReport& report, const PictureAdjustments& adjustments, const ViewFigures* view = nullptr) {
    Json json;
    json["sheet"] = {{"width", JsonNumber(report.width)},
                     {"height", JsonNumber(report.height)},
                     {"pitch", JsonNumber(report.pitch)},
                     {"honeycomb", report.honeycomb},
                     {"margin", JsonNumber(report.margin)}};
    json["adjustments"] = AdjustmentsAsJson(adjustments);
    json["dies"] = Json::array();
    for (const DieUse& die : report.dies) {
        Json entry = {{"description", JsonText(die.description)}, {"command", JsonText(die.command)}};
        if (!die.shape.Known()) {
            // Both keys stay, as nulls, for a die of unknown size, so each entry has them.
            entry["shape"] = nullptr;
            entry["size"] = nullptr;
        } else {
            entry["shape"] = DieShapeName(die.shape.kind);
            // An array however the compiler reads a braced list of one (clang takes it as the number).
            entry["size"] = Json::array({JsonNumber(die.shape.sizeX)});
            // A size is one number for a round or square die, [5], and two for a rectangle or
            // obround, [10, 20].
            if (die.shape.kind == DieShapeKind::Rectangle || die.shape.kind == DieShapeKind::Obround)
                entry["size"].push_back(JsonNumber(die.shape.sizeY));
        }
        entry["holes"] = die.holes;
        if (report.machine) entry["seconds"] = JsonNumber(die.seconds);
        if (die.forceKn) entry["force_kn"] = JsonNumber(*die.forceKn);
        json["dies"].push_back(std::move(entry));
    }
    json["hits"] = report.hits;
    json["open_area_percent"] = JsonNumber(report.openAreaPercent);
    json["open_area_partial"] = report.openAreaPartial;
    json["holes_per_m2"] = JsonNumber(report.holesPerSquareMetre);
    AddFiguresJson(json, report);
    if (view) json["view"] = ViewJson(*view);
    json["order"] = PunchOrderName(report.order);
    json["travel_mm"] = JsonNumber(report.path.travel);
    json["estimated_seconds"] = JsonNumber(report.path.seconds);
    if (report.machine) {
        const MachineReport& machine = *report.machine;
        json["machine"] = JsonText(machine.name);
        json["zones"] = Json::array();
        // The zones give their offset here, where the text gives the reposition that leads to
        // them.
        for (const Zone& zone : machine.zones) json["zones"].push_back({{"offset_x", JsonNumber(zone.offsetX)}, {"hits", zone.hits}});
        // Seconds for each part; the numbers of tool changes and repositions are told in the text
        // report.
        json["time_parts"] = {{"hits", JsonNumber(machine.time.hits)},
                              {"tool_changes", JsonNumber(machine.time.toolChanges)},
                              {"repositions", JsonNumber(machine.time.repositions)},
                              {"load", JsonNumber(machine.time.load)}};
    }
    // A missing key means the dies are in list order.
    if (report.dieOrder != DieOrder::List) json["die_order"] = DieOrderName(report.dieOrder);
    if (report.order == PunchOrder::Spread || !report.orders.empty()) json["neighbour_follows"] = report.path.neighbourFollows;
    if (!report.orders.empty()) {
        json["orders"] = Json::array();
        for (const OrderPath& order : report.orders) {
            json["orders"].push_back({{"order", PunchOrderName(order.order)},
                                      {"travel_mm", JsonNumber(order.path.travel)},
                                      {"estimated_seconds", JsonNumber(order.path.seconds)},
                                      {"neighbour_follows", order.path.neighbourFollows}});
        }
    }
    if (report.cut) {
        const CutTime& t = report.cut->time;
        // Stays an empty array when nothing was refused, so the key comes with each cut.
        Json refused = Json::array();
        for (const std::string& message : report.cut->refused) refused.push_back(JsonText(message));
        json["cut"] = {{"length_mm", JsonNumber(t.lengthMm)},
                       {"pierces", t.pierces},
                       {"seconds", JsonNumber(t.seconds)},
                       {"tool", CutToolName(report.cut->tool)},
                       {"rapid_mm", JsonNumber(t.rapidMm)},
                       {"refused", std::move(refused)}};
    }
    if (report.leftOut) {
        const LeftOut& l = *report.leftOut;
        json["left_out"] = {{"reach", l.reach}, {"clamp", l.clamp},   {"keepout", l.keepout}, {"edge", l.edge},
                            {"fixing", l.fixing}, {"rule", l.rule}, {"margin", l.margin}};
    }
    // Present even without warnings, as an empty array, where the text says there are none.
    json["warnings"] = Json::array();
    for (const SheetWarning& warning : report.warnings) {
        Json dies = Json::array();
        for (const std::string& die : warning.dies) dies.push_back(JsonText(die));
        // The dies and places of a warning are told here alone; the text gives its kind and
        // message.
        json["warnings"].push_back(
            {{"kind", WarningKindName(warning.kind)}, {"message", JsonText(warning.message)}, {"dies", std::move(dies)}, {"places", warning.places}});
    }
    return json;
}

// The document is complete before the first byte goes to the stream, so a failure while building
// it writes nothing.
void WriteJson(std::ostream& out, const SheetReport& report, const PictureAdjustments& adjustments, const ViewFigures* view) {
    WriteJsonDocument(out, ReportJson(report, adjustments, view));
}

// The shortest text that reads back as the value.
std::string Exact(double value) { return JsonLine(JsonNumber(value)); }

}  // namespace

// The entry for a single sheet; any format other than Json gives the text.
void WriteReport(std::ostream& out, const SheetReport& report, const PictureAdjustments& adjustments,
                 ReportFormat format, const ViewFigures* view) {
    if (format == ReportFormat::Json) {
        WriteJson(out, report, adjustments, view);
    } else {
        WriteText(out, report, adjustments, view);
    }
}

// Goes over the panels twice: first for their reports, then for the total weight. Text goes out
// panel by panel, while the JSON is gathered in `panels` and written as one document at the end.
// The view belongs to the façade as a whole, so it is kept out of the panels' reports and written
// once after them.
void WritePanelReports(std::ostream& out, const Facade& facade, const PictureAdjustments& adjustments,
                       const std::vector<std::string>& settingWarnings, ReportFormat format, const ViewFigures* view) {
    Json panels = Json::array();
    for (std::size_t i = 0; i < facade.panels.size(); ++i) {
        const PanelSheet& panel = facade.panels[i];
        // A copy, because the setting warnings are added to it and the façade must stay as it is.
        SheetReport report = panel.report;
        if (i == 0) {
            // The settings are shared by all the panels, so their warnings go to the first one
            // instead of being repeated in each. They name no dies and no places.
            for (const std::string& warning : settingWarnings) report.warnings.push_back({WarningKind::Setting, warning, {}, 0});
        }
        if (format == ReportFormat::Json) {
            panels.push_back({{"id", panel.place.Id()}, {"report", ReportJson(report, adjustments)}});
        } else {
            if (i > 0) out << "\n";
            // Exact keeps all the digits of the panel's position, where Size would stop at three
            // decimals.
            out << Message::Tr("Panel %1 (%2, %3 mm)", {panel.place.Id(), Exact(panel.place.x), Exact(panel.place.y)}) << "\n";
            WriteText(out, report, adjustments);
        }
    }
    // The whole façade's weight, when its panels have one.
    std::optional<SheetWeight> total;
    double area = 0.0;
    for (const PanelSheet& panel : facade.panels) {
        // A panel without a weight adds neither kilograms nor area, so the figure per square metre
        // covers the weighed panels alone.
        if (!panel.report.weight) continue;
        // The total comes into being with the first weight found; while it is empty, no weight is
        // written in either format.
        if (!total) total = SheetWeight{};
        total->kg += panel.report.weight->kg;
        // Millimetres squared to square metres: 1000 by 2000 adds 2.
        area += panel.conditions.Width * panel.conditions.Height / 1e6;
    }
    // Total weight over total area, not a mean of the panels' figures: 10 kg on 1 m² and 10 kg on
    // 4 m² give 4 kg/m², where the mean of 10 and 2.5 would be 6.25. The test on the area avoids a
    // division by zero.
    if (total && area > 0.0) total->kgPerSquareMetre = total->kg / area;
    if (format == ReportFormat::Json) {
        // `panels` is moved from here and must not be read afterwards.
        Json document{{"panels", std::move(panels)}};
        if (total) document["weight"] = {{"kg", JsonNumber(total->kg)}, {"kg_per_m2", JsonNumber(total->kgPerSquareMetre)}};
        if (view) document["view"] = ViewJson(*view);
        WriteJsonDocument(out, document);
        return;
    }
    if (total) {
        out << "\n"
            << Message::Tr("Facade: %1 panels, %2 kg (%3 kg/m²)",
                           {std::to_string(facade.panels.size()), Fixed(total->kg, 2), Fixed(total->kgPerSquareMetre, 2)})
            << "\n";
    }
    if (view) {
        out << "\n" << Message::Tr("Facade as a whole") << "\n";
        WriteViewText(out, *view);
    }
}

}  // namespace ombrelo
