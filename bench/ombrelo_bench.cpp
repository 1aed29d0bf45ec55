// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the engine and the picture reading, each against a yardstick measured in the same
// run: the straightforward way of doing the same work, or the bare cost of the memory involved.
// Prints the ratios next to their goals and writes them as JSON (--ratios-json=FILE).
#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <QImage>
#include <QPainter>

#include "platform/qt/picture_file.h"
#include "batch/batch.h"
#include "core/sheet/facade_layout.h"
#include "core/sheet/outputs.h"
#include "core/sheet/sheet.h"
#include "engine/layout/blank_margin.h"
#include "engine/layout/keep_out.h"
#include "engine/base/parallel.h"
#include "preview/sheet_renderer.h"
#include "preview/view_renderer.h"
#include "tests/support/straightforward.h"
#include "engine/write/dies_dxf.h"
#include "engine/write/dxf.h"
#include "engine/write/gcode.h"
#include "engine/write/svg.h"
#include "engine/grid/hole_grid.h"
#include "engine/grid/picture_adjust.h"
#include "core/profiles/post_file.h"
#include "engine/write/post_writer.h"
#include "engine/write/punch_data.h"
#include "engine/report/sheet_report.h"
#include "engine/report/tuner.h"
#include "engine/order/cycle_time.h"
#include "engine/press/machine.h"
#include "engine/press/zoning.h"
#include "engine/press/reposition_checks.h"
#include "platform/process.h"

