// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's view from a distance (report and picture) and its other halftones.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "core/settings/json.h"
#include "preview/sheet_renderer.h"
#include "support/files.h"

namespace ombrelo {
namespace {

using test::TempDir;

// Runs the batch command inside the test process, in a temporary directory, and checks its exit
// code, its printed text and the files it writes. The fixture lays out a program folder and a
// picture, Sheet supplies the arguments the tests share, and Run gathers what came back. Expected
// distances are worked out by hand from the pitch and the picture's pixel size. Scores are not
// fixed numbers: they are held to bounds or compared with a second run. The tuning and diffusion
// tests likewise run the command again with equivalent arguments and compare the punch files byte
// for byte.
struct Result {
    int code = -1;
    std::string out, err;
};

// GoogleTest makes a new fixture object for each test, so every test starts with its own directory
// and no settings file from another.
class ViewBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.Path() / "bin");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the command runs.
        std::ofstream(dir.File("bin/start.nct")) << "%\r\n";
        std::ofstream(dir.File("bin/stop.nct")) << "M30\r\n%\r\n";
        // The picture beside the program, by a path the command line takes on every system (on
        // Windows a path starting with "/" would read as an option).
        std::filesystem::copy_file(std::string(OMBRELO_TEST_DATA) + "/view/portrait.bmp", picture);
    }
    // Calls RunBatch directly instead of starting a process. The program path only places the
    // command in bin, where the tests put its settings and materials; no file of that name is
    // created.
    Result Run(std::vector<std::string> args) const {
        std::ostringstream out, err;
        Result r;
        r.code = RunBatch(dir.File("bin/ombrelo-batch"), args, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    // A sheet 1200 mm wide at pitch 5 with three round dies. The extra arguments go last, so a
    // further --die among them becomes die 4.
    std::vector<std::string> Sheet(std::vector<std::string> more) const {
        std::vector<std::string> args{picture, "--width", "1200", "--pitch", "5", "--die", "D2=T1", "--die", "D3=T2", "--die", "D4=T3"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Must stay declared before picture, whose initializer uses it: members are initialized in the
    // order of their declaration.
    TempDir dir;
    const std::string picture = dir.File("portrait.bmp");
};

TEST_F(ViewBatchTest, ReportTellsTheViewOnlyWhenAsked) {
    // The report without a view is the baseline that the later ones must equal once their "view"
    // member is taken out.
    const Result plain = Run(Sheet({"--report", "json"}));
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(Json::parse(plain.out).count("view"), 0u);
    // Kept as text because the same string is the command's argument and, through stod, the
    // expected value.
    for (const char* distance : {"2", "10", "30"}) {
        const Result r = Run(Sheet({"--report", "json", "--view-distance", distance}));
        ASSERT_EQ(r.code, 0) << r.err;
        Json json = Json::parse(r.out);
        ASSERT_EQ(json.count("view"), 1u);
        // A reference into json, so it must not be used after the erase below.
        const Json& view = json["view"];
        std::vector<std::string> keys;
        for (auto it = view.begin(); it != view.end(); ++it) keys.push_back(it.key());
        // The names are not in alphabetical order, so this also relies on Json keeping members in
        // the order they were written.
        EXPECT_EQ(keys, (std::vector<std::string>{"distance_m", "fuses_beyond_m", "detail_lost_beyond_m", "score"}));
        // Of the four values, only this one and the score may change with the distance; the two
        // limits below are the same for all three runs.
        EXPECT_EQ(view["distance_m"].get<double>(), std::stod(distance));
        // 5 mm under 2′ (tan 2′ = 0.000581776): 8.59 m. The picture is 240 pixels over 1200 mm:
        // two of its pixels, 10 mm, 17.19 m.
        EXPECT_EQ(view["fuses_beyond_m"].get<double>(), 8.59);
        // The report rounds to two decimals, which is why an exact comparison works: 10 mm /
        // 0.000581776 is 17189 mm, given as 17.19 m.
        EXPECT_EQ(view["detail_lost_beyond_m"].get<double>(), 17.19);
        EXPECT_GT(view["score"].get<double>(), 50.0);
        EXPECT_LE(view["score"].get<double>(), 100.0);
        // The rest of the report is what it was.
        json.erase("view");
        EXPECT_EQ(json, Json::parse(plain.out));
    }
    const Result text = Run(Sheet({"--report", "--view-distance", "12.5"}));
    ASSERT_EQ(text.code, 0) << text.err;
    // The leading newline makes sure the text starts a line. The likeness itself is skipped: one
    // search ends before the number and the next begins after it.
    EXPECT_NE(text.out.find("\nView from 12.5 m: likeness "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(" of 100; the pitch fuses beyond 8.59 m, the picture's detail beyond 17.19 m\n"), std::string::npos) << text.out;
}

TEST_F(ViewBatchTest, PreviewShowsTheSheetBesideThePicture) {
    // 1200 x 1500 mm into 1600 x 1200: two panels of 796 x 1200 at most, 8 pixels apart; the
    // sheet 960 x 1200 would not fit, 796 x 995 does. Three panels of 528: 528 x 660.
    const struct {
        // Extra arguments, the size expected for the whole image, and the lighting of each sheet
        // panel from left to right.
        std::vector<std::string> more;
        int width, height;
        std::vector<Lighting> lightings;
    } cases[] = {
        {{}, 796 * 2 + 8, 995, {Lighting::Front}},
        {{"--backlit"}, 796 * 2 + 8, 995, {Lighting::Backlit}},
        {{"--day-and-night"}, 528 * 3 + 16, 660, {Lighting::Front, Lighting::Backlit}},
    };
    for (const auto& c : cases) {
        const std::string png = dir.File("view.png");
        std::vector<std::string> args = Sheet({"--preview", png, "--view-distance", "20"});
        args.insert(args.end(), c.more.begin(), c.more.end());
        const Result r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const QImage image(QString::fromStdString(png));
        // An image that failed to load is null and has size 0 x 0, so the test stops here before
        // any pixel is read.
        ASSERT_EQ(image.size(), QSize(c.width, c.height));
        // The picture adds one panel to the sheets, and there is one gap of 8 pixels per sheet:
        // (1600 - 8) / 2 = 796 for one lighting, (1600 - 16) / 3 = 528 for two.
        const int panel = (c.width - 8 * static_cast<int>(c.lightings.size())) / static_cast<int>(c.lightings.size() + 1);
        // Each sheet panel in its lighting's colours, between the metal's and the holes'.
        for (std::size_t i = 0; i < c.lightings.size(); ++i) {
            const SheetColours colours = ColoursFor(c.lightings[i]);
            // Either the metal or the holes may have the higher red value, depending on the
            // lighting, so the bounds are sorted first. Scaled pixels may blend the two colours
            // but must not leave the range between them.
            const int lo = std::min(qRed(colours.metal), qRed(colours.hole)), hi = std::max(qRed(colours.metal), qRed(colours.hole));
            // The steps take a sparse grid of pixels instead of all of them.
            for (int y = 0; y < c.height; y += 37)
                for (int x = 0; x < panel; x += 41) {
                    // Sheet panel i starts at i * (panel + 8), so the sheets stand on the left and
                    // the picture comes last.
                    const int red = qRed(image.pixel(static_cast<int>(i) * (panel + 8) + x, y));
                    ASSERT_GE(red, lo);
                    ASSERT_LE(red, hi);
                }
        }
        // The gap between the panels is the background.
        EXPECT_EQ(image.pixel(panel + 3, c.height / 2), ColoursFor(c.lightings.front()).background);
    }
}

TEST_F(ViewBatchTest, AFacadeIsSeenWholeAfterItsPanels) {
    // Two panels of 1200 x 1500 side by side, no joint: the picture's 240 pixels over 2400 mm,
    // two of them 20 mm, seen under 2′ from 34.38 m; the pitch still 8.59 m.
    const Result plain = Run(Sheet({"--panels", "2x1", "--report", "json"}));
    ASSERT_EQ(plain.code, 0) << plain.err;
    const Result r = Run(Sheet({"--panels", "2x1", "--report", "json", "--view-distance", "10"}));
    ASSERT_EQ(r.code, 0) << r.err;
    Json json = Json::parse(r.out);
    ASSERT_EQ(json.count("view"), 1u);
    EXPECT_EQ(json["view"]["distance_m"].get<double>(), 10.0);
    EXPECT_EQ(json["view"]["fuses_beyond_m"].get<double>(), 8.59);
    EXPECT_EQ(json["view"]["detail_lost_beyond_m"].get<double>(), 34.38);
    // Kept for the comparison with the score of a single panel below.
    const double whole = json["view"]["score"].get<double>();
    EXPECT_GT(whole, 50.0);
    json.erase("view");
    EXPECT_EQ(json, Json::parse(plain.out));
    // One panel alone is another sheet, with its own likeness.
    const Result one = Run(Sheet({"--report", "json", "--view-distance", "10"}));
    EXPECT_NE(Json::parse(one.out)["view"]["score"].get<double>(), whole);
    const Result text = Run(Sheet({"--panels", "2x1", "--report", "--view-distance", "10"}));
    ASSERT_EQ(text.code, 0) << text.err;
    // The heading follows a blank line and comes directly before the view line, so the view
    // belongs to the façade and not to one panel.
    EXPECT_NE(text.out.find("\n\nFacade as a whole\nView from 10 m: likeness "), std::string::npos) << text.out;
    // The picture: the façade whole, 2400 x 1500, beside the picture, each 796 wide.
    const std::string png = dir.File("facade.png");
    ASSERT_EQ(Run(Sheet({"--panels", "2x1", "--preview", png, "--view-distance", "20"})).code, 0);
    const QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.width(), 796 * 2 + 8);
    // The exact height is 497.5, which the integer division cuts to 497; the tolerance of 1
    // accepts rounding either way.
    EXPECT_NEAR(image.height(), 796 * 1500 / 2400, 1);
}

TEST_F(ViewBatchTest, AFacadeIsTunedAsOnePicture) {
    // The candidates are the façade's: the best's own arguments write the same panels.
    const std::string tuned = dir.File("tuned.nct"), plain = dir.File("plain.nct");
    // 4:8:3 means three pitches from 4 to 8, that is 4, 6 and 8. With two layouts and two die
    // mappings each, that makes 12 candidates.
    const Result r = Run(Sheet({"--panels", "2x1", "--tune", "10", "--tune-pitch", "4:8:3", "--min-web", "0.5", "-o", tuned}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Tuning for the view from 10 m: 12 candidates within the rules, 0 refused");
    // If the line is missing, find returns npos and substr throws, which fails the test.
    const std::string best = r.out.substr(r.out.find("Best: pitch "));
    // "Best: pitch " is 12 characters long and a pitch such as 6.000 takes 5. A range reaching 10
    // mm would need a wider cut.
    const std::string pitch = best.substr(12, 5);
    const bool honeycomb = best.find("honeycomb") != std::string::npos, byArea = best.find("dies by area") != std::string::npos;
    // Sheet cannot serve here because it fixes the pitch at 5. The list leaves out -o, so the
    // score check further down can reuse it.
    std::vector<std::string> own{picture, "--width", "1200", "--pitch", pitch, "--die", "D2=T1", "--die", "D3=T2", "--die", "D4=T3",
                                 "--panels", "2x1"};
    if (honeycomb) own.push_back("--honeycomb");
    if (byArea) own.insert(own.end(), {"--tone", "area"});
    std::vector<std::string> args = own;
    args.insert(args.end(), {"-o", plain});
    ASSERT_EQ(Run(args).code, 0);
    // A file that cannot be opened gives an empty string, not an error.
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream b;
        b << in.rdbuf();
        return b.str();
    };
    // With --panels the name given to -o becomes one file per panel: tuned.nct turns into
    // tuned-R1C1.nct and tuned-R1C2.nct.
    for (const char* panel : {"-R1C1.nct", "-R1C2.nct"}) {
        const std::string a = bytes(dir.File(std::string("tuned") + panel)), b = bytes(dir.File(std::string("plain") + panel));
        // Two missing files would compare as equal, so the first must be shown to have content.
        EXPECT_FALSE(a.empty()) << panel;
        EXPECT_TRUE(a == b) << panel;
    }
    // The score is the façade's: the same as --view-distance gives it for the best.
    std::vector<std::string> seen = own;
    seen.insert(seen.end(), {"--report", "json", "--view-distance", "10"});
    const Result view = Run(seen);
    char score[16];
    // The report holds a number and the "Best" line holds text with two decimals, so the number is
    // formatted the same way before the search.
    std::snprintf(score, sizeof score, "%.2f", Json::parse(view.out)["view"]["score"].get<double>());
    EXPECT_NE(best.find(std::string("likeness ") + score), std::string::npos) << best << " " << score;
}

TEST_F(ViewBatchTest, WrongViewArgumentsAreUsageErrors) {
    const std::string png = dir.File("v.png");
    // The distances cover each way to be wrong: 0 is below the range, "ten" is no number, and 1e9
    // is a valid number above the range.
    const struct {
        std::vector<std::string> more;
        std::string message;
    } cases[] = {
        {{"-o", dir.File("a.nct"), "--view-distance", "10"}, "--view-distance needs --preview FILE.png or --report"},
        {{"--report", "--view-distance", "0"}, "--view-distance needs a number from 0.1 to 1000: 0"},
        {{"--report", "--view-distance", "ten"}, "--view-distance needs a number from 0.1 to 1000: ten"},
        {{"--report", "--view-distance", "1e9"}, "--view-distance needs a number from 0.1 to 1000: 1e9"},
        {{"--preview", png, "--day-and-night"}, "--day-and-night needs --view-distance and --preview FILE.png"},
        {{"--report", "--view-distance", "10", "--day-and-night"}, "--day-and-night needs --view-distance and --preview FILE.png"},
    };
    for (const auto& c : cases) {
        const Result r = Run(Sheet(c.more));
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_EQ(r.err, "ombrelo-batch: " + c.message + "\n");
        // The arguments must be refused before any picture is written.
        EXPECT_FALSE(std::filesystem::exists(png));
    }
}

TEST_F(ViewBatchTest, DiffusionMethodsByArgumentAndSetting) {
    // Runs the sheet once with the given settings and returns the punch data together with the
    // report's adjustments, so comparing two results covers both.
    const auto punch = [&](std::vector<std::string> more, const std::string& settings = "") {
        const std::string ini = dir.File("bin/ombrelo.ini");
        // Opening the file empties it, so every call replaces the settings the previous one left,
        // even when its own are empty.
        std::ofstream(ini) << settings;
        const std::string out = dir.File("out.nct");
        std::vector<std::string> args = Sheet({"-o", out, "--report", "json"});
        args.insert(args.end(), more.begin(), more.end());
        const Result r = Run(args);
        // ASSERT_EQ cannot be used here: it returns without a value, and this lambda returns a
        // pair.
        EXPECT_EQ(r.code, 0) << r.err;
        std::ifstream in(out, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const Json adjustments = Json::parse(r.out)["adjustments"];
        return std::pair<std::string, Json>(bytes.str(), adjustments);
    };
    const auto classic = punch({"--diffusion"});
    EXPECT_EQ(classic.second["diffusion"], true);
    // Plain --diffusion reports no method name, only that diffusion is on.
    EXPECT_EQ(classic.second.count("diffusion_method"), 0u);
    EXPECT_TRUE(punch({}, "[OPTION]\nDiffusion=1\n") == classic);
    for (const std::string method : {"ostromoukhov", "bluenoise"}) {
        const auto given = punch({"--diffusion=" + method});
        EXPECT_EQ(given.second["diffusion"], true);
        EXPECT_EQ(given.second["diffusion_method"], method);
        // Different punch data shows that the method reaches the punching and is not merely named
        // in the report.
        EXPECT_NE(given.first, classic.first) << method;
        // The same in both forms and from the settings file.
        EXPECT_TRUE(punch({"--diffusion", method}) == given);
        EXPECT_TRUE(punch({}, "[OPTION]\nDiffusion=" + method + "\n") == given);
        // A job saved with the method makes the same punch data.
        const std::string job = dir.File("saved.ombrelo"), again = dir.File("again.nct");
        // The last punch call left the method in the settings file. It is cleared so that the
        // replay can get the method only from the saved job.
        std::ofstream(dir.File("bin/ombrelo.ini")) << "";
        ASSERT_EQ(Run(Sheet({"--diffusion=" + method, "--save-job", job})).code, 0);
        // The job file stands where the picture would, and no sheet or diffusion argument is
        // repeated.
        const Result replay = Run({job, "-o", again});
        ASSERT_EQ(replay.code, 0) << replay.err;
        std::ifstream in(again, std::ios::binary);
        std::stringstream replayed;
        replayed << in.rdbuf();
        // Compared whole, not printed: a failing comparison of long texts would diff them line by line.
        EXPECT_TRUE(replayed.str() == given.first) << method;
        // The argument wins over the settings' method.
        EXPECT_TRUE(punch({"--diffusion"}, "[OPTION]\nDiffusion=" + method + "\n") == classic);
    }
}

TEST_F(ViewBatchTest, TuneWritesTheBestAsItsOwnArgumentsWould) {
    const std::string tuned = dir.File("tuned.nct"), plain = dir.File("plain.nct");
    const Result r = Run(Sheet({"--tune", "10", "--tune-pitch", "4:8:3", "--min-web", "0.5", "-o", tuned}));
    ASSERT_EQ(r.code, 0) << r.err;
    // The output is read in order: the summary, the column titles, one row per candidate, then the
    // best.
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "Tuning for the view from 10 m: 12 candidates within the rules, 0 refused");
    std::getline(lines, line);
    EXPECT_EQ(line, "     pitch  layout     dies   score        hits     seconds");
    // Pitches 4, 6, 8; square then honeycomb; the list's mapping then the one by area.
    const char* rows[] = {"4.000  square     list", "4.000  square     area", "4.000  honeycomb  list", "4.000  honeycomb  area",
                          "6.000  square     list", "6.000  square     area", "6.000  honeycomb  list", "6.000  honeycomb  area",
                          "8.000  square     list", "8.000  square     area", "8.000  honeycomb  list", "8.000  honeycomb  area"};
    // Below every possible score, so the first row is always taken.
    double bestScore = -1.0;
    std::string bestRow;
    for (const char* row : rows) {
        std::getline(lines, line);
        EXPECT_EQ(line.substr(0, 5 + std::string(row).size()), std::string("     ") + row);
        // The score is right-aligned in columns 29 to 34, wide enough for 100.00; stod skips the
        // leading spaces.
        const double score = std::stod(line.substr(29, 6));
        // Strictly greater, so among rows with the same printed score the earliest stays the best,
        // and the "Best" line has to name that one.
        if (score > bestScore) {
            bestScore = score;
            bestRow = row;
        }
    }
    std::getline(lines, line);
    // The row text begins with the pitch in five characters, in the form the "Best" line and the
    // --pitch argument both use.
    const std::string pitch = bestRow.substr(0, 5);
    const bool honeycomb = bestRow.find("honeycomb") != std::string::npos, byArea = bestRow.find("area") != std::string::npos;
    char score[16];
    std::snprintf(score, sizeof score, "%.2f", bestScore);
    EXPECT_EQ(line, "Best: pitch " + pitch + " mm, " + (honeycomb ? "honeycomb" : "square") + ", dies by " + (byArea ? "area" : "list") +
                        ", likeness " + score);
    // The same file from the best's own arguments: its pitch and layout, the dies from the
    // smallest (already so listed) and, by area, tone by hole area.
    std::vector<std::string> args{picture, "--width", "1200", "--pitch", pitch, "--die", "D2=T1", "--die", "D3=T2", "--die", "D4=T3", "-o", plain};
    if (honeycomb) args.push_back("--honeycomb");
    if (byArea) args.insert(args.end(), {"--tone", "area"});
    ASSERT_EQ(Run(args).code, 0);
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream b;
        b << in.rdbuf();
        return b.str();
    };
    // Compared as a truth value so that a failure does not print two whole punch files.
    EXPECT_TRUE(bytes(tuned) == bytes(plain));
}

TEST_F(ViewBatchTest, TuneKeepsToTheMaterialsRules) {
    std::filesystem::create_directory(dir.Path() / "bin" / "materials");
    // The ratios are multiplied by the sheet's thickness: at 1.5 mm, 2 gives the web of 3 mm and 1
    // the hole of 1.5 mm.
    std::ofstream(dir.File("bin/materials/thin.ini")) << "[MATERIAL]\nMinWebRatio=2\nMinHoleRatio=1\n";
    // 1.5 mm thick: webs of 3 mm, holes of 1.5 mm at least. At pitch 4 no die leaves the web; at 6
    // the D2 and D3, at 8 all three.
    const Result r = Run(Sheet({"--tune", "10", "--tune-pitch", "4:8:3", "--material-profile", "thin", "--thickness", "1.5"}));
    ASSERT_EQ(r.code, 0) << r.err;
    // Pitches 6 and 8 keep their four combinations of layout and mapping each, 8 in all. The four
    // at pitch 4 are refused, since even the D2 leaves a web of only 2 mm.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Tuning for the view from 10 m: 8 candidates within the rules, 4 refused");
    // Refused candidates are counted in the summary but get no row in the table.
    EXPECT_EQ(r.out.find("  4.000  "), std::string::npos);
    // Without a thickness the ratios give no lengths in millimetres, so the command stops with a
    // usage error instead of tuning without the rules.
    const Result unthick = Run(Sheet({"--tune", "10", "--material-profile", "thin"}));
    EXPECT_EQ(unthick.code, 2);
    EXPECT_EQ(unthick.err, "ombrelo-batch: --tune keeps to the material's rules, which need the sheet's thickness (--thickness MM)\n");
}

TEST_F(ViewBatchTest, WrongTuneArgumentsAreUsageErrors) {
    // The pitch ranges fail in three ways: FROM above TO, a count of 0, and no TO at all. P7 is
    // reported as die 4 because Sheet already lists three.
    const struct {
        std::vector<std::string> more;
        std::string message;
    } cases[] = {
        {{"--tune", "10", "--tune-pitch", "8:4"}, "--tune-pitch needs FROM:TO or FROM:TO:N, 0 < FROM <= TO, N from 1 to 100: 8:4"},
        {{"--tune", "10", "--tune-pitch", "4:8:0"}, "--tune-pitch needs FROM:TO or FROM:TO:N, 0 < FROM <= TO, N from 1 to 100: 4:8:0"},
        {{"--tune", "10", "--tune-pitch", "4"}, "--tune-pitch needs FROM:TO or FROM:TO:N, 0 < FROM <= TO, N from 1 to 100: 4"},
        {{"--tune", "10", "--tune-layouts", "round"}, "--tune-layouts needs square, honeycomb or both: round"},
        {{"--tune", "10", "--report", "json"}, "--tune prints its table as text: leave out --report json or --tune"},
        {{"--tune", "0"}, "--tune needs a number from 0.1 to 1000: 0"},
        {{"--report", "--max-open-area", "30"}, "--tune-pitch, --tune-layouts, --max-open-area and --max-seconds need --tune"},
        {{"--tune", "10", "--max-open-area", "130"}, "--max-open-area needs a number from 0 to 100: 130"},
        {{"--tune", "10", "--die", "P7=T7"}, "--tune needs the size of every die: die 4 (P7) names no known shape and size"},
        {{"--tune", "10", "--save-job", "j.ombrelo"}, "--save-job does not keep what --tune chose: leave out one of them"},
    };
    for (const auto& c : cases) {
        const Result r = Run(Sheet(c.more));
        EXPECT_EQ(r.code, 2) << c.message;
        // The whole error output is compared, so a second message or a usage text after the first
        // would fail.
        EXPECT_EQ(r.err, "ombrelo-batch: " + c.message + "\n");
        // Nothing may be printed before the refusal, not even the summary line of the table.
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace ombrelo