namespace {

using namespace ombrelo;

constexpr int GridSide = 1000;

// Seeded noise, dark enough that most points get a hole whatever the number of dies.
const Raster& NoisyPicture() {
    // Built once, on the first call. The byte checks at the start of main already call it, so no
    // benchmark's timing includes making the picture.
    static const Raster picture = [] {
        Raster r(GridSide, GridSide);
        // The fixed seed gives the same picture on every run with one standard library, so ratios
        // and travel lengths can be compared between runs. The distributions may give other
        // numbers under another library.
        std::mt19937 random(20261220);
        std::uniform_int_distribution<int> gray(0, 230), jitter(-20, 20);
        for (int y = 0; y < GridSide; ++y)
            for (int x = 0; x < GridSide; ++x) {
                // The three channels share one gray level and each adds its own jitter, so the
                // pixels are nearly gray but not exactly. The clamp matters at the dark end: 5
                // with a jitter of -20 would be -15 and would wrap round to a bright 241 in a
                // byte. At the other end 230 + 20 = 250 still fits.
                const int g = gray(random);
                auto channel = [&](int d) { return static_cast<std::uint8_t>(std::clamp(g + d, 0, 255)); };
                r.SetPixel(x, y, channel(jitter(random)), channel(jitter(random)), channel(jitter(random)));
            }
        return r;
    }();
    return picture;
}

// Makes n entries whose sizes and tool numbers both rise by one: k = 3 gives "D3.0=T103", and k =
// 255 gives "D255.0=T355".
std::vector<DieEntry> Dies(int n) {
    std::vector<DieEntry> dies;
    for (int k = 1; k <= n; ++k) {
        std::string entry = "D";
        entry += std::to_string(k);
        entry += ".0=T";
        entry += std::to_string(100 + k);
        dies.push_back(entry);
    }
    return dies;
}

// A million points: 1000 columns; 1000 rows in the square layout, 1000 shifted rows in honeycomb.
PunchConditions Conditions(int dies, bool honeycomb) {
    PunchConditions c;
    c.Width = GridSide;
    // The honeycomb height is 866.5, and 866.5 / 0.866 = 1000.58, which truncates to 1000 rows.
    // The added half keeps the quotient clear of the whole number, where a rounding error could
    // cost a row. BareGridLoop repeats this formula and must change together with it.
    c.Height = honeycomb ? GridSide * 0.866 + 0.5 : GridSide;
    c.Pitch = 1.0;
    c.Honeycomb = honeycomb;
    c.Dies = Dies(dies);
    return c;
}

// Goes from the picture to the finished text in one call, so the "punch/" timings include sampling
// the picture, as those of PlainPunchBody do. BodyInOrder starts from a finished grid instead.
std::string OurBody(int dies) {
    std::string text;
    MakePunchBody(text, NoisyPicture(), Conditions(dies, false), PunchDataOptions{});
    return text;
}

// Shared by the benchmarks that time only what comes after the grid. The travel measurements in
// main ask for it before the benchmarks run, so building it falls into none of the timings.
const HoleGrid& NoisyGrid() {
    static const HoleGrid grid = BuildHoleGrid(NoisyPicture(), Conditions(5, false));
    return grid;
}

// A turret control's program: its frame, the default hit lines; with Patterns=1 its pattern lines.
PostTemplate IsoPost(bool patterns) {
    // The post is written as text and parsed. The two variants differ only in the digit after
    // "Patterns=": the [pattern] section is there in both, so a difference in their output comes
    // from the setting alone.
    return ParsePost(std::string("[settings]\nPatterns=") + (patterns ? "1" : "0") +
                         "\n[start]\n%\nO{program}\nG92X{sheet_width}Y{sheet_height}\nG90\n"
                         "[pattern]\nX{x}Y{y}\nG28I{step}J{angle}K{count}\n[end]\nM30\n%\n",
                     "bench.post");
}

// Returns a copy of the first collected part, so the time of "post/body" includes copying the text
// once more out of the parts.
std::string PostBody(const HoleGrid& grid, const PunchConditions& conditions, const PostTemplate& post) {
    StringParts parts;
    MakePostProgram(parts, grid, conditions, post, PostValues{});
    return parts.texts.front();
}

// A uniformly dark sheet of a million points: one die, every point a hit.
const PunchConditions& DarkConditions() {
    // Pitch and sheet are doubled together: 2000 mm at a pitch of 2 is still 1000 points a side,
    // so the dark sheet has as many points as the noisy one.
    static const PunchConditions c = [] {
        PunchConditions d = Conditions(1, false);
        d.Pitch = 2.0;
        d.Width = d.Height = 2 * GridSide;
        return d;
    }();
    return c;
}
const HoleGrid& DarkGrid() {
    // Both "post/dark" benchmarks read this one grid, so the classic body and the patterns
    // describe the same hits and their times can be compared.
    static const HoleGrid grid = [] {
        Raster black(GridSide, GridSide);
        for (int y = 0; y < GridSide; ++y)
            for (int x = 0; x < GridSide; ++x) black.SetPixel(x, y, 0, 0, 0);
        return BuildHoleGrid(black, DarkConditions());
    }();
    return grid;
}

// Used for the honeycomb travel lengths only; none of the timed benchmarks reads it.
const HoleGrid& NoisyHoneycombGrid() {
    static const HoleGrid grid = BuildHoleGrid(NoisyPicture(), Conditions(5, true));
    return grid;
}

// The noisy grid with every point a hit: a million hits of five dies.
const HoleGrid& FullGrid() {
    static const HoleGrid grid = [] {
        HoleGrid full = NoisyGrid();
        // Level 0 means no hole, and level k the k-th die. Points that already have a die keep it;
        // the empty ones take the dies in turn by index, so index 7 gets 7 % 5 + 1 = 3.
        for (std::size_t i = 0; i < full.levels.size(); ++i) {
            if (full.levels[i] == 0) full.levels[i] = static_cast<std::uint8_t>(i % 5 + 1);
        }
        // The counts copied from the noisy grid no longer fit the changed levels and are counted
        // afresh. Slot 0 belongs to level 1, hence the minus one; it cannot run below zero here
        // because the loop above has left no level at 0.
        std::fill(full.counts.begin(), full.counts.end(), 0);
        for (const std::uint8_t level : full.levels) ++full.counts[level - 1u];
        return full;
    }();
    return grid;
}

// A press that reaches 600 of the sheet's 1000 mm, with one reposition and three clamps along
// the bottom edge: two zones, and the clamps' rows looked at hole by hole.
Machine BenchMachine() {
    Machine machine;
    // One position reaches 600 mm and the single reposition may move the sheet by up to 600 more,
    // so two positions are needed and enough for the 1000 mm width.
    machine.travelX = 600.0;
    machine.repositions = 1;
    machine.repositionMax = 600.0;
    machine.clamps = {100.0, 350.0, 550.0};
    machine.hitRate = {{1.0, 900.0}, {5.0, 500.0}, {25.0, 300.0}};
    return machine;
}

// Takes the cached grid, so the time holds only the ordering of the hits and the writing. Dividing
// the time of one order by that of the rows then shows what the ordering costs.
std::string BodyInOrder(PunchOrder order) {
    PunchDataOptions options;
    options.order = order;
    std::string text;
    MakePunchBody(text, NoisyGrid(), Conditions(5, false), options);
    return text;
}

std::string OurDxf() {
    std::string text;
    MakeDxfText(text, NoisyPicture(), Conditions(5, false));
    return text;
}

// The engine's own tables, handed ready-made to PlainDxf. The byte comparison therefore tells
// nothing about whether the tables are right, and the plain benchmark makes them once, outside its
// timed loop.
std::string Tables() {
    std::string t;
    DxfTables(t);
    return t;
}

// Nothing in main catches the exception, so a difference ends the program before any benchmark is
// registered or run.
void CheckSame(const std::string& ours, const std::string& plain, const char* what) {
    if (ours != plain) throw std::runtime_error(std::string(what) + ": bytes differ from the straightforward version");
}

// Copies as many bytes as the writer under test puts out: the least time in which memory could
// take up such a text. Both buffers are filled before the loop, so their pages are already in
// place. Without DoNotOptimize and ClobberMemory the compiler could drop the copy, as nobody reads
// its result.
void MemoryFloor(benchmark::State& state, std::size_t bytes) {
    std::vector<char> from(bytes, 'x'), to(bytes, 'y');
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// Every pixel of the picture read once, its gray level summed, nothing else done: the floor of
// any sampling that looks at every pixel.
void BarePictureLoop(benchmark::State& state) {
    const Raster& picture = NoisyPicture();
    const std::uint32_t* pixels = picture.Pixels();
    const std::size_t count = static_cast<std::size_t>(picture.Width()) * static_cast<std::size_t>(picture.Height());
    for (auto _ : state) {
        std::uint64_t sum = 0;
        // GrayLevel is applied to each pixel so that the floor includes turning colour into gray,
        // and the sum is handed to DoNotOptimize so that the loop cannot be removed as unused.
        for (std::size_t i = 0; i < count; ++i) sum += static_cast<std::uint64_t>(GrayLevel(pixels[i]));
        benchmark::DoNotOptimize(sum);
    }
}

// Cells of 8 x 8 pixels over the whole picture: 125 x 125 points.
PunchConditions AreaConditions() {
    PunchConditions c = Conditions(5, false);
    c.Pitch = 8.0;
    return c;
}

// Starts from the default adjustments and lets the caller change some of them, so a benchmark
// measures just the settings it names. The parameter is a plain function pointer, so only lambdas
// that capture nothing can be passed.
PictureAdjustments Adjusted(void (*change)(PictureAdjustments&)) {
    PictureAdjustments adjustments;
    change(adjustments);
    return adjustments;
}

// --- The sheet preview ---------------------------------------------------------------------------

// A million holes of five sizes by the drawing's rule (dies of no known shape), as the view shows
// a sheet whose dies it cannot measure.
struct PreviewSheet {
    PunchConditions conditions;
    HoleGrid grid;
    SheetScene scene;
    PreviewSheet() {
        conditions = Conditions(5, false);
        // Replaces the entries made by Dies, such as "D5.0=T105", with "P5=T105", keeping the tool
        // numbers. Level k sits in slot k - 1. This has to happen before the grid and the scene
        // are made, since both are derived from these conditions.
        for (int k = 1; k <= 5; ++k) conditions.Dies[static_cast<std::size_t>(k - 1)] = "P" + std::to_string(k) + "=T" + std::to_string(100 + k);
        grid = BuildHoleGrid(NoisyPicture(), conditions);
        scene = MakeSheetScene(grid, conditions, 0.0);
    }
};

// Made on the first call. Both preview benchmarks ask for it before their timed loops, so neither
// of them counts the making of the grid or the scene.
const PreviewSheet& ThePreviewSheet() {
    static const PreviewSheet sheet;
    return sheet;
}

// The 1000 mm sheet can fill at most the 1200 pixels of height, 1.2 pixels to a millimetre. With
// the whole sheet in view, holes at a pitch of 1 thus lie about one pixel apart.
const QSize PreviewArea(1600, 1200);

void PreviewOurs(benchmark::State& state, double zoom) {
    const PreviewSheet& sheet = ThePreviewSheet();
    SheetPlacement placement = FitSheet(sheet.conditions.Width, sheet.conditions.Height, PreviewArea);
    if (zoom != 1.0) {
        // A quarter of the sheet's width across the view, about its middle.
        placement.scale *= zoom;
        // Puts the sheet's middle on the view's middle by solving origin + 500 * scale = 800
        // across, and = 600 down. With a scale of 4 the origin becomes (-1200, -1400), so most of
        // the sheet lies outside the view. The scale has to be multiplied first, as the origin
        // depends on it.
        placement.origin = QPointF(PreviewArea.width() / 2.0 - sheet.conditions.Width / 2.0 * placement.scale,
                                   PreviewArea.height() / 2.0 - sheet.conditions.Height / 2.0 * placement.scale);
    }
    QImage image(PreviewArea, QImage::Format_RGB32);
    for (auto _ : state) {
        DrawSheet(image, sheet.scene, placement, Lighting::Front);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The sheet seen from a distance at the preview's size: its open fraction at the pixels of the
// sheet fitted into 1600 x 1200, the luminance filter, the colours.
void ViewOurs(benchmark::State& state, double distance) {
    const PreviewSheet& sheet = ThePreviewSheet();
    const QSize size = SheetPictureSize(sheet.conditions.Width, sheet.conditions.Height, PreviewArea);
    const double scale = size.width() / sheet.conditions.Width;
    for (auto _ : state) {
        const QImage image = FieldImage(SeenSheet(sheet.grid, sheet.conditions, distance, scale, size), Lighting::Front);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Tuning at 10 m: five pitches from 1 mm (a million points) to 2 mm, both layouts, both mappings.
void TuneTwenty(benchmark::State& state) {
    PunchConditions c = Conditions(5, false);
    c.Dies = {"D0.2=T1", "D0.4=T2", "D0.5=T3", "D0.6=T4", "D0.8=T5"};
    AnalysisOptions analysis;
    analysis.minWeb = 0.2;
    analysis.minHole = 0.2;
    analysis.maxHits = 0;
    const TuneRules rules{1.0, 2.0, 5, true, true, 100.0, 0.0};
    for (auto _ : state) {
        const TuneResult result = Tune(NoisyPicture(), c, PictureAdjustments{}, analysis, 10.0, rules);
        if (result.candidates.size() != 20) throw std::runtime_error("the tuner's bench wants 20 candidates");
        benchmark::DoNotOptimize(result.best);
    }
}

// The straightforward way: the sheet filled, then every hole an antialiased QPainter ellipse.
void PreviewEllipses(benchmark::State& state) {
    const PreviewSheet& sheet = ThePreviewSheet();
    const SheetPlacement placement = FitSheet(sheet.conditions.Width, sheet.conditions.Height, PreviewArea);
    const SheetColours colours = ColoursFor(Lighting::Front);
    QImage image(PreviewArea, QImage::Format_RGB32);
    const HoleGrid& grid = sheet.grid;
    for (auto _ : state) {
        // Background and metal are painted again in every iteration, so each one is a complete
        // frame, as DrawSheet's is.
        image.fill(colours.background);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(placement.origin, QSizeF(sheet.conditions.Width, sheet.conditions.Height) * placement.scale),
                         QColor::fromRgb(colours.metal));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(colours.hole));
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            for (std::int32_t c = 0; c < grid.columns; ++c) {
                const HolePoint p = grid.Point(r, c);
                if (p.Level == 0) continue;
                // The outlines are indexed by the level itself, not by level - 1 as the counts
                // are. Taking the size from the scene makes these ellipses as large as the holes
                // that DrawSheet is given, so both ways draw the same sheet.
                const double radius = sheet.scene.outlines[static_cast<std::size_t>(p.Level)].sizeX / 2.0 * placement.scale;
                painter.drawEllipse(QPointF(placement.origin.x() + p.X * placement.scale, placement.origin.y() + p.Y * placement.scale),
                                    radius, radius);
            }
        }
        // The painter has to finish before the image's bits are looked at; it is made anew for the
        // next frame.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// What the dialog does on a change of a field for a sheet of 100 000 points, the most it makes on
// the GUI thread: the grid with the options, the report, and the view drawn. Its goal is the
// 150 ms in which the preview follows a field; it is printed, not a ratio.
void PreviewUpdate(benchmark::State& state) {
    PunchConditions conditions = Conditions(5, false);
    // 1000 / 316 is a pitch of about 3.165 mm, and 316 x 316 = 99 856 points, just under the 100
    // 000 that the benchmark's name gives.
    conditions.Pitch = 1000.0 / 316.0;  // 316 x 316 points
    const SheetOptions options;
    QImage image(QSize(560, 340), QImage::Format_RGB32);
    for (auto _ : state) {
        // The grid, the report, the scene and the placement are all made again in each iteration,
        // as after a changed field. Only the picture and the target image are kept.
        const HoleGrid grid = BuildSheetGrid(NoisyPicture(), conditions, options);
        benchmark::DoNotOptimize(MakeSheetReport(grid, conditions, options.analysis));
        const SheetScene scene = MakeSheetScene(grid, conditions, 0.0);
        DrawSheet(image, scene, FitSheet(conditions.Width, conditions.Height, image.size()), Lighting::Front);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// --- JPEG ---------------------------------------------------------------------------------

std::filesystem::path JpegPath() {
    // The photo is written on the first call and its path remembered. The process number in the
    // folder's name keeps two runs at the same time apart. Main removes the whole folder after the
    // benchmarks, so nothing may ask for the file later than that.
    static const std::filesystem::path path = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("ombrelo-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const auto file = dir / "photo.jpg";
        const int width = 6000, height = 4000;
        FILE* out = std::fopen(file.c_str(), "wb");
        if (!out) throw std::runtime_error("cannot write " + file.string());
        jpeg_compress_struct cinfo;
        jpeg_error_mgr jerr;
        // The error manager has to be in place before jpeg_create_compress, which may already
        // report through it. The standard one ends the process on a fatal error, so no return
        // codes are checked below.
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_compress(&cinfo);
        jpeg_stdio_dest(&cinfo, out);
        cinfo.image_width = width;
        cinfo.image_height = height;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // Chooses its defaults from the input colour space, so that must be set before this call.
        // The quality comes after it, or the defaults would overwrite it.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 90, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<unsigned char> row(width * 3);
        std::mt19937 random(42);
        std::uniform_int_distribution<int> grain(-12, 12);
        // The library itself advances next_scanline with each row written, so the loop ends after
        // 4000 rows without a counter of its own.
        while (cinfo.next_scanline < cinfo.image_height) {
            const int y = static_cast<int>(cinfo.next_scanline);
            for (int x = 0; x < width; ++x) {
                // Smooth sky-and-hill shapes with film grain: roughly what a photograph compresses like.
                const double fx = x / double(width), fy = y / double(height);
                const bool hill = fy > 0.55 + 0.1 * std::sin(fx * 9.0);
                // The hill brightens from 60 at the left edge to nearly 140 at the right; the sky
                // fades from 240 at the top to about 190 near the middle of the height. The
                // channel offsets below tint the hill green and the sky blue. At the top the sky's
                // blue would be 240 + 60 = 300, which is why the sums are clamped.
                const int base = hill ? 60 + int(80 * fx) : 150 + int(90 * (1 - fy));
                row[x * 3 + 0] = static_cast<unsigned char>(std::clamp(base + grain(random) + (hill ? -20 : 10), 0, 255));
                row[x * 3 + 1] = static_cast<unsigned char>(std::clamp(base + grain(random) + (hill ? 25 : 20), 0, 255));
                row[x * 3 + 2] = static_cast<unsigned char>(std::clamp(base + grain(random) + (hill ? -40 : 60), 0, 255));
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        // Finishing writes out what the compressor still holds, so it has to come before the file
        // is closed, or the picture would lack its end.
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        std::fclose(out);
        return file;
    }();
    return path;
}

void BareJpegDecode(benchmark::State& state) {
    const auto path = JpegPath();
    for (auto _ : state) {
        FILE* in = std::fopen(path.c_str(), "rb");
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, in);
        jpeg_read_header(&cinfo, TRUE);
        // A pixel format of libjpeg-turbo with four bytes to a pixel, hence the stride of width
        // times 4. It has to be set between jpeg_read_header, which fills in the default output
        // format, and jpeg_start_decompress, which fixes it.
        cinfo.out_color_space = JCS_EXT_RGBX;
        jpeg_start_decompress(&cinfo);
        const std::size_t stride = std::size_t(cinfo.output_width) * 4;
        // Array new leaves the bytes unset. A std::vector would first write 6000 x 4000 x 4 = 96
        // million zeros, and the yardstick would no longer be the bare decoding.
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[stride * cinfo.output_height]);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW rows[1] = {buffer.get() + stride * cinfo.output_scanline};
            jpeg_read_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        std::fclose(in);
        benchmark::DoNotOptimize(buffer.get());
    }
}

// Opens, decodes and frees the picture in each iteration, just as the bare decoder opens the file
// and frees its buffer, so the ratio compares like with like.
void OurJpegRead(benchmark::State& state) {
    const auto path = JpegPath();
    for (auto _ : state) {
        Raster r = ReadPictureFile(path.string());
        benchmark::DoNotOptimize(r.Pixels());
    }
}

// --- Timing on a shared machine ---------------------------------------------------------------

// Every benchmark by name, defined once; main decides how often and in which order each runs.
std::map<std::string, std::function<void(benchmark::State&)>>& Benchmarks() {
    static std::map<std::string, std::function<void(benchmark::State&)>> benchmarks;
    return benchmarks;
}
void Bench(const std::string& name, std::function<void(benchmark::State&)> run) {
    if (!Benchmarks().emplace(name, std::move(run)).second) throw std::logic_error("benchmark defined twice: " + name);
}

// The machine's CPU time so far, all cores together, from /proc/stat: how much of it was idle.
struct CpuTicks {
    double idle = 0.0, total = 0.0;
};
CpuTicks ReadCpuTicks() {
    std::ifstream in("/proc/stat");
    std::string cpu;
    in >> cpu;
    CpuTicks ticks;
    double value = 0.0;
    // user nice system idle iowait irq softirq steal: idle and iowait are time no one used.
    for (int field = 0; field < 8 && in >> value; ++field) {
        ticks.total += value;
        if (field == 3 || field == 4) ticks.idle += value;
    }
    return ticks;
}
double IdleCores(const CpuTicks& from, const CpuTicks& to) {
    const double total = to.total - from.total;
    if (!(total > 0.0)) return std::nan("");
    return (to.idle - from.idle) / total * static_cast<double>(::sysconf(_SC_NPROCESSORS_ONLN));
}

// One run of a benchmark as registered: its time per iteration (wall, and the CPU time of the
// benchmark's own thread) and the machine's CPU ticks before its first call and after its last.
struct Timing {
    double wall = std::nan(""), cpu = std::nan("");
    std::optional<CpuTicks> from;
    CpuTicks to;
};
std::map<std::string, Timing>& Timings() {
    static std::map<std::string, Timing> timings;
    return timings;
}

// Pairs of runs per ratio, and the time each run goes on for at least (Google Benchmark's own
// default is 0.5 s): ten runs a ratio keep within the minutes of a whole run so.
constexpr int Pairs = 5;
constexpr double RunSeconds = 0.25;

// Registers a run of the benchmark under its own name; Google Benchmark runs them in this order.
void RegisterRun(const std::string& runName, const std::string& benchmarkName, int repetitions) {
    const std::function<void(benchmark::State&)>& run = Benchmarks().at(benchmarkName);
    benchmark::RegisterBenchmark(runName.c_str(), [runName, &run](benchmark::State& state) {
        Timing& timing = Timings()[runName];
        if (!timing.from) timing.from = ReadCpuTicks();
        run(state);
        timing.to = ReadCpuTicks();
    })->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->MinTime(RunSeconds);
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0) continue;
            // Of repetitions, the fastest: the slower ones measure the neighbours, not the code.
            Timing& timing = Timings()[run.run_name.function_name];
            timing.wall = std::fmin(timing.wall, run.real_accumulated_time / double(run.iterations));
            timing.cpu = std::fmin(timing.cpu, run.cpu_accumulated_time / double(run.iterations));
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Panels: a façade of 6 x 4 panels of 1250 x 2500 mm at a pitch of 5, the picture's aspect the
// façade's, every panel built and its punch data and the layout written, on one thread or on all.
const Raster& FacadePicture() {
    static const Raster picture = [] {
        // Six panels of 1250 mm make 7500 and four of 2500 make 10 000, the same 3 to 4 as 750 x
        // 1000 pixels.
        Raster r(750, 1000);
        std::mt19937 random(26);
        std::uniform_int_distribution<int> gray(0, 230);
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x) {
                const auto g = static_cast<std::uint8_t>(gray(random));
                r.SetPixel(x, y, g, g, g);
            }
        return r;
    }();
    return picture;
}

// One panel is about 250 x 500 = 125 000 points, so the 24 panels together come to some three
// million.
PunchConditions FacadePanel() {
    PunchConditions panel;
    panel.Width = 1250;
    panel.Height = 2500;
    panel.Pitch = 5;
    panel.Dies = Dies(5);
    return panel;
}

SheetOptions FacadeOptions() {
    SheetOptions options;
    // The 6 x 4 = 24 panels are also written out as a number in the benchmark names and in main's
    // goals for the panels; a change here has to be made there too.
    options.panels.columns = 6;
    options.panels.rows = 4;
    options.panels.fixing = "D9.0=T20";
    return options;
}

// The work of the run without the disk: every panel built and its punch data made.
void PanelRun(benchmark::State& state, unsigned jobs) {
    const OutputWriter writer = PunchFileWriter("%\n", PunchDataOptions{}, "/nonexistent/stop.nct");
    for (auto _ : state) {
        const Facade facade = BuildFacade(FacadePicture(), FacadePanel(), FacadeOptions(), jobs);
        // Sized before the threads start, so each task writes only its own slot and no lock is
        // needed. The sink is local to the task for the same reason.
        std::vector<std::size_t> bytes(facade.panels.size());
        ParallelFor(facade.panels.size(), jobs, [&](std::size_t i) {
            CountingSink sink;
            writer.write(sink, facade.panels[i].grid, facade.panels[i].conditions);
            bytes[i] = sink.Bytes();
        });
        benchmark::DoNotOptimize(bytes.data());
    }
}

// The parts of that run one thread does alone, whatever the jobs: the façade's lattice laid out and
// the panels' places (BuildFacade's start), the threads woken and waited for (once for the panels,
// once for their punch data) and the façade freed. Against the whole run on one thread: the
// fraction that no number of cores shortens. Taken as the CPU time of the benchmark's thread, it
// leaves out the waits for threads that a loaded machine adds.
void PanelSerialParts(benchmark::State& state) {
    const PunchConditions panel = FacadePanel();
    const SheetOptions options = FacadeOptions();
    const PanelLayout layout = PanelLayoutOf(panel, options.panels);
    PunchConditions whole = panel;
    whole.Width = layout.FacadeWidth();
    whole.Height = layout.FacadeHeight();
    const std::size_t panels = PanelPlaces(layout).size();
    for (auto _ : state) {
        state.PauseTiming();
        // The façade is built with the clock stopped, because only freeing it belongs to the
        // serial parts. The optional makes that possible: reset() destroys the façade at a chosen
        // place while the clock runs.
        std::optional<Facade> facade(BuildFacade(FacadePicture(), panel, options, DefaultJobs()));
        state.ResumeTiming();
        const FacadeLattice lattice(FacadePicture(), whole);
        benchmark::DoNotOptimize(PanelPlaces(layout));
        benchmark::DoNotOptimize(lattice.Points().rowY.data());
        // The tasks do next to nothing, so what remains is handing them to the threads and waiting
        // for the end. Two rounds stand for the two parallel steps of PanelRun.
        for (int run = 0; run < 2; ++run) ParallelFor(panels, DefaultJobs(), [](std::size_t i) { benchmark::DoNotOptimize(i); });
        facade.reset();
    }
}

// The same written into files through the safe writer, each flushed to the disk.
void PanelFiles(benchmark::State& state, unsigned jobs) {
    // mkdtemp writes the folder's name over the six X, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/ombrelo-bench-panels-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    const OutputWriter writer = PunchFileWriter("%\n", PunchDataOptions{}, folder + "/none.nct");
    for (auto _ : state) {
        const Facade facade = BuildFacade(FacadePicture(), FacadePanel(), FacadeOptions(), jobs);
        WritePanelFiles(folder + "/wall.nct", writer, facade.panels,
                        {{folder + "/wall-layout.json", FacadeLayoutJson(facade, {"wall.jpg", 750, 1000})}}, jobs);
    }
    std::filesystem::remove_all(folder);
}

// Keep-out zones and fixing holes' clearances over the million points of the noisy grid: ten
// zones and a fixing hole every 100 mm round the sheet.
void Clearances(benchmark::State& state) {
    const PunchConditions c = Conditions(5, false);
    SheetOptions options;
    // Even zones are rectangles and odd ones circles, running diagonally over the sheet: the first
    // at (50, 100), the last at (860, 730), all within the 1000 mm.
    for (int i = 0; i < 10; ++i)
        options.panels.keepOuts.push_back({i % 2 ? ZoneShape::Circle : ZoneShape::Rect, 50.0 + 90.0 * i, 100.0 + 70.0 * i, 40.0, 60.0, {}});
    options.panels.keepOutClear = 2.0;
    options.panels.fixing = "D9.0=T20";
    options.panels.fixingInset = 20.0;
    options.panels.fixingSpacing = 100.0;
    // The grid is sampled from the picture each time, so the comparison with the plain grid build
    // shows the clearances as an addition to the same work.
    for (auto _ : state) benchmark::DoNotOptimize(BuildSheetGrid(NoisyPicture(), c, options));
}

// A cassette whose face is the noisy grid's sheet: its million points laid on the face, the
// perforation kept to the zone clear of the four bends, round reliefs cleared at the corners.
void PartGrid(benchmark::State& state) {
    PunchConditions c = Conditions(5, false);
    SheetOptions options;
    PartOptions part;
    part.spec.form = PartForm::Cassette;
    part.spec.faceWidth = part.spec.faceHeight = 1008.0;  // a flat face of 1000 x 1000 between the bends
    part.spec.flanges = {40, 40, 40, 40};
    part.spec.thickness = 2.0;
    part.spec.radius = 2.0;
    part.spec.relief = ReliefShape::Round;
    part.spec.reliefSize = 6.0;
    options.part = part;
    ResolvePart(c, options);
    for (auto _ : state) benchmark::DoNotOptimize(BuildSheetGrid(NoisyPicture(), c, options));
}

// A folder with a picture, settings and fragments, and the job its command line saved: the same
// punch data made from the job and from the command line.
struct JobBench {
    std::filesystem::path dir;
    std::vector<std::string> line;  // the command line's arguments, without -o
    std::string job, settings;

    JobBench() {
        dir = std::filesystem::temp_directory_path() / ("ombrelo-bench-job-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "bin");
        settings = (dir / "settings.ini").string();
        // The order a shop takes for a large sheet, at a quarter of its default budget.
        std::ofstream(settings) << "[OPTION]\nOrder=shortest\nOrderBudget=0.5\nBrightness=10\n[DATA]\nDelimiter=/\n";
        std::ofstream(dir / "start.nct") << "%\nO0100\n";
        std::ofstream(dir / "stop.nct") << "M30\n%\n";
        const Raster& noise = NoisyPicture();
        const QImage image(reinterpret_cast<const uchar*>(noise.Pixels()), noise.Width(), noise.Height(),
                           static_cast<qsizetype>(noise.Width()) * 4, QImage::Format_RGBX8888);
        const std::string picture = (dir / "noise.bmp").string();
        if (!image.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(picture), "BMP"))
            throw std::runtime_error("bench: the job's picture could not be written");
        line = {picture, "--settings", settings, "--fragments", dir.string(), "--width", "2000", "--pitch", "2",
                "--die", "D1.5=T1", "--die", "D2.5=T2", "--die", "SQ2=T3"};
        job = (dir / "noise.ombrelo").string();
        std::vector<std::string> save = line;
        save.insert(save.end(), {"--save-job", job});
        if (Run(save) != 0) throw std::runtime_error("bench: the job could not be saved");
    }
    ~JobBench() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    int Run(const std::vector<std::string>& args) const {
        std::ostringstream out, err;
        return RunBatch((dir / "bin/ombrelo-batch").string(), args, out, err);
    }
    std::string Output(const std::string& name) const { return (dir / name).string(); }
};

JobBench& TheJobBench() {
    static JobBench bench;
    return bench;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A ratio's side names a benchmark, its wall time; "cpu/NAME" the CPU time of its own thread.
std::string CpuFree(const std::string& side) { return side.rfind("cpu/", 0) == 0 ? side.substr(4) : side; }

struct Ratio {
    std::string name;
    std::string measured, against;  // benchmarks, or quantities measured once
    bool atMost;  // "at most" goal: measured / against; "at least": against / measured
    double goal;
};

}  // namespace

int main(int argc, char** argv) {
    std::string jsonPath;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--ratios-json=", 0) == 0) jsonPath = a.substr(14);
        else args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    // As the window and the batch command do at their start.
    AskForLargePages();

    // The byte-for-byte checks first: a fast writer that writes something else proves nothing.
    const std::string body5 = OurBody(5), body255 = OurBody(255), dxf = OurDxf();
    CheckSame(body5, plain::PlainPunchBody(NoisyPicture(), Conditions(5, false), "/"), "punch data, 5 dies");
    CheckSame(body255, plain::PlainPunchBody(NoisyPicture(), Conditions(255, false), "/"), "punch data, 255 dies");
    CheckSame(dxf, plain::PlainDxf(NoisyPicture(), Conditions(5, false), Tables()), "DXF");

    // Retired goals, measured no more: the grid against a bare loop over its pixels and the punch
    // data against copying its bytes (the floors of memory, which on a shared machine measure
    // the neighbours' use of it more than our code, and which the goals against the
    // straightforward way and the classic grid build cover), and the punch data of 255 dies (the
    // straightforward writer's pass per die makes that ratio measure the yardstick; its bytes are
    // still checked above).
    // A job opened and its punch data made, against the command line that saved it.
    {
        const JobBench& b = TheJobBench();
        std::vector<std::string> line = b.line;
        line.insert(line.end(), {"-o", b.Output("line.nct")});
        const std::vector<std::string> job = {b.job, "--settings", b.settings, "-o", b.Output("job.nct")};
        if (b.Run(line) != 0 || b.Run(job) != 0) throw std::runtime_error("bench: the job's runs failed");
        CheckSame(ReadWholeFile(b.Output("job.nct")), ReadWholeFile(b.Output("line.nct")), "punch data from a job");
        Bench("job/commandline", [line, &b](benchmark::State& s) {
            for (auto _ : s) benchmark::DoNotOptimize(b.Run(line));
        });
        Bench("job/open", [job, &b](benchmark::State& s) {
            for (auto _ : s) benchmark::DoNotOptimize(b.Run(job));
        });
    }
    Bench("grid/square/ours", [](benchmark::State& s) {
        const PunchConditions c = Conditions(5, false);
        for (auto _ : s) benchmark::DoNotOptimize(BuildHoleGrid(NoisyPicture(), c));
    });
    Bench("adjust/area/ours", [](benchmark::State& s) {
        const PunchConditions c = AreaConditions();
        const PictureAdjustments area = Adjusted([](PictureAdjustments& a) { a.sampling = Sampling::Area; });
        for (auto _ : s) benchmark::DoNotOptimize(BuildHoleGrid(NoisyPicture(), c, area));
    });
    Bench("adjust/area/bare", BarePictureLoop);
    Bench("adjust/diffusion/ours", [](benchmark::State& s) {
        const PunchConditions c = Conditions(5, false);
        const PictureAdjustments diffusion = Adjusted([](PictureAdjustments& a) { a.diffusion = true; });
        for (auto _ : s) benchmark::DoNotOptimize(BuildHoleGrid(NoisyPicture(), c, diffusion));
    });
    Bench("adjust/tone/ours", [](benchmark::State& s) {
        const PunchConditions c = Conditions(5, false);
        const PictureAdjustments tone = Adjusted([](PictureAdjustments& a) { a.invert = true, a.brightness = 10, a.contrast = 20, a.gamma = 1.5; });
        for (auto _ : s) benchmark::DoNotOptimize(BuildHoleGrid(NoisyPicture(), c, tone));
    });
    Bench("punch/5/ours", [](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(OurBody(5));
    });
    Bench("punch/5/plain", [](benchmark::State& s) {
        const PunchConditions c = Conditions(5, false);
        for (auto _ : s) benchmark::DoNotOptimize(plain::PlainPunchBody(NoisyPicture(), c, "/"));
    });
    Bench("dxf/5/ours", [](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(OurDxf());
    });
    Bench("dxf/5/plain", [](benchmark::State& s) {
        const PunchConditions c = Conditions(5, false);
        const std::string tables = Tables();
        for (auto _ : s) benchmark::DoNotOptimize(plain::PlainDxf(NoisyPicture(), c, tables));
    });
    Bench("dxf/5/floor", [n = dxf.size()](benchmark::State& s) { MemoryFloor(s, n); });
    // The drawings and the cutting program of the dies' outlines, from the same grid into a sink
    // that drops its blocks: five round dies, most points a hole.
    auto intoSink = [](auto write) {
        return [write](benchmark::State& s) {
            for (auto _ : s) {
                CountingSink sink;
                write(sink);
                benchmark::DoNotOptimize(sink.Bytes());
            }
        };
    };
    Bench("cut/dxf-levels", intoSink([](TextSink& sink) { MakeDxfText(sink, NoisyGrid(), Conditions(5, false)); }));
    Bench("cut/dxf-dies", intoSink([](TextSink& sink) { MakeDiesDxfText(sink, NoisyGrid(), Conditions(5, false)); }));
    Bench("cut/svg", intoSink([](TextSink& sink) { MakeSvgText(sink, NoisyGrid(), Conditions(5, false)); }));
    Bench("cut/gcode", intoSink([](TextSink& sink) {
        CutSettings laser;
        laser.leadIn = 0.2;  // every die of 1 mm and more can be cut
        MakeGcodeText(sink, NoisyGrid(), Conditions(5, false), laser);
    }));
    Bench("report/5", [](benchmark::State& s) {
        const PunchConditions c = Conditions(5, false);
        for (auto _ : s) benchmark::DoNotOptimize(MakeSheetReport(NoisyGrid(), c, AnalysisOptions{}));
    });
    Bench("report/5/million", [](benchmark::State& s) {
        const PunchConditions c = Conditions(5, false);
        for (auto _ : s) benchmark::DoNotOptimize(MakeSheetReport(FullGrid(), c, AnalysisOptions{}));
    });
    // The same with the checks a material and a press add: the material's limits (1.5 mm webs and
    // holes, 3 mm from the edges in 1.5 mm steel), each die's force, every window's open area, and
    // the holes crossing the edges counted as a press leaves them out, and the press's clamps after
    // its reposition against the holes punched before it.
    Bench("report/5/million/checked", [](benchmark::State& s) {
        const PunchConditions c = Conditions(5, false);
        SheetOptions options;
        options.material.material = MaterialProfile{"Steel", 7850.0, 350.0, 1.0, 1.0, 2.0, 60.0};
        options.thickness = 1.5;
        const HoleGrid& grid = FullGrid();
        const Machine machine = BenchMachine();
        HoleGrid zoned = FullGrid();
        const ZonePlan zones = PlanZones(zoned, c, machine);
        for (auto _ : s) {
            benchmark::DoNotOptimize(ClampsOverPunchedHoles(zoned, c, machine, zones));
            std::int64_t crossing = 0;
            ForEachHitNearEdge(grid, c.Width, c.Height, DiesOf(grid, c).shapes, 0.0, [&](std::uint8_t, std::size_t) { ++crossing; });
            SheetReport report = MakeSheetReport(grid, c, WithMaterialRules(AnalysisOptions{}, options));
            AddMaterialFigures(report, grid, c, options);
            report.leftOut = LeftOut{0, 0, 0, crossing, 0, 0, 0};
            benchmark::DoNotOptimize(report);
        }
    });
    // The sound of the same sheet over a cavity with a porous layer: its map of holes, its plate
    // and its ratings; then the report with it, the weight and the open-fraction map.
    Bench("sound/5/million", [](benchmark::State& s) {
        const PunchConditions c = Conditions(5, false);
        for (auto _ : s) benchmark::DoNotOptimize(MakeSheetAcoustics(MakeOpenMap(FullGrid(), c), 1.5, Backing{0.05, 0.03, 10000}));
    });
    Bench("figures/5/million", [](benchmark::State& s) {
        const PunchConditions c = Conditions(5, false);
        PanelFigureRequest request;
        request.light = true;
        request.backing = Backing{0.05, 0.03, 10000};
        request.thickness = 1.5;
        request.density = 7850;
        for (auto _ : s) {
            SheetReport report = MakeSheetReport(FullGrid(), c, AnalysisOptions{});
            AddPanelFigures(report, FullGrid(), c, request);
            benchmark::DoNotOptimize(report);
        }
    });
    Bench("machine/5/million", [](benchmark::State& s) {
        const PunchConditions c = Conditions(5, false);
        const Machine machine = BenchMachine();
        for (auto _ : s) {
            HoleGrid grid = FullGrid();
            const ZonePlan zones = PlanZones(grid, c, machine);
            benchmark::DoNotOptimize(MeasureCycleTime(grid, c, machine, zones, PunchPlan(PunchOrder::Rows)));
        }
    });
    for (PunchOrder order : AllPunchOrders) {
        Bench((std::string("body/") + PunchOrderName(order)).c_str(), [order](benchmark::State& s) {
            for (auto _ : s) benchmark::DoNotOptimize(BodyInOrder(order));
        });
    }
    // The same body from the same grid, into one string and into a sink that drops its blocks.
    Bench("body/string", [](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(BodyInOrder(PunchOrder::Rows));
    });
    Bench("body/sink", [](benchmark::State& s) {
        const PunchConditions c = Conditions(5, false);
        for (auto _ : s) {
            CountingSink sink;
            MakePunchBody(sink, NoisyGrid(), c, PunchDataOptions{});
            benchmark::DoNotOptimize(sink.Bytes());
        }
    });
    // The same hits through a post: its frame and hit lines, and with patterns on the dark sheet.
    Bench("post/body", [](benchmark::State& s) {
        const PostTemplate post = IsoPost(false);
        const PunchConditions c = Conditions(5, false);
        for (auto _ : s) benchmark::DoNotOptimize(PostBody(NoisyGrid(), c, post));
    });
    // Hit lines of the post's own, which the classic writer cannot write for it.
    Bench("post/own-hits", [](benchmark::State& s) {
        const PostTemplate post = ParsePost("[start]\n%\nO{program}\nG90\n[first_hit]\nX{x} Y{y} {command}\n[hit]\nX{x} Y{y}\n[end]\nM30\n%\n",
                                            "bench.post");
        const PunchConditions c = Conditions(5, false);
        for (auto _ : s) benchmark::DoNotOptimize(PostBody(NoisyGrid(), c, post));
    });
    Bench("post/dark/classic", [](benchmark::State& s) {
        for (auto _ : s) {
            std::string text;
            MakePunchBody(text, DarkGrid(), DarkConditions(), PunchDataOptions{});
            benchmark::DoNotOptimize(text);
        }
    });
    Bench("post/dark/patterns", [](benchmark::State& s) {
        const PostTemplate post = IsoPost(true);
        for (auto _ : s) benchmark::DoNotOptimize(PostBody(DarkGrid(), DarkConditions(), post));
    });
    Bench("preview/fit/ours", [](benchmark::State& s) { PreviewOurs(s, 1.0); });
    Bench("preview/quarter/ours", [](benchmark::State& s) { PreviewOurs(s, 4.0); });
    Bench("preview/fit/drawEllipse", PreviewEllipses);
    Bench("preview/update/100000", PreviewUpdate);
    Bench("view/2m/ours", [](benchmark::State& s) { ViewOurs(s, 2.0); });
    Bench("view/30m/ours", [](benchmark::State& s) { ViewOurs(s, 30.0); });
    Bench("tune/20/10m", TuneTwenty);
    Bench("panels/24/jobs-1", [](benchmark::State& s) { PanelRun(s, 1); });
    Bench("panels/24/jobs-cores", [](benchmark::State& s) { PanelRun(s, DefaultJobs()); });
    Bench("panels/24/serial-parts", PanelSerialParts);
    Bench("panels/24/files/jobs-1", [](benchmark::State& s) { PanelFiles(s, 1); });
    Bench("panels/24/files/jobs-cores", [](benchmark::State& s) { PanelFiles(s, DefaultJobs()); });
    Bench("keepout/clearances", Clearances);
    Bench("part/cassette", PartGrid);
    Bench("jpeg/6000x4000/ours", OurJpegRead);
    Bench("jpeg/6000x4000/bare", BareJpegDecode);

    // Travel is no timing: measured once, compared in the same table.
    std::map<std::string, double> quantities;
    for (PunchOrder order : AllPunchOrders) {
        quantities[std::string("travel/") + PunchOrderName(order)] =
            MeasurePunchPath(NoisyGrid(), Conditions(5, false).Height, order, AnalysisOptions{}).travel;
    }
    for (PunchOrder order : {PunchOrder::Serpentine, PunchOrder::Spread}) {
        quantities[std::string("travel/honeycomb/") + PunchOrderName(order)] =
            MeasurePunchPath(NoisyHoneycombGrid(), Conditions(5, true).Height, order, AnalysisOptions{}).travel;
    }

    // A budget in seconds, against which a benchmark run on its own is set.
    quantities["budget/10s"] = 10.0;

    const double panelGoal = 1.0 / (0.6 * std::min(24u, DefaultJobs()));
    // 24 panels of about the same work on n threads take ceil(24 / n) panels' time at best: the
    // serial fraction s meets the goal while s + (1 - s) * ceil(24 / n) / 24 is within it.
    const double panelRounds = std::ceil(24.0 / DefaultJobs()) / 24.0;
    const double serialGoal = std::max(0.0, (panelGoal - panelRounds) / (1.0 - panelRounds));
    const std::vector<Ratio> ratios = {
        {"area sampling, cells 8x8 px: vs bare loop over every pixel", "adjust/area/ours", "adjust/area/bare", true, 1.5},
        {"error diffusion, 1000x1000: vs classic grid build", "adjust/diffusion/ours", "grid/square/ours", true, 2},
        {"tone table, 1000x1000: vs classic grid build", "adjust/tone/ours", "grid/square/ours", true, 1.1},
        {"punch data, 5 dies: faster than straightforward", "punch/5/ours", "punch/5/plain", false, 8},
        {"DXF, 5 dies: faster than straightforward", "dxf/5/ours", "dxf/5/plain", false, 6},
        {"DXF, 5 dies: vs memory floor", "dxf/5/ours", "dxf/5/floor", true, 8},
        {"SVG of the dies, 5 dies: vs the dies' DXF of the same holes", "cut/svg", "cut/dxf-dies", true, 1.5},
        {"G-code for the laser, 5 dies: vs the dies' DXF of the same holes", "cut/gcode", "cut/dxf-dies", true, 1.5},
        {"dies' DXF, 5 dies: vs the classic DXF of the same grid", "cut/dxf-dies", "cut/dxf-levels", true, 2.5},
        {"JPEG 6000x4000: our reading vs bare libjpeg decode", "jpeg/6000x4000/ours", "jpeg/6000x4000/bare", true, 1.15},
        {"sheet report, 5 dies: vs building the grid", "report/5", "grid/square/ours", true, 1.5},
        {"zoning and cycle time, 1000000 hits, 2 zones: vs the classic report", "machine/5/million", "report/5/million", true, 1.5},
        {"sheet report with a material's and a press's checks, 1000000 hits: vs the classic report", "report/5/million/checked",
         "report/5/million", true, 1.2},
        {"sound over a cavity, 1000000 hits: vs the sheet report", "sound/5/million", "report/5/million", true, 1.1},
        {"report with the open-fraction map, weight and sound, 1000000 hits: vs the report alone", "figures/5/million", "report/5/million", true, 1.3},
        {"punch body from the grid, 5 dies: serpentine vs rows", "body/serpentine", "body/rows", true, 1.3},
        {"punch body from the grid, 5 dies: nearest vs rows", "body/nearest", "body/rows", true, 40},
        {"punch body, 5 dies: into a sink that drops its blocks vs into one string", "body/sink", "body/string", true, 1.1},
        {"travel, 5 dies: serpentine vs rows", "travel/serpentine", "travel/rows", true, 0.55},
        {"travel, 5 dies: nearest vs rows", "travel/nearest", "travel/rows", true, 0.30},
        {"travel, 5 dies: shortest vs nearest", "travel/shortest", "travel/nearest", true, 0.88},
        {"punch body from the grid, 5 dies: shortest vs nearest", "body/shortest", "body/nearest", true, 20},
        {"travel, 5 dies, square: spread vs serpentine", "travel/spread", "travel/serpentine", true, 2.2},
        {"travel, 5 dies, honeycomb: spread vs serpentine", "travel/honeycomb/spread", "travel/honeycomb/serpentine", true, 3.3},
        {"punch body through a post, 5 dies: vs the classic body", "post/body", "body/rows", true, 1.5},
        {"punch body through a post's own hit lines, 5 dies: vs the classic body", "post/own-hits", "body/rows", true, 1.5},
        {"dark sheet through a post with patterns: vs the classic body", "post/dark/patterns", "post/dark/classic", true, 1.0},
        {"preview, 1000000 holes in 1600x1200: faster than drawEllipse", "preview/fit/ours", "preview/fit/drawEllipse", false, 10},
        {"preview, a quarter of the width in view: vs the whole sheet", "preview/quarter/ours", "preview/fit/ours", true, 0.25},
        {"view from 2 m, 1000000 holes in 1600x1200: vs the preview", "view/2m/ours", "preview/fit/ours", true, 3},
        {"view from 30 m, 1000000 holes in 1600x1200: vs the preview", "view/30m/ours", "preview/fit/ours", true, 3},
        {"tuning 20 candidates, 1000000 points at the finest, at 10 m: vs 10 s", "tune/20/10m", "budget/10s", true, 1},
        {"24 panels 1250x2500 at pitch 5, built and their punch data made: all cores vs one", "panels/24/jobs-cores", "panels/24/jobs-1", true, panelGoal},
        {"the same: the parts no number of cores shortens vs all on one thread", "cpu/panels/24/serial-parts", "cpu/panels/24/jobs-1", true, serialGoal},
        {"the same written to files, each flushed to the disk: all cores vs one", "panels/24/files/jobs-cores", "panels/24/files/jobs-1", true, 1.0},
        {"keep-outs and fixing clearances, 1000000 points: vs classic grid build", "keepout/clearances", "grid/square/ours", true, 1.5},
        {"a cassette's face of 1000000 points, kept clear of its bends: vs classic grid build", "part/cassette", "grid/square/ours", true, 1.3},
        {"a job opened and its punch data made (1000000 points, shortest order): vs the command line that saved it", "job/open", "job/commandline", true, 1.1},
    };
    // Each ratio from pairs of runs, the two sides one right after the other, in turn which
    // first (ABBA): a neighbour's load falls on both sides of a pair alike. Its value is the
    // median of the pairs' ratios, printed with their spread and the cores the machine left idle
    // meanwhile. A benchmark in no ratio runs on its own, three times, its fastest shown.
    std::vector<std::vector<std::pair<std::string, std::string>>> pairRuns(ratios.size());  // by ratio: measured, against
    std::set<std::string> inRatios;
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        const Ratio& r = ratios[i];
        const bool timed = Benchmarks().count(CpuFree(r.measured)) && Benchmarks().count(CpuFree(r.against));
        if (!timed) continue;
        inRatios.insert(CpuFree(r.measured));
        inRatios.insert(CpuFree(r.against));
        for (int k = 0; k < Pairs; ++k) {
            const std::string tag = "ratio " + std::to_string(i + 1) + " pair " + std::to_string(k + 1) + ": ";
            const std::string m = tag + CpuFree(r.measured), a = tag + CpuFree(r.against) + (r.measured == r.against ? " again" : "");
            pairRuns[i].emplace_back(m, a);
            if (k % 2 == 0) {
                RegisterRun(m, CpuFree(r.measured), 1);
                RegisterRun(a, CpuFree(r.against), 1);
            } else {
                RegisterRun(a, CpuFree(r.against), 1);
                RegisterRun(m, CpuFree(r.measured), 1);
            }
        }
    }
    std::vector<std::string> alone;
    for (const auto& [name, run] : Benchmarks()) {
        if (inRatios.count(name)) continue;
        alone.push_back(name);
        RegisterRun(name, name, 3);
    }

    benchmark::Initialize(&count, args.data());
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::filesystem::remove_all(JpegPath().parent_path());

    auto seconds = [](const std::string& run, bool cpu) -> std::optional<double> {
        const auto at = Timings().find(run);
        if (at == Timings().end()) return std::nullopt;
        const double value = cpu ? at->second.cpu : at->second.wall;
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    };
    std::string json = "[\n";
    std::printf("\n%-62s %9s  %-17s %6s  %-12s %s\n", "case", "ratio", "pairs from - to", "idle", "goal", "");
    bool allMet = true;
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        const Ratio& r = ratios[i];
        std::vector<double> values;
        double idle = std::nan("");
        if (pairRuns[i].empty()) {
            // Quantities measured once: no pairs, no spread. A benchmark against a quantity (a
            // budget of seconds) takes its fastest run on its own.
            std::optional<double> m = quantities.count(r.measured) ? std::optional<double>(quantities[r.measured]) : seconds(r.measured, false);
            if (m && quantities.count(r.against)) {
                const double a = quantities[r.against];
                values.push_back(r.atMost ? *m / a : a / *m);
            }
        } else {
            for (const auto& [m, a] : pairRuns[i]) {
                const std::optional<double> ms = seconds(m, r.measured.rfind("cpu/", 0) == 0);
                const std::optional<double> as = seconds(a, r.against.rfind("cpu/", 0) == 0);
                if (ms && as) values.push_back(r.atMost ? *ms / *as : *as / *ms);
            }
            const Timing& first = Timings()[pairRuns[i].front().first];
            const Timing& last = Timings()[pairRuns[i].back().first];
            if (first.from) idle = IdleCores(*first.from, last.to);
        }
        if (values.empty() || (!pairRuns[i].empty() && values.size() != pairRuns[i].size())) {
            std::printf("%-62s %9s  (not measured)\n", r.name.c_str(), "-");
            allMet = false;
            continue;
        }
        std::sort(values.begin(), values.end());
        const double value = values[values.size() / 2];
        const bool met = r.atMost ? value <= r.goal : value >= r.goal;
        allMet = allMet && met;
        char goal[32], spread[40], idleText[16];
        std::snprintf(goal, sizeof goal, "%s %gx", r.atMost ? "at most" : "at least", r.goal);
        std::snprintf(spread, sizeof spread, "%.2f - %.2f", values.front(), values.back());
        std::snprintf(idleText, sizeof idleText, std::isfinite(idle) ? "%.1f" : "-", idle);
        std::printf("%-62s %8.2fx  %-17s %6s  %-12s %s\n", r.name.c_str(), value, spread, idleText, goal, met ? "met" : "NOT MET");
        char entry[768];
        std::snprintf(entry, sizeof entry,
                      "  {\"case\": \"%s\", \"ratio\": %.3f, \"goal\": %g, \"kind\": \"%s\", \"from\": %.3f, \"to\": %.3f, "
                      "\"pairs\": %zu, \"idle_cores\": %s}%s\n",
                      r.name.c_str(), value, r.goal, r.atMost ? "at most" : "at least", values.front(), values.back(),
                      pairRuns[i].size(), std::isfinite(idle) ? idleText : "null", i + 1 < ratios.size() ? "," : "");
        json += entry;
    }
    json += "]\n";
    for (const std::string& name : alone) {
        if (const std::optional<double> s = seconds(name, false)) std::printf("%-62s %8.1f ms\n", name.c_str(), *s * 1e3);
    }
    if (!jsonPath.empty()) std::ofstream(jsonPath) << json;
    std::printf("%s\n", allMet ? "every goal met" : "some goals not met");
    return 0;
}
