// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command: the conditions dialog's defaults, coupling and checks taken from arguments,
// then the same writers and files as the output buttons.
#include "batch/batch.h"
#include "batch/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>
#include <thread>

#include "core/options/adjustment_options.h"
#include "core/settings/conditions_rules.h"
#include "core/settings/fragments.h"
#include "core/settings/install_paths.h"
#include "batch/panel_arguments.h"
#include "batch/part_arguments.h"
#include "core/settings/licence.h"
#include "batch/preview_output.h"
#include "core/settings/language.h"
#include "core/profiles/machine_profile.h"
#include "core/profiles/material_profile.h"
#include "core/sheet/report_output.h"
#include "core/options/analysis_options.h"
#include "core/sheet/facade_layout.h"
#include "core/sheet/job.h"
#include "core/options/drawing_options.h"
#include "core/options/figure_options.h"
#include "core/settings/options.h"
#include "core/sheet/outputs.h"
#include "core/profiles/post_file.h"
#include "engine/press/fixing_press.h"
#include "engine/press/reposition_checks.h"
#include "engine/write/post_cut.h"
#include "core/sheet/sheet.h"
#include "platform/message_language.h"
#include "platform/qt/picture_file.h"
#include "core/settings/settings.h"
#include "engine/grid/conditions.h"
#include "engine/layout/blank_margin.h"
#include "engine/write/dxf.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "engine/grid/hole_grid.h"
#include "engine/grid/picture_adjust.h"
#include "engine/write/punch_data.h"
#include "engine/report/tuner.h"
#include "engine/report/view_distance.h"
#include "platform/codepage.h"
#include "platform/posix_file.h"
#include "platform/profile.h"
#include "platform/safe_file.h"

namespace ombrelo {

namespace {


// The help of the drawings of the dies and the cutting programs, after the rest.
std::string DrawingUsage() {
    // The figures in parentheses are plain text, not read from the tables that apply them. A
    // default that changes where the drawing options are read has to be changed here by hand too,
    // and so does the list of tools that DrawingFrom names in its refusal of --cut.
    return Message::Tr(
        "Drawings of the dies and cutting programs (defaults: the [OPTION] section, else as below):\n"
        "  -o FILE.svg         an SVG drawing of the dies: each hole at its die's outline and size, in mm\n"
        "  --dxf-holes levels|dies\n"
        "                      the holes of a .dxf drawing: circles sized by level (default), or each\n"
        "                      die's own outline and size on a layer of its own (DXF R2000, mm)\n"
        "  -o FILE.gcode, -o FILE.ngc\n"
        "                      a cutting program: every hole cut along its die's outline, in the punch\n"
        "                      order; dies too small to cut are left out with a warning\n"
        "  --cut laser|plasma|router\n"
        "                      the cutting program's tool (default laser); without -o, --report states\n"
        "                      the time of the cut\n"
        "  --kerf MM           the width the cut takes away; the path lies half of it inside (0.2)\n"
        "  --feed MM_PER_MIN   the cutting speed (3000)\n"
        "  --rapid MM_PER_MIN  the speed between holes (20000)\n"
        "  --pierce S          the dwell before each hole is cut, laser and plasma (0.5)\n"
        "  --lead-in MM        each cut starts this far inside its hole (0.5)\n"
        "  --cut-depth MM      router: how deep it drills and mills (2)\n"
        "  --safe-z MM         router: how high it moves between holes (5)\n"
        "  --spindle RPM       router: the spindle speed, as S on the line that starts it (none)\n"
        "  --power PERCENT     laser and plasma: the power, as S on the line that turns it on (none)\n"
        "  --pierce-height MM, --cut-height MM\n"
        "                      plasma: the torch's height while it pierces and while it cuts, as Z\n"
        "                      moves around each hole (none)\n");
}

// The help, one text, so that a translation can lay its lines out as its language needs.
std::string Usage() {
    // The exit statuses that close this text are a promise to scripts: 0 is what Run returns, 1 is
    // ExitFailure and 2 is ExitUsage. DrawingUsage is joined on outside the Tr call, so it stays a
    // text of its own for translation.
    return Message::Tr(
        "Usage: ombrelo-batch [OPTIONS] PICTURE\n"
        "Turns a BMP or JPEG picture into punch data (.nct) or a DXF drawing (.dxf).\n"
        "\n"
        "  -o, --output FILE   \".nct\" writes punch data framed by the fragments, \".dxf\" a drawing\n"
        "                      (letter case ignored)\n"
        "  --width TEXT        sheet width; default: with --height alone, the width the dialog couples\n"
        "                      to it (whole number, from the picture's aspect ratio); else the picture's\n"
        "                      width in pixels\n"
        "  --height TEXT       default: with --width alone, the height the dialog couples to it; else the\n"
        "                      picture's height in pixels\n"
        "  --pitch TEXT        default: DATA/Pitch of the settings file, or \"10.0\" when absent or empty\n"
        "  --honeycomb         staggered layout\n"
        "  --die DESC=CMD      one die, repeatable, in level order; default: the DIE section, or D5.0=T50\n"
        "                      when empty\n"
        "  --delimiter TEXT    default: DATA/Delimiter, or \"/\" when absent\n"
        "  --settings FILE     default: ombrelo.ini beside the executable or, when installed, in\n"
        "                      $XDG_CONFIG_HOME/ombrelo (~/.config/ombrelo); only read, never written\n"
        "  --fragments DIR     folder of start.nct and stop.nct; default: the executable's folder or,\n"
        "                      when installed, that settings folder, where the sample fragments are\n"
        "                      copied when missing\n"
        "  --lang en|ja        the language of the messages and of this help; default: Japanese when\n"
        "                      the locale (LC_ALL, LC_MESSAGES, LANG, the first one set) starts with\n"
        "                      \"ja\" or, with none set, Windows' display language is Japanese; else\n"
        "                      English\n"
        "  -h, --help          show this help\n"
        "  --version           show the version\n"
        "\n"
        "Sheet analysis (defaults: the [OPTION] section of the settings file, else as below):\n"
        "  --order rows|serpentine|nearest|shortest|spread\n"
        "                      how each die's hits follow each other; default rows, the classic order;\n"
        "                      shortest: the nearest path shortened; spread: no hit right after its\n"
        "                      neighbour, for dense sheets that would warp\n"
        "  --die-order list|turret\n"
        "                      the dies in list order (default) or by their command's number (T10\n"
        "                      before T20), the turret's stations\n"
        "  --order-budget S    the work the shortest order may do on a sheet, in seconds of a nominal\n"
        "                      machine (the same path on every machine); default 2\n"
        "  --margin MM         keep holes this far from every sheet edge; default 0, none\n"
        "  --min-web MM        warn where less sheet than this stays between holes; default 1.0\n"
        "  --min-hole MM       warn about dies smaller than this; default 1.0\n"
        "  --hits-per-minute N the press's hit rate, for the time estimate; default 300\n"
        "  --axis-speed M_PER_MIN\n"
        "                      axis speed, for the time estimate; default 60\n"
        "  --die-change S      seconds per die used, for the time estimate; default 2\n"
        "  --max-hits N        warn about programs with more hits; default 1000000\n"
        "  --machine NAME|PATH.ini\n"
        "                      the press: NAME.ini of the machines folder beside the settings file, or\n"
        "                      that profile file; holes on its clamps or out of its reach are left out,\n"
        "                      the time is its cycle time; default: [OPTION] Machine, else none\n"
        "  --material-profile NAME|PATH.ini\n"
        "                      the sheet's material: NAME.ini of the materials folder beside the\n"
        "                      settings file, or that profile file; its Name is the post's material\n"
        "                      when none is given; default: [OPTION] MaterialProfile, else none\n"
        "  --allow-partial     with a press, write what it reaches when it cannot reach every hole\n"
        "                      (the rest is said); default: [OPTION] AllowPartial, else refused\n"
        "  --strict            refuse the output when any hole would be left out for the press's\n"
        "                      reach or clamps, the sheet's edge or the material's rules, or a rule,\n"
        "                      web or overlap warning is given; wins over --allow-partial;\n"
        "                      default: [OPTION] Strict\n"
        "  --report [text|json]\n"
        "                      print the sheet report (dies, hits, open area, travel, estimated time,\n"
        "                      warnings) after the output is written; without -o only the report\n"
        "  --compare-orders    the report gives every order's travel and time side by side\n"
        "\n"
        "Post-processor (the control's dialect; defaults: the [OPTION] keys Post, Thickness, Material,\n"
        "Program of the settings file):\n"
        "  --post NAME|FILE.post\n"
        "                      write the punch data through posts/NAME.post beside the settings file,\n"
        "                      or through the file given; without one, the classic program framed by\n"
        "                      start.nct and stop.nct. -o may then end in the post's extension too.\n"
        "                      With -o FILE.gcode, the post's [cut] lines open and close the program\n"
        "  --thickness MM      the sheet's thickness, for a post that writes it\n"
        "  --material TEXT     the sheet's material, for a post that writes it\n"
        "  --program N         the program number, for a post that writes it; default 1\n"
        "\n"
        "Picture adjustments; each defaults to its [OPTION] key in the settings file (Invert, Brightness,\n"
        "Contrast, Gamma, Sampling, Diffusion, Tone), else to the classic rule:\n"
        "  --invert            the picture's negative\n"
        "  --brightness N      -100 to 100 (0): added to the gray level, in hundredths of white\n"
        "  --contrast N        -100 to 100 (0): spreads the gray levels from mid-gray or draws them in\n"
        "  --gamma G           0.1 to 10 (1): above 1 lightens the middle tones, below 1 darkens them\n"
        "  --sampling MODE     point: the pixel under each hole (default); area: the mean of its cell\n"
        "  --diffusion         error diffusion across the die levels\n"
        "  --tone RULE         bands: equal gray bands from white (default); area: the die whose open\n"
        "                      area is nearest the darkness (needs every die's size: D5.0, SQ4, RE3x8)\n"
        "\n"
        "Preview picture (the sheet as the conditions dialog's preview draws it):\n"
        "  --preview FILE.png  write the punched sheet as a PNG picture, beside the output of -o or alone\n"
        "  --preview-size WxH  fit the sheet into W x H pixels (default 1600x1200); the picture is the\n"
        "                      sheet and nothing else, its top edge the picture's top row\n"
        "  --backlit           holes light on dark metal, as the sheet looks against the light\n"
        "\n"
        "Exit status: 0 done, 1 a failure while working, 2 wrong arguments or conditions.\n") +
           "\n" + DrawingUsage();
}

// The options of panels, fixing holes and keep-out zones, after the others.
std::string PanelUsage() {
    // The defaults named here are text as well. The naming rule given for --panels matters to
    // users' scripts: the layout files really are made with PartFilePath(output, "layout", ...) in
    // Run, so out.nct gives out-layout.json and out-layout.csv.
    return Message::Tr(
        "Panels, fixing holes and keep-out zones (defaults: the [OPTION] and [KEEPOUT] sections):\n"
        "  --panels CxR        a façade of C columns by R rows of sheets of the size given, the picture\n"
        "                      fitted to the whole façade and one hole lattice laid over it; -o out.nct\n"
        "                      writes out-R1C1.nct ... (R1 the top row, C1 the left column) and the layout\n"
        "                      as out-layout.json and out-layout.csv; default 1x1, one sheet\n"
        "  --joint MM          the gap between neighbouring panels; default 0\n"
        "  --fixing DIE=CMD    fixing holes along every edge, punched with this die after the perforation\n"
        "  --fixing-inset MM   the fixing holes' distance from the edges; default 25\n"
        "  --fixing-spacing MM the most between neighbouring fixing holes; default 300\n"
        "  --fixing-clear MM   no other hole comes closer to a fixing hole; default 10\n"
        "  --keepout ZONE      \"rect X Y W H\" or \"circle X Y R\", mm from the façade's bottom-left corner,\n"
        "                      left solid; repeatable; replaces the [KEEPOUT] zones\n"
        "  --keepout-dxf FILE  every closed polyline and circle of the drawing is a zone\n"
        "  --keepout-clear MM  no hole comes closer to a zone; default 0\n"
        "  --jobs N            panels built and written on N threads; default one per core\n");
}

// The options of the view from a distance and the halftones beyond the classic diffusion.
std::string ViewUsage() {
    return Message::Tr(
        "The view from a distance and other halftones:\n"
        "  --diffusion=METHOD  ostromoukhov: error diffusion with weights that follow the tone; bluenoise:\n"
        "                      each hole by a blue-noise threshold ([OPTION] Diffusion takes the names too)\n"
        "  --view-distance M   the sheet as the eye sees it from M metres (0.1 to 1000): with --preview the\n"
        "                      picture shows it beside the picture seen the same way; the report gives the\n"
        "                      likeness (0 to 100) and the distances beyond which the pitch and the\n"
        "                      picture's detail fuse\n"
        "  --day-and-night     with --view-distance and --preview: the sheet front-lit and backlit side by side\n"
        "  --tune M            try pitches, layouts and mappings of the dies to gray levels for the best\n"
        "                      likeness from M metres, print them as a table, and go on with the best\n"
        "                      (written with -o); each keeps to --min-web, --min-hole and --max-hits\n"
        "  --tune-pitch A:B[:N] the pitches tried: N (default 5) from A to B mm; default half the pitch to\n"
        "                      one and a half times it\n"
        "  --tune-layouts L    square, honeycomb or both (default both)\n"
        "  --max-open-area P   no candidate opens more than P % of the sheet (default 100)\n"
        "  --max-seconds S     no candidate's hits take longer than S seconds by the estimate\n");
}

// The options of what the panel does, after the panels'.
std::string FigureUsage() {
    return Message::Tr(
        "What the panel does (defaults: the [OPTION] keys Cavity, PorousThickness, FlowResistivity):\n"
        "  --open-map FILE.png the open fraction in cells of 100 mm as a heat map; --report then gives\n"
        "                      the map, its least and largest cell and the light through it backlit\n"
        "  --cavity MM         the air behind the panel: --report gives the sound it absorbs at normal\n"
        "                      incidence (100 to 5000 Hz), NRC and the weighted αw (ISO 11654); needs\n"
        "                      --thickness\n"
        "  --porous-thickness MM\n"
        "                      a porous layer in the cavity against the panel (Delany-Bazley)\n"
        "  --flow-resistivity PA_S_PER_M2\n"
        "                      that layer's flow resistivity\n"
        "  --acoustic-plot FILE.png\n"
        "                      the absorption curve with each octave's practical αp; needs --cavity\n"
        "  With --thickness and a material profile, --report gives the punched sheet's weight.\n");
}

// The picture on a sheet of another shape, after the panels'.
std::string FitUsage() {
    return Message::Tr(
        "A sheet or a facade of another shape than the picture's (default: [OPTION] Fit, CropX, CropY):\n"
        "  --fit MODE          crop: the picture covers it, the rest cut away; fit: the whole picture,\n"
        "                      unpunched bands beside it; stretch: each side to the sheet's. Without,\n"
        "                      the picture at the sheet's width, and what falls below it said\n"
        "  --crop X,Y          with crop, where the sheet lies on the picture: 0 to 100 percent of the\n"
        "                      room across and down, 0 at the left and top edges (default 50,50)\n");
}

// The options of the part, after the panels'.
std::string PartUsage() {
    return Message::Tr(
        "Parts (defaults: the [PART] section of the settings file):\n"
        "  --part FORM         flat, top-fold, side-returns or cassette: the sheet is the part's flat\n"
        "                      pattern, the picture fitted to its face and perforated only where it may be\n"
        "  --face WxH          the finished face in mm; default: the sheet's width and height\n"
        "  --flange MM         the depth of every folded side (25); --flanges TOP,RIGHT,BOTTOM,LEFT each\n"
        "  --thickness MM      t (1); --bend-radius MM: R inside the bend (1); --bend-angle DEG (90);\n"
        "  --k-factor K        the neutral line's place, 0 to 0.5 (0.33)\n"
        "  --relief SHAPE:MM   rect:SIZE or round:SIZE at the corners where two folds meet; none\n"
        "  --bend-clear MM     a hole's edge from a bend's face-side tangent line; default 1.5 t + R\n"
        "  --tabs N            bridges left in the outline's cut (0); --tab-width MM their length (2)\n"
        "  --part-dxf FILE     the part as drawn: its closed outline (layer OUTLINE or CUT, else the\n"
        "                      largest), the closed loops inside it cut out, its bend lines on BEND\n"
        "  --bend-layer NAME   the drawing's layer of bend lines (BEND)\n"
        "  --schedule FILE     a CSV of each panel's face (columns row, column, face_width, face_height)\n"
        "                      for a facade of --panels\n"
        "                      The dies' drawing and the SVG hold OUTLINE, BEND, NOTCH and MARK; a cutting\n"
        "                      program cuts the outline last; the punch data perforates only\n");
}

// Job files, after the rest.
std::string JobUsage() {
    return Message::Tr(
        "Jobs (a picture with its conditions, settings, profiles and fragments in one file):\n"
        "  ombrelo-batch JOB.ombrelo [OPTIONS]\n"
        "                      make the job's outputs: its picture, conditions and [OPTION] keys, its\n"
        "                      copies of the machine, post and fragments; an option given replaces\n"
        "                      the job's value whole (--die replaces its die list)\n"
        "  --save-job FILE.ombrelo\n"
        "                      save this run as a job (with -o or alone)\n"
        "  --embed-picture     the job holds the picture's bytes too\n"
        "  --centre-x TEXT, --centre-y TEXT\n"
        "                      the centre fields of the conditions, kept in the job (default 0.0;\n"
        "                      a job's own)\n");
}

// The help is put together on each call and not kept as a constant, because Tr answers in the
// language installed at that moment. RunBatch installs it before Run can get here.
std::string FullUsage() {
    return Usage() + "\n" + PanelUsage() + "\n" + FitUsage() + "\n" + PartUsage() + "\n" + JobUsage() + "\n" + FigureUsage() + "\n" + ViewUsage();
}

// For a run whose arguments were taken but whose work failed: an Error such as an unreadable
// profile or a refused sheet, memory running out, or another standard exception that reaches
// RunBatch.
constexpr int ExitFailure = 1;
// For whatever is thrown as UsageError, and for a bad --lang value. Code below turns some Errors
// into UsageError just to get this status, so the type that is thrown decides what a calling
// script sees.
constexpr int ExitUsage = 2;

// What the extension of -o asks for. ReportOnly stands for every run without -o, so it also covers
// a run that makes just a preview, a job, a tuning table or the figures' pictures. PunchData also
// stands in for an extension not known yet, until Run has compared it with the chosen post's.
enum class OutputKind { PunchData, Drawing, Svg, Gcode, ReportOnly };

// The picture adjustments as given on the command line; what is not given comes from [OPTION].
struct AdjustmentArguments {
    // False means "not given", not "off". AdjustmentsFor can therefore switch the negative on over
    // the settings, but a run cannot switch off an Invert that the settings file turns on. The
    // diffusion flag works the same way.
    bool invert = false;
    bool diffusion = false;
    // Has a meaning only while `diffusion` is true. Empty then stands for a bare --diffusion, the
    // classic method; otherwise it is one of the two names that DeclareOptions lets through.
    std::optional<std::string> method;  // --diffusion=METHOD
    // Kept as typed, since the checks come later in AdjustmentsFor and SaveJob writes these same
    // texts into the job's settings.
    std::optional<std::string> brightness, contrast, gamma, sampling, tone;
    std::optional<std::string> fit, crop;  // --fit MODE, --crop X,Y
};

// The drawing and cutting outputs' options as given; what is not given comes from [OPTION].
struct DrawingArguments {
    std::optional<std::string> dxfHoles;
    std::optional<std::string> cut;
    // Each pair points at an entry of the CutNumbers table and holds the text typed for it.
    // Repeats are all kept, in the order given; DrawingFrom applies them in turn, so the last one
    // stands.
    std::vector<std::pair<const CutNumber*, std::string>> numbers;
};

// The post and the header's values as given on the command line.
struct PostArguments {
    // The thickness serves more than the post: Run hands the checked value to the sheet, to the
    // weight and sound figures and, when it was typed, to the part.
    std::optional<std::string> post, thickness, material, program;
};

// What the panel does, as given on the command line; what is not given comes from [OPTION].
struct FigureArguments {
    // The same pairs as for the cutting numbers, pointing into FigureNumbers. FiguresFrom also
    // looks through them to learn whether the cavity was asked for on the command line or came
    // from the settings.
    std::vector<std::pair<const FigureNumber*, std::string>> numbers;
    std::optional<std::string> openMap, acousticPlot;
};

// The preview picture as given on the command line.
struct PreviewArguments {
    // No file means no preview. CheckPreview then refuses --preview-size and --backlit, as they
    // would have nothing to act on.
    std::optional<std::string> file;
    std::optional<std::string> size;
    bool backlit = false;
    // They hold the default size until CheckPreview has read `size`, so later code can use them
    // whether or not --preview-size was given.
    int width = DefaultPreviewWidth, height = DefaultPreviewHeight;  // once checked
    std::optional<std::string> viewDistance;
    bool dayAndNight = false;
    // Stays 0.0 without --view-distance. The code that uses it first asks whether `viewDistance`
    // is set, so the 0 is never taken for a distance.
    double distance = 0.0;  // once checked
};

// The tuner as given on the command line.
struct TuneArguments {
    // A distance is what turns the tuner on. The other four without it are a usage error in Run,
    // so that a forgotten --tune does not pass unnoticed.
    std::optional<std::string> distance, pitch, layouts, maxOpenArea, maxSeconds;
};

// One object made in RunBatch and used to the end of the run. The callbacks of DeclareOptions hold
// references to its fields, so it must stay where it is until the command line has been delivered.
// OpenJob later fills empty fields from the job, after which a set width or pitch no longer means
// that it was typed; code that needs to know must ask earlier or keep a flag, as the centre fields
// do.
struct Arguments {
    // First what was typed, which may be a job. OpenJob then puts the path of the job's picture
    // here, and Run keeps the job's own path in jobPath before that happens.
    std::optional<std::string> picture;
    std::optional<std::string> output;
    std::optional<std::string> width;
    std::optional<std::string> height;
    std::optional<std::string> pitch;
    std::optional<std::string> delimiter;
    std::optional<std::string> settings;
    std::optional<std::string> fragments;
    // In level order: the first --die is level 1. When this is empty the die list of the settings
    // is used instead; the two are never mixed.
    std::vector<std::string> dies;
    bool honeycomb = false;
    AdjustmentArguments adjustments;
    DrawingArguments drawing;
    bool help = false;
    bool version = false;
    // The sheet analysis: each value as given, checked when the settings are known.
    std::optional<std::string> order, dieOrder;
    bool compareOrders = false;
    std::vector<std::pair<const AnalysisNumber*, std::string>> numbers;
    // Empty when no report was asked for. Run tests it to decide whether figures and views are
    // worked out, and some options, --compare-orders among them, are refused without it.
    std::optional<ReportFormat> report;
    std::optional<std::string> machine;  // a profile's name, or its path
    std::optional<std::string> material;  // a material profile's name, or its path
    // Like the other flags these can only add to the settings: Run joins each with its [OPTION]
    // key by "or".
    bool strict = false, allowPartial = false;
    PreviewArguments preview;
    TuneArguments tune;
    PostArguments post;
    PanelArguments panels;  // panels, fixing holes, keep-out zones, --jobs
    FigureArguments figures;
    std::optional<std::string> saveJob;
    std::optional<std::string> jobPath;  // the job given in the picture's place
    bool embedPicture = false;
    // The dialog's centre fields: --centre-x and --centre-y, else a job's, else "0.0".
    std::string centerX = "0.0", centerY = "0.0";
    // Needed because the fields above start as "0.0": without these flags a typed 0.0 could not be
    // told from the default, and a job's own centre would replace it.
    bool centerXGiven = false, centerYGiven = false;
    PartArguments part;     // the part the sheet is made into
};

// Every option of the command, in one place: its names and where its value goes. Values are
// kept as given (a repeated option's last one wins) and checked once the settings are read.
void DeclareOptions(CommandLine& line, Arguments& a) {
    // Both helpers return a callback that keeps a reference to the field, not a copy. Assigning
    // through it is what makes the last of several repeated options win. The field must outlive
    // the CommandLine that holds the callback.
    auto into = [](std::optional<std::string>& slot) { return [&slot](const std::string& value) { slot = value; }; };
    auto set = [](bool& flag) { return [&flag] { flag = true; }; };
    // These two make Deliver return false, so DeliverArguments leaves before it asks for a picture
    // or an output. Run then looks at a.help to choose between the help and the version text.
    line.Stop("-h,--help", set(a.help));
    line.Stop("--version", set(a.version));
    line.Value("-o,--output", into(a.output));
    line.Value("--width", into(a.width));
    line.Value("--height", into(a.height));
    line.Value("--pitch", into(a.pitch));
    line.Flag("--honeycomb", set(a.honeycomb));
    // Added to the list where other options overwrite: each --die is one more level, and the order
    // typed is the order of the levels.
    line.Value("--die", [&a](const std::string& die) { a.dies.push_back(die); });
    line.Value("--delimiter", into(a.delimiter));
    line.Value("--settings", into(a.settings));
    line.Value("--fragments", into(a.fragments));
    line.Value("--save-job", into(a.saveJob));
    line.Flag("--embed-picture", set(a.embedPicture));
    // The centre fields need a callback of their own because they set two things, the text and the
    // flag that keeps a job from replacing it.
    line.Value("--centre-x", [&a](const std::string& value) {
        a.centerX = value;
        a.centerXGiven = true;
    });
    line.Value("--centre-y", [&a](const std::string& value) {
        a.centerY = value;
        a.centerYGiven = true;
    });
    // Read before everything else (RunBatch), so that every message is in its language.
    line.Value(std::string(LanguageOption), [](const std::string&) {});
    // The sheet analysis.
    line.Value(std::string(OrderOption), into(a.order));
    // The entry has to be taken by reference. The callback stores its address in a.numbers, and a
    // copy made for the loop would be gone by the time AnalysisFrom reads it. A new number in the
    // table becomes an option here without another line.
    for (const AnalysisNumber& number : AnalysisNumbers) {
        line.Value(std::string(number.option), [&a, &number](const std::string& value) { a.numbers.emplace_back(&number, value); });
    }
    line.Value(std::string(DieOrderOption), into(a.dieOrder));
    line.Flag(std::string(CompareOrdersOption), set(a.compareOrders));
    line.Value(std::string(MachineOption), into(a.machine));
    line.Value(std::string(MaterialProfileOption), into(a.material));
    line.Flag("--strict", set(a.strict));
    line.Flag("--allow-partial", set(a.allowPartial));
    // A bare --report passes an empty optional. It compares unequal to "json", so the report is
    // text; no separate case is needed for it.
    line.OptionalValue("--report", {"text", "json"}, [&a](const std::optional<std::string>& format) {
        a.report = format == "json" ? ReportFormat::Json : ReportFormat::Text;
    });
    // The picture adjustments.
    line.Flag("--invert", set(a.adjustments.invert));
    line.Value("--brightness", into(a.adjustments.brightness));
    line.Value("--contrast", into(a.adjustments.contrast));
    line.Value("--gamma", into(a.adjustments.gamma));
    line.Value("--sampling", into(a.adjustments.sampling));
    // The method is assigned even when it is empty, so a later bare option undoes an earlier one:
    // --diffusion=bluenoise --diffusion ends with the classic method. The names allowed here are
    // the ones AdjustmentsFor tells apart; a third would be taken for ostromoukhov there.
    line.OptionalValue("--diffusion", {"ostromoukhov", "bluenoise"}, [&a](const std::optional<std::string>& method) {
        a.adjustments.diffusion = true;
        a.adjustments.method = method;
    });
    line.Value("--tone", into(a.adjustments.tone));
    line.Value("--fit", into(a.adjustments.fit));
    line.Value("--crop", into(a.adjustments.crop));
    // The preview picture.
    line.Value("--preview", into(a.preview.file));
    line.Value("--preview-size", into(a.preview.size));
    line.Flag("--backlit", set(a.preview.backlit));
    line.Value("--view-distance", into(a.preview.viewDistance));
    line.Flag("--day-and-night", set(a.preview.dayAndNight));
    line.Value("--tune", into(a.tune.distance));
    line.Value("--tune-pitch", into(a.tune.pitch));
    line.Value("--tune-layouts", into(a.tune.layouts));
    line.Value("--max-open-area", into(a.tune.maxOpenArea));
    line.Value("--max-seconds", into(a.tune.maxSeconds));
    // The post and its header.
    line.Value("--post", into(a.post.post));
    // Declared once for three groups of the help: the post's header, the figures of the panel and
    // the part. All of them are served from this one text.
    line.Value("--thickness", into(a.post.thickness));
    line.Value("--material", into(a.post.material));
    line.Value("--program", into(a.post.program));
    DeclarePanelOptions(line, a.panels);
    // What the panel does.
    line.Value("--open-map", into(a.figures.openMap));
    line.Value("--acoustic-plot", into(a.figures.acousticPlot));
    for (const FigureNumber& number : FigureNumbers) {
        line.Value(std::string(number.option), [&a, &number](const std::string& value) { a.figures.numbers.emplace_back(&number, value); });
    }
    DeclarePartOptions(line, a.part);
    // The drawings of the dies and the cutting programs.
    line.Value("--dxf-holes", into(a.drawing.dxfHoles));
    line.Value("--cut", into(a.drawing.cut));
    for (const CutNumber& number : CutNumbers) {
        line.Value(std::string(number.option), [&a, &number](const std::string& value) { a.drawing.numbers.emplace_back(&number, value); });
    }
    // The argument that is no option. A second one is refused and not taken in place of the first,
    // since it is more likely a stray word, such as the rest of a path with a space that was not
    // quoted.
    line.Positional([&a](const std::string& picture) {
        if (a.picture) throw UsageError(Message::Tr("more than one picture given: %1, %2", {*a.picture, picture}));
        a.picture = picture;
    });
}

// The settings' analysis options with the arguments' in their place; the settings' refusals go
// to `warnings`, the arguments' are usage errors.
AnalysisOptions AnalysisFrom(const ProfileFile& ini, const Arguments& arguments, std::vector<std::string>& warnings) {
    // The settings are read first, with their faults as warnings, and the arguments are laid over
    // them. A bad value in the file thus costs a warning, while the same value typed ends the run
    // with ExitUsage.
    AnalysisOptions options = ReadAnalysisOptions(ini, warnings);
    if (arguments.order) {
        const std::optional<PunchOrder> order = PunchOrderNamed(*arguments.order);
        if (!order) throw UsageError(Message::Tr("%1: not one of %2: %3", {OrderOption, PunchOrderNames(), *arguments.order}));
        options.order = *order;
    }
    if (arguments.dieOrder) {
        const std::optional<DieOrder> order = DieOrderNamed(*arguments.dieOrder);
        if (!order) throw UsageError(Message::Tr("%1: not one of list, turret: %2", {DieOrderOption, *arguments.dieOrder}));
        options.dieOrder = *order;
    }
    // Assigned outright, unlike the values around it, so the command line alone decides whether
    // the orders are compared.
    options.compareOrders = arguments.compareOrders;
    for (const auto& [number, text] : arguments.numbers) {
        const std::optional<double> value = CleanNumber(text);
        // Both ends of the range are allowed. For an entry marked whole the value must equal its
        // own floor: 300 passes, 2.5 is refused because its floor is 2.
        if (!value || *value < number->min || *value > number->max || (number->whole && *value != std::floor(*value)))
            throw UsageError(Message::Tr("%1: not %2: %3", {number->option, AllowedValues(*number), text}));
        // The table entry knows which field of the options it belongs to, so the loop needs no
        // case for each option.
        number->set(options, *value);
    }
    return options;
}

// Declared ahead of its definition because DrawingFrom uses it first.
double NumberOption(std::string_view option, const std::string& text, double min, double max);

// The settings' drawing options with the arguments' in their place.
DrawingOptions DrawingFrom(const ProfileFile& ini, const DrawingArguments& given, std::vector<std::string>& warnings) {
    DrawingOptions options = ReadDrawingOptions(ini, warnings);
    // The drawing kind chosen here is not always the last word: Run sets it to Dies when the sheet
    // is a part, because the part's lines can be drawn only there.
    if (given.dxfHoles) {
        const std::optional<DxfHoles> holes = DxfHolesNamed(*given.dxfHoles);
        if (!holes) throw UsageError(Message::Tr("%1: not one of levels, dies: %2", {"--dxf-holes", *given.dxfHoles}));
        options.dxfHoles = *holes;
    }
    if (given.cut) {
        const std::optional<CutTool> tool = CutToolNamed(*given.cut);
        if (!tool) throw UsageError(Message::Tr("%1: not one of laser, plasma, router: %2", {"--cut", *given.cut}));
        options.cut.tool = *tool;
    }
    // number->value is a pointer to a member of the cut settings, so the expression reads as "the
    // field of options.cut that this entry names". The entry's own limits go to NumberOption,
    // which throws before the field is touched.
    for (const auto& [number, text] : given.numbers) options.cut.*number->value = NumberOption(number->option, text, number->min, number->max);
    return options;
}

// Declared ahead for CheckPreview and FiguresFrom; the definition stands further down, after
// PostValuesOf.
bool SameFile(const std::string& a, const std::string& b);

// --machine: a name is NAME.ini of the machines folder beside the settings file; a value with a
// "/" or ending in ".ini" is the profile's own path. A value that is neither is a usage error; a
// profile that cannot be read stops the run (exit 1) as the [OPTION] key's would.
MachineChoice MachineFromArgument(const std::string& value, const std::string& settingsPath, std::int64_t maxHits,
                                  std::vector<std::string>& warnings) {
    // So "press" is looked up in the machines folder, while "./press", "press.ini" and "PRESS.INI"
    // are paths. The extension counts even without a slash, which lets a profile in the current
    // folder be named plainly.
    const bool path = value.find('/') != std::string::npos || LowerCaseExtension(value) == MachineProfileExtension;
    if (!path && !IsMachineName(value))
        throw UsageError(Message::Tr("%1 needs the name of a profile in the machines folder or a profile's path: %2", {MachineOption, value}));
    MachineChoice choice;
    // The name is kept as typed, also when it is a path.
    choice.name = value;
    choice.machine = ReadMachineProfile(path ? value : MachineProfilePath(MachinesFolderFor(settingsPath), value), maxHits, warnings);
    return choice;
}

// --material-profile: a name or a path as --machine takes them.
MaterialChoice MaterialFromArgument(const std::string& value, const std::string& settingsPath, std::vector<std::string>& warnings) {
    // A plain name obeys the same rule as a machine's. Turning a name into a file is left to
    // ReadMaterial, which gets the settings path for that; here only a text that is neither name
    // nor path is stopped.
    if (!IsMaterialPath(value) && !IsMachineName(value))
        throw UsageError(Message::Tr("%1 needs the name of a profile in the materials folder or a profile's path: %2",
                                     {MaterialProfileOption, value}));
    MaterialChoice choice;
    choice.name = value;
    choice.material = ReadMaterial(settingsPath, value, warnings);
    return choice;
}

// The preview's file and size checked before any work is done.
void CheckPreview(PreviewArguments& preview, const std::optional<std::string>& output) {
    // Without a picture, options that shape one are refused rather than ignored. The checks for
    // the view from a distance are in Run, because those options also work with a report.
    if (!preview.file) {
        if (preview.size) throw UsageError("--preview-size needs --preview FILE.png");
        if (preview.backlit) throw UsageError("--backlit needs --preview FILE.png");
        return;
    }
    if (LowerCaseExtension(*preview.file) != ".png")
        throw UsageError("the preview file must end in .png: " + *preview.file);
    // The two can be one file although their extensions look different, for instance through a
    // link, so the files themselves are compared and not the names.
    if (output && SameFile(*output, *preview.file))
        throw UsageError("the preview would replace the output file: " + *preview.file);
    if (!preview.size) return;
    const std::string& size = *preview.size;
    // Built before the size is read, so that each way of failing below throws the same message
    // with the whole text in it.
    const UsageError refused("--preview-size needs WxH, each 1 to " + std::to_string(MaxPreviewSide) + " pixels: " + size);
    // Reads one side. from_chars takes no leading space or plus sign, and the end must be reached,
    // so "1600px" fails at the "p". An empty side, as in "1600x", and a number too large for an
    // int are refused as well.
    auto side = [&](std::string_view digits) {
        int value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value < 1 || value > MaxPreviewSide)
            throw refused;
        return value;
    };
    // The first x divides the text: "1600x1200" gives 1600 and 1200. In "1x2x3" the second side is
    // "2x3", which stops at its x and is refused.
    const std::size_t x = size.find_first_of("xX");
    if (x == std::string::npos) throw refused;
    preview.width = side(std::string_view(size).substr(0, x));
    preview.height = side(std::string_view(size).substr(x + 1));
}

// The arguments, once the language is set: false when --help or --version was given.
bool DeliverArguments(CommandLine& line, const Arguments& arguments) {
    // Delivery runs the callbacks of DeclareOptions, so nothing in `arguments` may be read before
    // it. A false result leaves the checks below undone, which is what lets --help work without a
    // picture.
    if (!line.Deliver()) return false;
    if (!arguments.picture) throw UsageError(Message::Tr("no picture given"));
    // Everything that makes a result by itself is listed, so a report, a preview, a job, a picture
    // of the figures or a tuning table needs no -o. A new kind of result has to be added to this
    // test, or it could not be asked for alone.
    if (!arguments.output && !arguments.report && !arguments.preview.file && !arguments.saveJob && !arguments.figures.openMap &&
        !arguments.figures.acousticPlot && !arguments.tune.distance)
        throw UsageError(Message::Tr("no output file given (-o FILE)"));
    if (arguments.compareOrders && !arguments.report) throw UsageError(Message::Tr("--compare-orders needs --report"));
    return true;
}

// nullopt for an extension that only a post's own Extension can make punch data of.
std::optional<OutputKind> OutputKindOf(const std::string& output) {
    // The letter case is gone before the comparisons, so OUT.NCT is punch data too. A caller must
    // not treat the empty result as an error yet: Run still has to see whether the post claims
    // that extension.
    const std::string extension = LowerCaseExtension(output);
    if (extension == ".nct") return OutputKind::PunchData;
    if (extension == ".dxf") return OutputKind::Drawing;
    if (extension == ".svg") return OutputKind::Svg;
    if (extension == ".gcode" || extension == ".ngc") return OutputKind::Gcode;
    return std::nullopt;
}

// Texts that go into the files are code page 932 there.
std::string ToCodePage(std::string_view option, const std::string& utf8) {
    // A text that cannot be converted is the caller's fault, so the Error becomes a UsageError,
    // and the option is put in front because the converter does not know which one it was. SaveJob
    // passes the settings key in that place.
    try {
        return Utf8ToCp932(utf8);
    } catch (const Error& e) {
        throw UsageError(std::string(option) + ": " + e.what());
    }
}

// Gives each message its prefix and its line end. The text must be UTF-8 already, so messages kept
// in the code page pass through Cp932ToUtf8 before they get here.
std::string Line(std::string_view text) { return "ombrelo-batch: " + std::string(text) + "\n"; }

// The dies given as arguments, checked and warned about as the die list editor would do on
// adding them one by one.
std::vector<DieEntry> DiesFromArguments(const std::vector<std::string>& dies, std::ostream& err) {
    std::vector<DieEntry> entries;
    for (const std::string& die : dies) {
        // The first "=" divides the entry: in "D5.0=T50" it is at 4, leaving D5.0 as the
        // description and T50 as the command. Any further "=" belongs to the command.
        const std::size_t equals = die.find('=');
        if (equals == std::string::npos) throw UsageError(Message::Tr("--die needs DESC=CMD: %1", {die}));
        // Position 0 means no description, and the last position means no command. Both halves are
        // needed: the description tells the die's shape and size, the command is what the program
        // writes.
        if (equals == 0 || equals + 1 == die.size())
            throw UsageError(Message::Tr("--die needs a description and a command: %1", {die}));
        const DieEntry entry = ToCodePage("--die", die);
        const std::string_view command = SelectionCommand(entry);
        // This and the next test only warn; the die is taken all the same. The messages show the
        // text as typed, not the converted entry.
        if (!StartsWithT(command)) err << Line(std::string(NoLetterTText) + ": " + die);
        // Asked before the entry is added, since afterwards each die would find its own command in
        // the list.
        if (SameCommandListed(entries, command)) err << Line(std::string(SameCommandText) + ": " + die);
        entries.push_back(entry);
    }
    return entries;
}

// A program started by a bare name has no folder in its path. The parent is then empty, and "." is
// put in its place so that files are looked for in the current folder.
std::filesystem::path ExecutableFolder(const std::string& executablePath) {
    std::filesystem::path folder = PathFromUtf8(executablePath).parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// The check for options with a plain range; both ends are allowed. The limits come from the
// caller, so the message always states the range that was really applied.
double NumberOption(std::string_view option, const std::string& text, double min, double max) {
    const std::optional<double> value = CleanNumber(text);
    if (!value || *value < min || *value > max) {
        char low[32], high[32];
        // %g keeps the limits short: 0.01 stays "0.01" and 100.0 becomes "100". Larger powers turn
        // to exponents, so 1e9 is shown as "1e+09".
        std::snprintf(low, sizeof low, "%g", min);
        std::snprintf(high, sizeof high, "%g", max);
        throw UsageError(Message::Tr("%1 needs a number from %2 to %3: %4", {option, low, high, text}));
    }
    return *value;
}

// The [OPTION] keys of the post with the arguments in their place; the arguments' faults are
// usage errors.
PostOptions PostOptionsFrom(const ProfileFile& ini, const PostArguments& given, std::vector<std::string>& warnings) {
    PostOptions options = ReadPostOptions(ini, warnings);
    // The lower limit is above zero, so a typed thickness can always be divided by or multiplied
    // with. A 0 can therefore only come from the settings and means that the thickness is not
    // known, which is how FiguresFrom reads it.
    if (given.thickness) options.thickness = NumberOption("--thickness", *given.thickness, 0.01, MaxThickness);
    if (given.program) {
        const std::optional<double> value = CleanNumber(*given.program);
        // Sign, range and wholeness are settled before the conversion below, because turning a
        // negative or too large double into an unsigned integer has no defined result. 12.5 fails
        // since its floor is 12.
        if (!value || *value < 0 || *value > MaxProgram || *value != std::floor(*value))
            throw UsageError(Message::Tr("--program needs a whole number from 0 to 99999999: %1", {*given.program}));
        options.program = static_cast<std::uint64_t>(*value);
    }
    if (given.material) {
        options.material = ToCodePage("--material", *given.material);
        // The length is judged after the conversion, in the bytes that will stand in the program.
        // The message shows the text as it was typed.
        if (!MaterialFits(options.material))
            throw UsageError(Message::Tr("--material needs at most 64 bytes and no control character: %1", {*given.material}));
    }
    return options;
}

// The adjustments of [OPTION] (its warnings reported), then those of the command line. Tone by
// hole area is refused here, as a fault of the conditions, when a die has no known size.
PictureAdjustments AdjustmentsFor(const AdjustmentArguments& given, const ProfileFile& ini,
                                  const std::vector<DieEntry>& dies, std::vector<std::string>& warnings) {
    // Settings first, arguments over them. The rule about the sizes of the dies is tested last, on
    // the merged result, so it holds no matter where the tone rule came from.
    PictureAdjustments adjustments = ReadAdjustmentOptions(ini, warnings);
    if (given.invert) adjustments.invert = true;
    // The method is replaced together with the flag. A bare --diffusion thus means the classic one
    // even if the settings name another.
    if (given.diffusion) {
        adjustments.diffusion = true;
        adjustments.method = !given.method                   ? DiffusionMethod::Classic
                             : *given.method == "bluenoise" ? DiffusionMethod::BlueNoise
                                                            : DiffusionMethod::Ostromoukhov;
    }
    if (given.brightness) adjustments.brightness = NumberOption("--brightness", *given.brightness, MinBrightness, MaxBrightness);
    if (given.contrast) adjustments.contrast = NumberOption("--contrast", *given.contrast, MinContrast, MaxContrast);
    if (given.gamma) adjustments.gamma = NumberOption("--gamma", *given.gamma, MinGamma, MaxGamma);
    if (given.sampling) {
        if (*given.sampling != "point" && *given.sampling != "area")
            throw UsageError(Message::Tr("--sampling needs point or area: %1", {*given.sampling}));
        // Only the two words checked above can arrive here, so whatever is not "area" is "point".
        adjustments.sampling = *given.sampling == "area" ? Sampling::Area : Sampling::Point;
    }
    if (given.tone) {
        if (*given.tone != "bands" && *given.tone != "area") throw UsageError(Message::Tr("--tone needs bands or area: %1", {*given.tone}));
        adjustments.tone = *given.tone == "area" ? ToneRule::Area : ToneRule::Bands;
    }
    if (adjustments.tone == ToneRule::Area) {
        // k counts from 0 and the message from 1, as the levels are counted for users. The
        // description is in the code page inside the entry and is turned back for the message.
        if (const auto k = FirstDieWithoutSize(dies)) {
            throw UsageError(Message::Tr("tone by hole area needs the size of every die: die %1 (%2) names no known shape and size",
                                         {std::to_string(*k + 1), Cp932ToUtf8(DieDescription(dies[*k]))}));
        }
    }
    return adjustments;
}

// "50,25" as two percentages of 0 to 100; nullopt for anything else.
std::optional<std::pair<double, double>> CropPercent(const std::string& text) {
    // "50,25" is divided at 2 into "50" and "25". Only the first comma divides, so each side must
    // read as one whole number by itself; a missing side is no number and is refused.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const std::optional<double> x = CleanNumber(std::string_view(text).substr(0, comma));
    const std::optional<double> y = CleanNumber(std::string_view(text).substr(comma + 1));
    if (!x || !y || *x < 0.0 || *x > 100.0 || *y < 0.0 || *y > 100.0) return std::nullopt;
    return std::pair{*x, *y};
}

// The picture's fit of [OPTION] with the command line's in its place.
PictureFit FitFor(const AdjustmentArguments& given, const ProfileFile& ini, std::vector<std::string>& warnings) {
    // The mode and the crop are replaced each for itself. A --crop alone leaves the settings' mode
    // as it is and only moves the place.
    PictureFit fit = ReadFitOptions(ini, warnings);
    if (given.fit) {
        const std::optional<FitMode> mode = FitModeNamed(*given.fit);
        if (!mode) throw UsageError(Message::Tr("--fit needs crop, fit or stretch: %1", {*given.fit}));
        fit.mode = *mode;
    }
    if (given.crop) {
        const auto crop = CropPercent(*given.crop);
        if (!crop) throw UsageError(Message::Tr("--crop needs X,Y, each 0 to 100: %1", {*given.crop}));
        // The options hold fractions while users give percentages: 50,25 is kept as 0.5 and 0.25.
        fit.cropX = crop->first / 100.0;
        fit.cropY = crop->second / 100.0;
    }
    return fit;
}

// The tuner's rules from its arguments, once the pitch is known.
TuneRules TuneRulesFrom(const TuneArguments& given, double pitch) {
    TuneRules rules;
    // Without --tune-pitch the range follows the sheet's own pitch: a pitch of 10 is tried from 5
    // to 15. This is why the rules can be made only after the conditions are known.
    rules.pitchFrom = pitch * 0.5;
    rules.pitchTo = pitch * 1.5;
    if (given.pitch) {
        const UsageError refused(Message::Tr("--tune-pitch needs FROM:TO or FROM:TO:N, 0 < FROM <= TO, N from 1 to 100: %1", {*given.pitch}));
        std::vector<std::string> parts;
        std::string_view rest = *given.pitch;
        // Cuts off one part at each colon, and the step of the loop drops that part and its colon.
        // "8:12:5" gives "8" and "12" here and leaves "5" in `rest`.
        for (std::size_t colon; (colon = rest.find(':')) != std::string_view::npos; rest.remove_prefix(colon + 1))
            parts.emplace_back(rest.substr(0, colon));
        // The last part has no colon after it, so it is added outside the loop. A text without any
        // colon gives exactly one part and is refused by the next test.
        parts.emplace_back(rest);
        if (parts.size() < 2 || parts.size() > 3) throw refused;
        const std::optional<double> from = CleanNumber(parts[0]), to = CleanNumber(parts[1]);
        // Written as "not above" and "not at least" so that a value that is no number at all also
        // fails, since every comparison with it is false. Equal ends are allowed and ask for a
        // single pitch.
        if (!from || !to || !(*from > 0.0) || !(*to >= *from) || *to > 10000.0) throw refused;
        rules.pitchFrom = *from;
        rules.pitchTo = *to;
        // With two parts the number of pitches stays at the default of TuneRules.
        if (parts.size() == 3) {
            const std::optional<double> n = CleanNumber(parts[2]);
            if (!n || *n < 1 || *n > 100 || *n != std::floor(*n)) throw refused;
            rules.pitches = static_cast<int>(*n);
        }
    }
    if (given.layouts) {
        if (*given.layouts != "square" && *given.layouts != "honeycomb" && *given.layouts != "both")
            throw UsageError(Message::Tr("--tune-layouts needs square, honeycomb or both: %1", {*given.layouts}));
        // Each layout is on unless the other was asked for alone, so "both" leaves both on without
        // a case of its own.
        rules.square = *given.layouts != "honeycomb";
        rules.honeycomb = *given.layouts != "square";
    }
    if (given.maxOpenArea) rules.maxOpenPercent = NumberOption("--max-open-area", *given.maxOpenArea, 0.0, 100.0);
    if (given.maxSeconds) rules.maxSeconds = NumberOption("--max-seconds", *given.maxSeconds, 0.1, 1e9);
    return rules;
}

// The candidates as a table, the best named last.
void WriteTuneTable(std::ostream& out, const TuneResult& result, double distance) {
    char metres[32];
    std::snprintf(metres, sizeof metres, "%g", distance);
    out << Message::Tr("Tuning for the view from %1 m: %2 candidates within the rules, %3 refused",
                       {metres, std::to_string(result.candidates.size()), std::to_string(result.refused)})
        << "\n";
    char line[160];
    // snprintf cuts a line that would not fit and never writes past the buffer, so an odd value
    // can spoil the look of a row but nothing else.
    std::snprintf(line, sizeof line, "  %8s  %-9s  %-4s  %6s  %10s  %10s\n", "pitch", "layout", "dies", "score", "hits", "seconds");
    out << line;
    for (const TuneCandidate& c : result.candidates) {
        // %lld needs a long long, and the type that counts the hits need not be one on every
        // platform; hence the cast.
        std::snprintf(line, sizeof line, "  %8.3f  %-9s  %-4s  %6.2f  %10lld  %10.1f\n", c.pitch, c.honeycomb ? "honeycomb" : "square",
                      DieMappingName(c.mapping), c.score, static_cast<long long>(c.hits), c.seconds);
        out << line;
    }
    // With no candidate left the table still stands as the answer to why. Run prints it first and
    // then ends with an Error.
    if (!result.best) return;
    // `best` is a position in the list of candidates, not a candidate, so the list must not be
    // reordered between the tuning and its use here or in Run.
    const TuneCandidate& best = result.candidates[*result.best];
    char pitch[32], score[32];
    std::snprintf(pitch, sizeof pitch, "%.3f", best.pitch);
    std::snprintf(score, sizeof score, "%.2f", best.score);
    out << Message::Tr("Best: pitch %1 mm, %2, dies by %3, likeness %4",
                       {pitch, best.honeycomb ? "honeycomb" : "square", DieMappingName(best.mapping), score})
        << "\n";
}

// The settings' cavity and layer with the arguments' in their place, and the pictures' files
// checked. Sound needs the sheet's thickness: asked for on the command line without it, a usage
// error; from the settings alone, a warning and no sound.
FigureOptions FiguresFrom(const ProfileFile& ini, const Arguments& arguments, double thickness, std::vector<std::string>& warnings) {
    FigureOptions options = ReadFigureOptions(ini, warnings);
    const FigureArguments& given = arguments.figures;
    // The lower limit is 0 for every one of these numbers; the upper one is the table's.
    for (const auto& [number, text] : given.numbers) options.*number->value = NumberOption(number->option, text, 0.0, number->max);
    // The fault is looked for in the merged options, because a number from the command line can be
    // at odds with one from the settings. It is done only when the command line gave such a
    // number.
    if (!given.numbers.empty()) {
        if (const FigureFault fault = FigureFaultOf(options); fault != FigureFault::None) throw UsageError(FigureFaultText(fault));
    }
    // An entry is recognised by the member it points to, not by its option's name, so renaming the
    // option would not break this.
    const bool soundGiven = std::any_of(given.numbers.begin(), given.numbers.end(),
                                        [](const auto& n) { return n.first->value == &FigureOptions::cavity; });
    if (given.acousticPlot && !options.Sound()) throw UsageError(Message::Tr("--acoustic-plot needs --cavity MM"));
    // The test is written as "not above 0", so a thickness of 0, one that is not known, counts as
    // missing.
    if (options.Sound() && !(thickness > 0.0)) {
        if (soundGiven || given.acousticPlot) throw UsageError(Message::Tr("the sound of the panel needs the sheet's thickness (--thickness MM)"));
        warnings.push_back(Message::TrCodePage("[OPTION] Cavity needs the sheet's Thickness; no sound figures"));
        // Without a cavity the options ask for no sound any more, and FigureRequestOf then leaves
        // the backing out. The warning is in the code page, as the rest of that list is; Run
        // converts them together when it prints them.
        options.cavity = 0.0;
    }
    // The same file whether or not it is there yet.
    const auto samePlace = [](const std::string& a, const std::string& b) {
        // SameFile answers for files that exist. For a picture still to be made the paths are
        // compared after links and dots are resolved as far as the folders exist, so /tmp/a.png
        // and /tmp/./a.png are one place. If either cannot be resolved they count as different.
        if (SameFile(a, b)) return true;
        std::error_code ea, eb;
        const std::filesystem::path pa = std::filesystem::weakly_canonical(PathFromUtf8(a), ea);
        const std::filesystem::path pb = std::filesystem::weakly_canonical(PathFromUtf8(b), eb);
        return !ea && !eb && pa == pb;
    };
    const auto checkPicture = [&](const std::optional<std::string>& file, std::string_view option) {
        if (!file) return;
        if (LowerCaseExtension(*file) != ".png") throw UsageError(Message::Tr("%1 needs a file ending in .png: %2", {option, *file}));
        // Both of the other outputs are tested, whichever are given. The pictures of the figures
        // are tested against each other after this, as neither is in the list.
        for (const std::optional<std::string>& other : {arguments.output, arguments.preview.file}) {
            if (other && samePlace(*other, *file)) throw UsageError(Message::Tr("%1 would replace another output: %2", {option, *file}));
        }
    };
    checkPicture(given.openMap, "--open-map");
    checkPicture(given.acousticPlot, "--acoustic-plot");
    if (given.openMap && given.acousticPlot && samePlace(*given.openMap, *given.acousticPlot))
        throw UsageError(Message::Tr("%1 would replace another output: %2", {"--acoustic-plot", *given.acousticPlot}));
    return options;
}

// What AddPanelFigures is asked for.
PanelFigureRequest FigureRequestOf(const FigureOptions& figures, const Arguments& arguments, double thickness) {
    // `density` is left empty here: it comes from the material's profile, which Run reads later
    // and then adds to this request.
    PanelFigureRequest request;
    request.light = arguments.figures.openMap.has_value();
    // No backing means no sound figures. Here the cavity has already been cleared if the thickness
    // was missing.
    if (figures.Sound()) request.backing = figures.BackingOf();
    request.thickness = thickness;
    return request;
}

// What a program through a post is written with.
PostValues PostValuesOf(const PostOptions& postOptions, const AnalysisOptions& analysis, const std::string& delimiter,
                        const Machine* machine, const std::string& startPath, const std::string& stopPath,
                        const SheetOptions& sheet) {
    PostValues values;
    // The fragments are read again for every set of values, and before the output is written, so a
    // fragment that fails to read stops the run with the old output still in place.
    ReadFragmentFile(values.startFragment, startPath);
    ReadFragmentFile(values.stopFragment, stopPath);
    values.thickness = postOptions.thickness;
    values.material = PostMaterialText(postOptions.material, sheet);
    values.program = postOptions.program;
    values.date = TodayIso();
    values.delimiter = delimiter;
    // Fixed, whatever the system's locale uses; a control would not read a comma as a decimal
    // point.
    values.decimalSeparator = ".";
    values.order = analysis.order;
    values.dieOrder = analysis.dieOrder;
    values.orderBudget = analysis.orderBudget;
    // Only the pointer is kept. In Run it points into `sheet`, which lives until the end of the
    // run.
    values.machine = machine;
    // A flat sheet gets no note. Only a part needs the word that its outline is cut by other
    // tools.
    if (sheet.pattern) values.note = PartPunchNote(*sheet.pattern);
    return values;
}

// Asks the file system whether two paths lead to one file, so different spellings and links are
// seen through. When it cannot tell, for instance because neither file is there, the error is
// dropped and the answer is false.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ignored;
    return std::filesystem::equivalent(PathFromUtf8(a), PathFromUtf8(b), ignored);
}

// The pictures of a report's figures.
void WriteFigurePictures(const FigureArguments& given, const SheetReport& report) {
    // A picture is written when it was asked for and the report holds its figures; a figure that
    // could not be worked out leaves its picture unwritten.
    if (given.openMap && report.light) WriteOpenMapPicture(*given.openMap, *report.light);
    if (given.acousticPlot && report.acoustics) WriteAcousticPlot(*given.acousticPlot, *report.acoustics);
}

// The same without a report: the figures the pictures need, of this grid.
void WriteFigurePictures(const FigureArguments& given, const HoleGrid& grid, const PunchConditions& conditions,
                         const PanelFigureRequest& request) {
    // Leaves early so that a run without these pictures does no work for them.
    if (!given.openMap && !given.acousticPlot) return;
    // An otherwise empty report serves as the carrier: AddPanelFigures fills it, and the overload
    // above draws from it. The weight is dropped from the request since no picture shows it, and
    // so is the sound unless its curve is wanted.
    SheetReport figures;
    PanelFigureRequest pictures = request;
    pictures.density.reset();
    if (!given.acousticPlot) pictures.backing.reset();
    AddPanelFigures(figures, grid, conditions, pictures);
    WriteFigurePictures(given, figures);
}

// The job read and laid out in `folder`; its picture found (or laid out when it carries it), its
// conditions put where the command line gave none. A machine or post named on the command line is
// the local one.
// The hash of the job's picture, checked while the work goes on and before anything is written:
// taken on a thread of its own or, where the platform has no threads (the web module's), when it
// is confirmed.
class PictureCheck {
public:
    // A check made this way has nothing to confirm: its future is not valid, so Confirm returns at
    // once. It stands for a run without a job and for a job whose picture was found by other
    // means.
    PictureCheck() = default;
    PictureCheck(std::string path, std::string expected, std::string refusal)
        : expected_(std::move(expected)), refusal_(std::move(refusal)) {
        // The task is shared between this constructor and the thread. If the thread cannot be
        // started its copy is lost with it, and the one held here is still whole and can be kept
        // for Confirm. An exception inside the task is stored in the future and does not end the
        // program.
        auto task = std::make_shared<std::packaged_task<std::string()>>([path = std::move(path)] { return FileSha256(path); });
        hash_ = task->get_future();
        try {
            worker_ = std::thread([task] { (*task)(); });
        } catch (const std::system_error&) {
            // No thread could be had, so the task waits for Confirm to run it on the calling
            // thread. Exactly one of worker_ and pending_ is set after this constructor.
            pending_ = std::move(task);
        }
    }
    PictureCheck(const PictureCheck&) = delete;
    PictureCheck& operator=(const PictureCheck&) = delete;
    // The thread uses only the shared task and its own copy of the path, never this object, so the
    // check can be moved while the hash is being taken.
    PictureCheck& operator=(PictureCheck&& other) noexcept {
        // Must come first: assigning to a std::thread that is still joinable ends the program.
        Join();
        expected_ = std::move(other.expected_);
        refusal_ = std::move(other.refusal_);
        hash_ = std::move(other.hash_);
        pending_ = std::move(other.pending_);
        worker_ = std::move(other.worker_);
        return *this;
    }
    // Also reached when Run leaves by an exception before Confirm. A std::thread destroyed while
    // joinable would end the program, so the hash is waited for even though nobody needs it any
    // more.
    ~PictureCheck() { Join(); }
    // Throws Error when the picture's bytes are not the job's. Once is enough.
    void Confirm() {
        // get() below empties the future, so a second call ends here. Run counts on that: it
        // confirms before saving a job and again before the outputs.
        if (!hash_.valid()) return;
        if (pending_) {
            (*pending_)();
            pending_.reset();
        }
        std::string hash;
        try {
            // A picture that cannot be read gives the same refusal as one that changed: the Error
            // is dropped, `hash` stays empty, and it differs from the expected text, which OpenJob
            // makes sure is not empty. Other exceptions pass on.
            hash = hash_.get();
        } catch (const Error&) {
        }
        if (hash != expected_) throw Error(refusal_);
    }

private:
    void Join() {
        if (worker_.joinable()) worker_.join();
    }

    std::string expected_, refusal_;
    std::future<std::string> hash_;
    std::shared_ptr<std::packaged_task<std::string()>> pending_;
    std::thread worker_;
};

// Turns a job into what Run would have had from a picture and a settings folder. `arguments` goes
// in with what was typed and comes out completed from the job, typed values first. `check` may
// come back with a hash still being taken, so the caller has to confirm it before it writes
// anything. The job itself is returned for its fragments, its picture's name and a later save.
// Throws Error when no picture can be found.
Job OpenJob(const std::string& jobPath, Arguments& arguments, const std::string& localSettingsPath,
            const std::string& localFragments, const std::string& folder, std::ostream& err, PictureCheck& check) {
    Job job = ReadJobFile(jobPath);
    for (const std::string& warning : job.warnings) err << Line(warning);
    // Made ahead because it is used twice: here when no picture is found, and by the check when
    // the hash turns out different.
    const std::string refusal = Message::Tr("%1: the job's picture is not found or has changed: %2 (SHA-256 %3)",
                                            {jobPath, job.picture.absolute.empty() ? job.picture.path : job.picture.absolute,
                                             job.picture.sha256});
    // Where it was and of its size: its hash is checked beside the work, before any output.
    const std::optional<std::string> likely =
        job.picture.embedded || job.picture.sha256.empty() ? std::nullopt : LikelyJobPicture(job, jobPath);
    // Starts the hashing now, so that it runs beside the reading and laying out of the sheet. The
    // picture is used meanwhile on the strength of its place and size.
    if (likely) check = PictureCheck(*likely, job.picture.sha256, refusal);
    for (const std::string& place : DifferingLocalFiles(job, localSettingsPath, localFragments))
        err << Line(Message::Tr("the job's copy of %1 is used: the local file differs", {place}));
    LayOutJob(job, folder);
    if (job.picture.embedded) {
        // The picture in the scratch folder gets a fixed name but keeps its own extension, so
        // "photos/cat.JPG" is laid out as "picture.jpg". The absolute path stands in when the job
        // has no relative one.
        const std::string extension = LowerCaseExtension(job.picture.path.empty() ? job.picture.absolute : job.picture.path);
        const std::string picture = Utf8Of(PathFromUtf8(folder) / ("picture" + extension));
        WriteFileReplacing(picture, *job.picture.embedded);
        // This path lies in the scratch folder and is gone after the run. Run therefore shows the
        // job's own name for the picture in the layout files.
        arguments.picture = picture;
    } else if (likely) {
        arguments.picture = *likely;
    } else if (const std::optional<std::string> found = FindJobPicture(job, jobPath)) {
        arguments.picture = *found;
    } else {
        throw Error(refusal);
    }
    const JobConditions& c = job.conditions;
    // Width and height are taken as a pair. If --width 500 was typed, the job's height would
    // belong to another width, so it is left out and Run works out the height from the picture's
    // proportions.
    if (!arguments.width && !arguments.height) {
        if (!c.width.empty()) arguments.width = Cp932ToUtf8(c.width);
        if (!c.height.empty()) arguments.height = Cp932ToUtf8(c.height);
    }
    // Set even though the settings laid out from the job have a Pitch as well: a pitch in
    // `arguments` wins over the settings in Run.
    if (!arguments.pitch) arguments.pitch = Cp932ToUtf8(c.pitch);
    // The command line can make a square job staggered, but has no way to make a staggered job
    // square.
    if (c.honeycomb) arguments.honeycomb = true;
    if (!arguments.centerXGiven) arguments.centerX = Cp932ToUtf8(c.centerX);
    if (!arguments.centerYGiven) arguments.centerY = Cp932ToUtf8(c.centerY);
    // Run is about to read the job's folder as its settings folder, where a bare name would find
    // the job's copies. Making it a full path now keeps it the local profile. A value that is
    // neither name nor path is left alone and is refused by MachineFromArgument.
    if (arguments.machine && arguments.machine->find('/') == std::string::npos &&
        LowerCaseExtension(*arguments.machine) != MachineProfileExtension && IsMachineName(*arguments.machine))
        arguments.machine = MachineProfilePath(MachinesFolderFor(localSettingsPath), *arguments.machine);
    if (arguments.post.post) arguments.post.post = PostPath(FolderOf(localSettingsPath), *arguments.post.post, true);
    // The same for the material, with its own test of what counts as a path; MaterialFromArgument
    // refuses what is neither.
    if (arguments.material && !IsMaterialPath(*arguments.material) && IsMachineName(*arguments.material))
        arguments.material = MaterialProfilePath(MaterialsFolderFor(localSettingsPath), *arguments.material);
    return job;
}

// The file's name without its folder and its extension: /x/press.ini gives press.
std::string StemOf(const std::string& path) { return Utf8Of(PathFromUtf8(path).stem()); }

// The run saved as a job: the settings it read, with every option of the command line in the key
// it stands for, the conditions as checked, the picture, and copies of the profiles and fragments.
void SaveJob(const std::string& target, const Arguments& arguments, const std::optional<Job>& opened,
             const JobConditions& conditions, const std::string& settingsPath, const std::string& fragmentFolder,
             const PanelOptions& panels, const Raster& picture, const std::string& picturePath) {
    if (LowerCaseExtension(target) != JobExtension) throw UsageError(Message::Tr("the job file must end in .ombrelo: %1", {target}));
    // Tested before anything is gathered. Both are files the user would lose: the picture is only
    // read by this run, and the output would be written over the job right after it.
    if (SameFile(target, picturePath) || (arguments.output && SameFile(target, *arguments.output)))
        throw UsageError(Message::Tr("the job file would replace the picture or the output: %1", {target}));
    // Only saving over that very job is refused. Under another name a newer job may be saved, as
    // the original then remains.
    if (opened && opened->Newer() && arguments.jobPath && SameFile(target, *arguments.jobPath))
        throw UsageError(Message::Tr("a job of a newer version is not written over: %1", {target}));
    Job job;
    // Starting from the opened job carries over what is not replaced below. Its warnings are
    // dropped next, since they were printed when it was opened and belong to that file.
    if (opened) job = *opened;
    job.schema = JobSchema;
    job.warnings.clear();
    job.conditions = conditions;
    // An opened job that carries its picture keeps carrying it, also without --embed-picture. The
    // file at picturePath is then a scratch copy that disappears after the run, so describing it
    // by path would leave a job that finds no picture. The hash is taken from the bytes
    // themselves.
    if (opened && opened->picture.embedded && !arguments.embedPicture) {
        job.picture.sha256 = Sha256Hex(*opened->picture.embedded);
    } else {
        job.picture = DescribePicture(picturePath, target, picture.Width(), picture.Height(), arguments.embedPicture);
    }
    if (opened) job.picture.given = opened->picture.given;

    // The settings as read, in a copy that takes the command line's values.
    ScratchFolder scratch;
    const std::string copyPath = Utf8Of(PathFromUtf8(scratch.Path()) / std::string(JobSettingsName));
    // The settings' bytes, or nothing when there is no regular file at that path or it cannot be
    // opened. The job's settings then start empty and hold just what is written below.
    if (const auto bytes = [&]() -> std::optional<std::string> {
            std::error_code ignored;
            if (!std::filesystem::is_regular_file(PathFromUtf8(settingsPath), ignored)) return std::nullopt;
            OpenedFile file = OpenForReading(settingsPath);
            if (file.error != 0) return std::nullopt;
            return ReadWhole(file.file.Get(), settingsPath, file.size);
        }())
        WriteFileReplacing(copyPath, *bytes);
    // Opened after the bytes were put in place, so it starts with the user's keys. All changes
    // below go to this copy; the settings file of the run is not written.
    ProfileFile copy(copyPath);
    // Writes a key only when its option was given, so a key that the settings already have stays
    // as it is otherwise. A text that does not convert is reported under the key's name.
    auto option = [&](std::string_view key, const std::optional<std::string>& value) {
        if (value) copy.WriteString(OptionSection, key, ToCodePage(key, *value));
    };
    if (arguments.delimiter) copy.WriteString("DATA", "Delimiter", ToCodePage("--delimiter", *arguments.delimiter));
    option(OrderKey, arguments.order);
    option(DieOrderKey, arguments.dieOrder);
    for (const auto& [number, text] : arguments.numbers) copy.WriteString(OptionSection, number->key, text);
    if (arguments.adjustments.invert) copy.WriteString(OptionSection, "Invert", "1");
    // A bare --diffusion is written as "1" and one with a method as the method's name; the
    // [OPTION] key takes both forms.
    if (arguments.adjustments.diffusion) copy.WriteString(OptionSection, "Diffusion", arguments.adjustments.method.value_or("1"));
    option("Brightness", arguments.adjustments.brightness);
    option("Contrast", arguments.adjustments.contrast);
    option("Gamma", arguments.adjustments.gamma);
    option("Sampling", arguments.adjustments.sampling);
    option("Tone", arguments.adjustments.tone);
    option(FitKey, arguments.adjustments.fit);
    if (const std::optional<std::string>& crop = arguments.adjustments.crop) {
        // Checked already: two numbers about one comma, kept as they were typed.
        const auto stripped = [](std::string text) {
            while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(0, 1);
            while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
            return text;
        };
        const std::size_t comma = crop->find(',');
        // Spaces about the comma are dropped: "50, 25" is written as CropX 50 and CropY 25.
        // Percentages go into the file, not the fractions FitFor makes of them.
        copy.WriteString(OptionSection, CropXKey, stripped(crop->substr(0, comma)));
        copy.WriteString(OptionSection, CropYKey, stripped(crop->substr(comma + 1)));
    }
    option(DxfHolesKey, arguments.drawing.dxfHoles);
    option(CutKey, arguments.drawing.cut);
    for (const auto& [number, text] : arguments.drawing.numbers) copy.WriteString(OptionSection, number->key, text);
    option(ThicknessKey, arguments.post.thickness);
    option(MaterialKey, arguments.post.material);
    option(ProgramKey, arguments.post.program);
    option(PanelsKey, arguments.panels.panels);
    option("Joint", arguments.panels.joint);
    option(FixingKey, arguments.panels.fixing);
    option("FixingInset", arguments.panels.fixingInset);
    option("FixingSpacing", arguments.panels.fixingSpacing);
    option("FixingClear", arguments.panels.fixingClear);
    option("KeepOutClear", arguments.panels.keepOutClear);
    // The zones are written out as they ended up in `panels`, those read from drawings included.
    // The job thus holds the shapes themselves and does not need the DXF file again.
    if (!arguments.panels.keepOuts.empty() || !arguments.panels.keepOutDxfs.empty()) {
        std::vector<std::string> lines;
        for (const KeepOutZone& zone : panels.keepOuts) lines.push_back(KeepOutZoneText(zone));
        WriteKeepOutLines(copy, lines);
    }
    // A machine or post given by its path travels as a profile of that name.
    std::optional<JobFile> machineFile, postFile, materialFile;
    if (arguments.material) {
        const bool path = IsMaterialPath(*arguments.material);
        const std::string file = path ? *arguments.material : MaterialProfilePath(MaterialsFolderFor(settingsPath), *arguments.material);
        // A path is reduced to the file's bare name: /x/steel.ini becomes "steel", and the copy is
        // placed in the job's materials folder under that name. The settings key below names it
        // the same way, which is how a later run finds the copy.
        const std::string name = path ? StemOf(file) : *arguments.material;
        // Asked again here because a path was not held to the rule for names before, and its stem
        // now becomes one.
        if (!IsMachineName(name))
            throw UsageError(Message::Tr("%1 needs the name of a profile in the materials folder or a profile's path: %2",
                                         {MaterialProfileOption, *arguments.material}));
        copy.WriteString(OptionSection, MaterialProfileKey, name);
        OpenedFile opened = OpenForReading(file);
        // Only a regular file is read into the job. Otherwise the key alone is written.
        if (opened.error == 0 && opened.kind == FileKind::Regular)
            materialFile = JobFile{std::string(MaterialsFolderName) + "/" + name + std::string(MaterialProfileExtension),
                                   ReadWhole(opened.file.Get(), file, opened.size)};
    }
    if (arguments.machine) {
        // The same test for a path as in MachineFromArgument. The two must agree, or the job would
        // carry another profile than the one the run used.
        const bool path = arguments.machine->find('/') != std::string::npos || LowerCaseExtension(*arguments.machine) == MachineProfileExtension;
        const std::string file = path ? *arguments.machine : MachineProfilePath(MachinesFolderFor(settingsPath), *arguments.machine);
        const std::string name = path ? StemOf(file) : *arguments.machine;
        if (!IsMachineName(name)) throw UsageError(Message::Tr("%1 needs the name of a profile in the machines folder or a profile's path: %2", {MachineOption, *arguments.machine}));
        copy.WriteString(OptionSection, MachineKey, name);
        OpenedFile opened = OpenForReading(file);
        if (opened.error == 0 && opened.kind == FileKind::Regular)
            machineFile = JobFile{std::string(MachinesFolderName) + "/" + name + std::string(MachineProfileExtension), ReadWhole(opened.file.Get(), file, opened.size)};
    }
    if (arguments.post.post) {
        const std::string file = PostPath(FolderOf(settingsPath), *arguments.post.post, true);
        const std::string name = StemOf(file);
        // The post may have been given by any path, but inside the job it is looked up by name, so
        // its stem must be a valid one.
        if (!IsPostName(name)) throw UsageError(Message::Tr("the post's file name is no post name: %1", {file}));
        copy.WriteString(OptionSection, PostKey, name);
        OpenedFile opened = OpenForReading(file);
        if (opened.error == 0 && opened.kind == FileKind::Regular)
            postFile = JobFile{std::string(PostFolderName) + "/" + name + std::string(PostFileExtension), ReadWhole(opened.file.Get(), file, opened.size)};
    }
    // The profiles beside the settings read; then those given on the line in their place.
    TakeSettings(job, copy, FolderOf(settingsPath), fragmentFolder);
    // This has to follow TakeSettings, which may have put a profile at the same place. That one is
    // removed before the given one is added, so each place is held once.
    for (const std::optional<JobFile>& given : {machineFile, postFile, materialFile}) {
        if (!given) continue;
        job.files.erase(std::remove_if(job.files.begin(), job.files.end(), [&](const JobFile& f) { return f.place == given->place; }),
                        job.files.end());
        job.files.push_back(*given);
    }
    // The last step, so each refusal above leaves a job already at `target` as it was.
    WriteJobFile(target, job);
}

// Goes through the run in stages whose order matters. First the arguments are checked and a job is
// opened; then settings, arguments and picture are merged into conditions and sheet options, with
// faults as UsageError; then a job is saved, the tuner may replace the conditions, and the grid or
// the façade is built. Refusals come before the first output is written. A façade of panels ends
// in a branch of its own; a single sheet goes on to the end.
int Run(const std::string& executablePath, CommandLine& line, Arguments& arguments, std::ostream& out,
        std::ostream& err) {
    // False means that --help or --version was asked for, and one of the two blocks below answers
    // it. Nothing else in `arguments` may be used in that case.
    const bool work = DeliverArguments(line, arguments);
    if (!work && arguments.help) {
        out << FullUsage();
        return 0;
    }
    if (!work) {
        out << VersionText("ombrelo-batch");
        return 0;
    }
    // Empty at this point means an extension that is not one of the usual ones. It cannot be
    // judged yet, because the post that might own it is read from the settings further down.
    const std::optional<OutputKind> known = arguments.output ? OutputKindOf(*arguments.output) : OutputKind::ReportOnly;
    // Any other extension is punch data only where it is the chosen post's.
    const OutputKind kind = known.value_or(OutputKind::PunchData);
    CheckPreview(arguments.preview, arguments.output);
    if (arguments.preview.viewDistance) {
        // The distance has two uses, a picture and figures in the report, and either is enough to
        // give it a meaning.
        if (!arguments.preview.file && !arguments.report) throw UsageError(Message::Tr("--view-distance needs --preview FILE.png or --report"));
        arguments.preview.distance = NumberOption("--view-distance", *arguments.preview.viewDistance, 0.1, 1000.0);
    }
    if (arguments.preview.dayAndNight && !(arguments.preview.viewDistance && arguments.preview.file))
        throw UsageError(Message::Tr("--day-and-night needs --view-distance and --preview FILE.png"));
    // Stays 0 without --tune and is then not read.
    double tuneDistance = 0.0;
    if (arguments.tune.distance && arguments.saveJob)
        throw UsageError(Message::Tr("--save-job does not keep what --tune chose: leave out one of them"));
    if (arguments.tune.distance) {
        tuneDistance = NumberOption("--tune", *arguments.tune.distance, 0.1, 1000.0);
        // The table and the report go to the same stream, and a table in front of it would make
        // the JSON unreadable to a program.
        if (arguments.report == ReportFormat::Json)
            throw UsageError(Message::Tr("--tune prints its table as text: leave out --report json or --tune"));
    } else if (arguments.tune.pitch || arguments.tune.layouts || arguments.tune.maxOpenArea || arguments.tune.maxSeconds) {
        throw UsageError(Message::Tr("--tune-pitch, --tune-layouts, --max-open-area and --max-seconds need --tune"));
    }
    // Empty without -o. The code that opens or compares this path is reached only for a kind other
    // than ReportOnly.
    const std::string output = arguments.output.value_or("");
    const std::filesystem::path folder = ExecutableFolder(executablePath);
    // Installed, the settings and fragments live in the user's settings folder, not in PREFIX/bin.
    std::optional<InstalledPlaces> installed;
    // Asked only when at least one of the two places is needed; with both given, where the program
    // is installed does not matter.
    if (!arguments.settings || !arguments.fragments)
        installed = InstalledPlacesFor(executablePath, ProcessEnvironment());
    const std::string localSettingsPath =
        arguments.settings.value_or(installed ? installed->settingsFile : Utf8Of(folder / "ombrelo.ini"));
    std::filesystem::path fragmentFolder = arguments.fragments ? PathFromUtf8(*arguments.fragments)
                                           : installed ? PathFromUtf8(installed->configFolder)
                                                       : folder;
    // Samples are put only into the user's own settings folder. A folder named with --fragments is
    // used as it is found.
    if (installed && !arguments.fragments) ProvideSampleFragments(*installed);
    // From here there are two settings paths. This one is what the run reads and moves into the
    // job's folder below; localSettingsPath stays the user's own and is what names typed on the
    // command line refer to.
    std::string settingsPath = localSettingsPath;
    // A job is laid out as a settings folder of its own, which the run then reads as it would
    // read the local one.
    std::optional<Job> job;
    // Holds the job's settings, profiles, fragments and perhaps its picture. It is declared at
    // this level because those files are read all through the run, not just inside the block that
    // makes it.
    std::optional<ScratchFolder> jobFolder;
    PictureCheck pictureCheck;
    if (LowerCaseExtension(*arguments.picture) == JobExtension) {
        jobFolder.emplace();
        // Must be noted before OpenJob, which puts the job's picture in the place of this path.
        arguments.jobPath = arguments.picture;
        job = OpenJob(*arguments.picture, arguments, localSettingsPath, Utf8Of(fragmentFolder), jobFolder->Path(), err,
                      pictureCheck);
        settingsPath = Utf8Of(PathFromUtf8(jobFolder->Path()) / std::string(JobSettingsName));
        // One fragment in the job is enough to take both from its folder. Mixing the job's start
        // with a local stop could frame a program with two halves that do not belong together.
        if (!arguments.fragments && (job->File("start.nct") || job->File("stop.nct"))) fragmentFolder = PathFromUtf8(jobFolder->Path());
    }
    const std::string startPath = Utf8Of(fragmentFolder / "start.nct");
    const std::string stopPath = Utf8Of(fragmentFolder / "stop.nct");
    // The fragment would come back inside the next output, set-up code and all.
    if (kind == OutputKind::PunchData && (SameFile(output, startPath) || SameFile(output, stopPath)))
        throw UsageError(Message::Tr("the output file would replace a fragment file: %1", {output}));

    // Opened after a job was laid out, so that it reads the job's settings when there is one.
    const ProfileFile ini(settingsPath);
    std::vector<std::string> settingWarnings;
    const PostOptions postOptions = PostOptionsFrom(ini, arguments.post, settingWarnings);
    std::optional<PostTemplate> post;
    // Punch data is written through the post; a cutting program takes the lines of its [cut].
    if (kind == OutputKind::PunchData || kind == OutputKind::Gcode) post = ChosenPost(settingsPath, arguments.post.post, postOptions);
    // LowerCaseExtension expects a file name, so an "x" is put before the post's extension: ".TAP"
    // becomes "x.TAP" and gives ".tap", which is then compared with that of the output.
    if (!known && (!post || LowerCaseExtension(output) != LowerCaseExtension("x" + post->settings.extension))) {
        // The text names the classic two, as it always has; the help names the others.
        if (post && LowerCaseExtension("x" + post->settings.extension) != ".nct")
            throw UsageError(Message::Tr("the output file must end in .nct, %1 or .dxf: %2", {post->settings.extension, output}));
        throw UsageError(Message::Tr("the output file must end in .nct or .dxf: %1", {output}));
    }
    const AnalysisOptions analysis = AnalysisFrom(ini, arguments, settingWarnings);
    std::vector<DieEntry> dies = DiesFromArguments(arguments.dies, err);
    // Dies on the command line replace the whole list of the settings. The default entry steps in
    // only when that list is empty too, so there is at least one die from here on.
    if (arguments.dies.empty()) {
        dies = LoadDieList(ini);
        if (dies.empty()) dies.emplace_back(DefaultDieEntry);
    }
    PictureAdjustments adjustments = AdjustmentsFor(arguments.adjustments, ini, dies, settingWarnings);
    const PanelOptions panels = PanelOptionsFrom(ReadPanelOptions(ini, settingWarnings), arguments.panels, settingWarnings);
    const FigureOptions figures = FiguresFrom(ini, arguments, postOptions.thickness, settingWarnings);
    PanelFigureRequest figureRequest = FigureRequestOf(figures, arguments, postOptions.thickness);
    const unsigned jobs = JobsFrom(arguments.panels);
    DrawingOptions drawing = DrawingFrom(ini, arguments.drawing, settingWarnings);
    // The cutting program follows the same orders as the punch program, which is why the analysis
    // has to be read first.
    drawing.cut.order = analysis.order;
    drawing.cut.dieOrder = analysis.dieOrder;
    // The cutting program, or the time of one in the report.
    const bool cutting = kind == OutputKind::Gcode || (kind == OutputKind::ReportOnly && arguments.drawing.cut);
    if (arguments.drawing.cut && !cutting)
        throw UsageError(Message::Tr("--cut needs an output ending in .gcode or .ngc, or none: %1", {output}));
    std::string pitch = ini.ReadString("DATA", "Pitch", "10.0");
    // ReadString gives its default only for a missing key. One that is there but empty comes back
    // empty, and takes the same default here.
    if (pitch.empty()) pitch = "10.0";
    if (arguments.pitch) pitch = ToCodePage("--pitch", *arguments.pitch);
    // Unlike the pitch, an empty delimiter is kept: only a missing key brings in the default.
    std::string delimiter = ini.ReadString("DATA", "Delimiter", DefaultDelimiter);
    if (arguments.delimiter) delimiter = ToCodePage("--delimiter", *arguments.delimiter);
    std::optional<std::string> width;
    if (arguments.width) width = ToCodePage("--width", *arguments.width);
    std::optional<std::string> height;
    if (arguments.height) height = ToCodePage("--height", *arguments.height);

    const Raster picture = ReadPictureFile(*arguments.picture);
    // Width over height: a picture of 800 by 600 gives 1.333, and --width 400 alone then couples
    // to a height of 300.
    const double aspectRatio = static_cast<double>(picture.Width()) / static_cast<double>(picture.Height());

    // The dialog opens with the picture's size and couples the other field to the one typed.
    ConditionFields fields{width.value_or(WholeWithOneDecimal(picture.Width())),
                           height.value_or(WholeWithOneDecimal(picture.Height())), ToCodePage("--centre-x", arguments.centerX),
                           ToCodePage("--centre-y", arguments.centerY), pitch};
    // Both are read before coupling and describe the fields as first filled: the typed text for
    // one side and the picture's size in pixels for the other.
    const double w = FieldValue(fields.width);
    const double h = FieldValue(fields.height);
    // With both given nothing is coupled and the proportions are the user's; with neither, the
    // picture's own size in pixels stands as the sheet's.
    if (width && !height) {
        const auto v = CoupledValue(ChangedField::Width, w, h, aspectRatio);
        if (!v) throw UsageError(Message::Tr("the height that the width %1 gives is out of range", {*arguments.width}));
        fields.height = WholeWithOneDecimal(*v);
    } else if (height && !width) {
        const auto v = CoupledValue(ChangedField::Height, w, h, aspectRatio);
        if (!v) throw UsageError(Message::Tr("the width that the height %1 gives is out of range", {*arguments.height}));
        fields.width = WholeWithOneDecimal(*v);
    }

    OkCheck check;
    // Has to come before the three values are read, as it may write into the fields. What it
    // filled is handed on to the check.
    check.filledFields = FillEmptyFields(fields, aspectRatio);
    check.width = FieldValue(fields.width);
    check.height = FieldValue(fields.height);
    check.pitch = FieldValue(fields.pitch);
    check.dieCount = dies.size();
    if (const auto message = CheckConditions(check)) throw UsageError(std::string(*message));
    // The dialog's checks let a pitch of 0 or below through (a text that is no number reads as 0);
    // no grid can be laid out at it, so it is refused before anything is written.
    if (!(check.pitch > 0.0) || !std::isfinite(check.pitch)) {
        // The message names the source of the bad pitch, the option or the settings file, so that
        // the user knows where to correct it.
        if (arguments.pitch) throw UsageError(Message::Tr("--pitch must be above 0: %1", {*arguments.pitch}));
        throw UsageError(Message::Tr("%1: the pitch (Pitch in [DATA]) must be above 0: %2", {settingsPath, Cp932ToUtf8(pitch)}));
    }

    // The checked fields, still as texts, go the way the dialog's values go. The outputs use the
    // `conditions` made from them, while a saved job keeps the texts.
    DialogValues values;
    values.width = fields.width;
    values.height = fields.height;
    values.centerX = fields.centerX;
    values.centerY = fields.centerY;
    values.pitch = fields.pitch;
    values.honeycomb = arguments.honeycomb;
    values.dies = dies;
    PunchConditions conditions;
    GetPunchConditions(values, conditions);

    SheetOptions sheet;
    sheet.analysis = analysis;
    sheet.adjustments = adjustments;
    sheet.fit = FitFor(arguments.adjustments, ini, settingWarnings);
    sheet.panels = panels;
    // A machine named on the command line that cannot be read ends the run, and the chosen one of
    // the settings is then not tried in its place.
    sheet.machine = arguments.machine ? MachineFromArgument(*arguments.machine, settingsPath, analysis.maxHits, settingWarnings)
                                      : ReadChosenMachine(ini, analysis.maxHits, settingWarnings);
    sheet.material = arguments.material ? MaterialFromArgument(*arguments.material, settingsPath, settingWarnings)
                                        : ReadChosenMaterial(ini, settingWarnings);
    sheet.thickness = postOptions.thickness;
    sheet.strict = arguments.strict || ReadOptionFlag(ini, StrictKey, false, settingWarnings);
    sheet.allowPartial = arguments.allowPartial || ReadOptionFlag(ini, AllowPartialKey, false, settingWarnings);
    // Punch data that cannot write a reposition leaves the holes under the clamps out, and says so.
    sheet.clampZone = kind != OutputKind::PunchData || (post && post->Has(PostSection::Reposition));
    // Only a typed thickness is handed to the part. One from the settings' Thickness is left out,
    // so that the part's own settings are not overruled by it.
    const std::optional<double> thickness =
        arguments.post.thickness ? std::optional<double>(postOptions.thickness) : std::nullopt;
    sheet.part = PartOptionsFrom(ReadPartOptions(ini, settingWarnings), arguments.part, thickness);
    // The weight: the material profile's density with the sheet's thickness.
    if (sheet.material.material && sheet.material.material->Density > 0.0) figureRequest.density = sheet.material.material->Density;

    // Printed once here, after the last settings were read. The list is kept, because the reports
    // repeat it.
    for (const std::string& warning : settingWarnings) err << Line(Cp932ToUtf8(warning));

    if (sheet.part) {
        // The flat pattern, and the sheet the blank's size, before any work: a part that cannot be
        // folded is a fault of the conditions.
        try {
            // Changes both of its arguments: the conditions take the size of the flat blank, and
            // the sheet gets its pattern. Everything that looks at width, height or pattern must
            // therefore come later.
            ResolvePart(conditions, sheet);
        } catch (const PartRefusal& e) {
            throw UsageError(e.what());
        }
        for (const std::string& warning : sheet.warnings) err << Line(Cp932ToUtf8(warning));
        if (kind == OutputKind::PunchData && post && !post->Uses(Placeholder::Header) && !post->Uses(Placeholder::Note))
            err << Line(Message::Tr("the post %1 writes neither {header} nor {note}: its program does not say that the part's outline is "
                                    "left to the contour tools",
                                    {post->name}));
        // The choice is overruled, also when --dxf-holes levels was typed. It must happen before
        // the output format is worked out below, which depends on it.
        drawing.dxfHoles = DxfHoles::Dies;  // the levels' drawing has no place for the part
        drawing.cut.tabs = sheet.part->tabs;
        drawing.cut.tabWidth = sheet.part->tabWidth;
    }
    if (!panels.fixing.empty()) {
        // Checked on one panel's size before any work, as a fault of the conditions.
        try {
            // The results of these calls are thrown away; they are made for the exception they
            // throw when the holes do not fit. Panels with patterns of their own are each tried,
            // since one of them may be too small while the others are not.
            if (!sheet.panelPatterns.empty()) {
                for (const auto& pattern : sheet.panelPatterns)
                    LayOutPartFixing(panels.fixing, *pattern, sheet.part->spec, panels.fixingInset, panels.fixingSpacing);
            } else if (sheet.pattern)
                LayOutPartFixing(panels.fixing, *sheet.pattern, sheet.part->spec, panels.fixingInset, panels.fixingSpacing);
            else
                LayOutFixingHoles(panels.fixing, conditions.Width, conditions.Height, panels.fixingInset, panels.fixingSpacing);
        } catch (const Error& e) {
            // The same fault found later, while the grid is built, would be an Error and end with
            // ExitFailure.
            throw UsageError(e.what());
        }
    }
    // The job is saved once the run's values have all been checked, before the outputs are made.
    if (arguments.saveJob) {
        // The job is about to record this picture, so its bytes must be known to be the right ones
        // first.
        pictureCheck.Confirm();
        JobConditions saved{fields.width, fields.height, fields.centerX, fields.centerY, fields.pitch, arguments.honeycomb, dies};
        SaveJob(*arguments.saveJob, arguments, job, saved, settingsPath, Utf8Of(fragmentFolder), panels, picture,
                arguments.picture ? *arguments.picture : std::string());
        if (kind == OutputKind::ReportOnly && !arguments.report && !arguments.preview.file && !arguments.output) return 0;
    }
    if (kind != OutputKind::ReportOnly) {
        // The kind alone does not tell what can be written: punch data and G-code each have a form
        // with and without a post, and a drawing may show levels or dies. UnsupportedFor is asked
        // about the exact form.
        const OutputFormat format = kind == OutputKind::PunchData ? (post ? OutputFormat::Post : OutputFormat::PunchData)
                                    : kind == OutputKind::Svg     ? OutputFormat::Svg
                                    : kind == OutputKind::Gcode   ? (post ? OutputFormat::PostGcode : OutputFormat::Gcode)
                                    : drawing.dxfHoles == DxfHoles::Dies ? OutputFormat::DiesDxf
                                                                         : OutputFormat::LevelsDxf;
        if (const auto refusal = UnsupportedFor(sheet, format)) throw UsageError(*refusal);
    }

    // Points into `sheet`, or is null when there is no press. `sheet.machine` must not be replaced
    // after this line.
    const Machine* machine = sheet.machine.machine ? &*sheet.machine.machine : nullptr;
    // The punch data and the classic DXF are for the press, which leaves its clamps' dead zones
    // without holes; the G-code, the SVG and the dies' DXF are for a cutter or a drawing.
    const bool forCutter = machine && (kind == OutputKind::Svg || kind == OutputKind::Gcode ||
                                       (kind == OutputKind::Drawing && drawing.dxfHoles == DxfHoles::Dies));
    // Used by the classic program only. A program through a post gets the same orders, delimiter
    // and machine from PostValuesOf, so a new setting usually has to be added in both places.
    PunchDataOptions punchOptions;
    punchOptions.delimiter = delimiter;
    punchOptions.decimalSeparator = ".";
    punchOptions.order = analysis.order;
    punchOptions.dieOrder = analysis.dieOrder;
    punchOptions.orderBudget = analysis.orderBudget;
    punchOptions.machine = machine;
    // A part's outline is the shop's to cut: the punch data only perforates, and says so.
    DrawingPlace partPlace;
    partPlace.part = sheet.pattern;
    if (sheet.pattern) punchOptions.note = PartPunchNote(*sheet.pattern);
    // Part of the picture falling off the sheet (or the façade) is punched nowhere: said, once the
    // arguments have all been taken, unless a fit was chosen.
    if (const auto overhang = PictureOverhangWarning(picture.Width(), picture.Height(), conditions, sheet))
        err << Line(*overhang);
    if (arguments.tune.distance) {
        // Made here and not with the other arguments because the default range needs the pitch.
        TuneRules rules = TuneRulesFrom(arguments.tune, conditions.Pitch);
        // The candidates map dies to gray levels by what they open, which cannot be worked out for
        // a die without a known size.
        if (const auto k = FirstDieWithoutSize(conditions.Dies))
            throw UsageError(Message::Tr("--tune needs the size of every die: die %1 (%2) names no known shape and size",
                                         {std::to_string(*k + 1), Cp932ToUtf8(DieDescription(conditions.Dies[*k]))}));
        // A material's rules, in multiples of the sheet's thickness, as strict as the analysis's.
        AnalysisOptions tuneAnalysis = analysis;
        // Tightens the copy of the analysis and the rules; the original is left as it was for the
        // report. It answers false when the material's limits are multiples of a thickness that is
        // not known.
        if (!AddMaterialTuneRules(sheet, tuneAnalysis, rules))
            throw UsageError(Message::Tr("--tune keeps to the material's rules, which need the sheet's thickness (--thickness MM)"));
        // Each candidate's grid as the outputs would make it; a façade's as one picture.
        const TuneResult tuned = TuneSheet(picture, conditions, sheet, tuneAnalysis, tuneDistance, rules, jobs);
        WriteTuneTable(out, tuned, tuneDistance);
        if (!tuned.best) throw Error(Message::Tr("No candidate keeps to the rules: nothing is written."));
        const TuneCandidate& best = tuned.candidates[*tuned.best];
        // From here on the run is that of the best candidate. `adjustments` is a second copy,
        // which the views and reports read, so it has to be set along with the sheet's.
        conditions = CandidateConditions(conditions, best);
        sheet.adjustments = CandidateAdjustments(sheet.adjustments, best);
        adjustments = sheet.adjustments;
    }
    if (panels.Panels()) {
        // A post frames the cutting programs of a façade's panels, not yet: only their punch data.
        if (post && kind != OutputKind::PunchData)
            throw UsageError(Message::Tr("a post does not frame the cutting programs of a facade's panels yet: leave out the post or the panels"));
        // Builds every panel's grid in memory, on `jobs` threads. No file has been written so far
        // apart from a job that was asked for.
        Facade facade = BuildFacade(picture, conditions, sheet, jobs);
        pictureCheck.Confirm();
        // A cutter's outputs are the panels with every hole: no press grips them.
        const std::optional<Facade> unclamped =
            forCutter ? std::optional<Facade>(BuildFacade(picture, conditions, WithoutPress(sheet), jobs)) : std::nullopt;
        // Counted over the panels that will be written: those without the press's limits when the
        // output is for a cutter.
        LeftOut leftOut;
        for (const PanelSheet& panel : unclamped ? unclamped->panels : facade.panels) leftOut += panel.leftOut;
        for (const std::string& line : LeftOutMessages(leftOut)) err << Line(line);
        // A report alone is never refused for what is left out; it is the means to see it. A
        // preview counts as an output.
        if (kind != OutputKind::ReportOnly || arguments.preview.file) {
            for (const PanelSheet& panel : facade.panels) {
                if (unclamped) break;  // a cutter's outputs know no clamps
                if (const auto refusal = GripRefusal(sheet, panel.zones, panel.conditions.Width)) throw Error(panel.place.Id() + ": " + *refusal);
            }
            if (const auto refusal = LeftOutRefusal(leftOut, unclamped ? WithoutPress(sheet) : sheet)) throw Error(*refusal);
        }
        if (machine && !forCutter) {
            for (const PanelSheet& panel : facade.panels) {
                for (const std::string& message : LostFixingMessages(panel.grid.fixings, *machine))
                    err << Line(panel.place.Id() + ": " + Cp932ToUtf8(message));
                for (const std::string& message :
                     ClampOverHolesMessages(ClampsOverPunchedHoles(panel.grid, panel.conditions, *machine, panel.zones)))
                    err << Line(panel.place.Id() + ": " + Cp932ToUtf8(message));
            }
        }
        // The classic program has no way to write a reposition, so a panel that needs one stops
        // the run before any panel's file is made.
        if (kind == OutputKind::PunchData && machine && !post) {
            for (const PanelSheet& panel : facade.panels) RefuseRepositions(panel.zones, *machine);
        }
        // The layout names the picture as the job had it, since the path in use may lie in the
        // scratch folder.
        const LayoutPicture named{job && !job->picture.given.empty() ? job->picture.given : *arguments.picture, picture.Width(),
                                  picture.Height()};
        if (kind == OutputKind::PunchData && post) {
            // Each panel's program through the post, its repositions with it.
            PostValues values = PostValuesOf(postOptions, analysis, delimiter, machine, startPath, stopPath, sheet);
            std::vector<PostProgramFacts> facts;
            WritePanelPostFiles(output, facade.panels, *post, values, machine,
                                {{PartFilePath(output, "layout", ".json"), FacadeLayoutJson(facade, named)},
                                 {PartFilePath(output, "layout", ".csv"), FacadeLayoutCsv(facade)}},
                                &facts);
            // What the post did to a panel's program is told, and said in that panel's report.
            for (std::size_t i = 0; i < facts.size() && i < facade.panels.size(); ++i) {
                PanelSheet& panel = facade.panels[i];
                // The facts come back in the order of the panels, so facts[i] belongs to
                // panels[i]. The note goes to the user at once, and the warning below into the
                // panel's report, which is written later.
                if (const std::string note = PostProgramNote(*post, facts[i]); !note.empty()) err << Line(panel.place.Id() + ": " + note);
                if (std::optional<SheetWarning> warning = PostProgramWarning(*post, facts[i])) panel.report.warnings.push_back(std::move(*warning));
            }
        } else if (kind != OutputKind::ReportOnly) {
            // Each panel is a sheet of its own to the writer the output's extension chooses.
            OutputWriter writer;
            if (kind == OutputKind::PunchData) {
                std::string start;
                ReadFragmentFile(start, startPath);
                writer = PunchFileWriter(std::move(start), punchOptions, stopPath);
            } else if (kind == OutputKind::Svg) {
                writer = SvgFileWriter();
            } else if (kind == OutputKind::Gcode) {
                writer = GcodeFileWriter(drawing.cut);
            } else {
                writer = drawing.dxfHoles == DxfHoles::Dies ? DiesDrawingFileWriter() : DrawingFileWriter();
            }
            // The layout files are passed in as finished texts and written with the panels, so
            // they belong to the same set of outputs.
            WritePanelFiles(output, writer, unclamped ? unclamped->panels : facade.panels,
                            {{PartFilePath(output, "layout", ".json"), FacadeLayoutJson(facade, named)},
                             {PartFilePath(output, "layout", ".csv"), FacadeLayoutCsv(facade)}},
                            jobs);
        }
        if (cutting) {
            // A die left out of the cutting is named where a panel's file leaves it out.
            for (const CutRefusal& refusal : CutRefusals(facade.lattice.dies, conditions, drawing.cut)) {
                // Levels count from 1 and `counts` from 0, hence the minus one. A die too small to
                // cut is not mentioned when no panel has a hole of it.
                const bool used = std::any_of(facade.panels.begin(), facade.panels.end(), [&](const PanelSheet& panel) {
                    return panel.grid.counts[refusal.level - 1] > 0;
                });
                if (used) err << Line(Cp932ToUtf8(refusal.message));
            }
            // Only the first panel's fixing holes are asked about; the test keeps front() away
            // from an empty list.
            if (!facade.panels.empty()) {
                if (const auto fixing = FixingCutRefusal(facade.panels.front().grid.fixings, drawing.cut))
                    err << Line(Cp932ToUtf8(fixing->message));
            }
        }
        // From a distance the façade is seen whole, as its panels will be punched.
        std::optional<HoleGrid> whole;
        // Made only for the view from a distance. The uses below that open it all depend on the
        // same option.
        if (arguments.preview.viewDistance) whole = PunchedFacade(facade);
        if (arguments.preview.file && arguments.preview.viewDistance) {
            std::vector<Lighting> lightings{arguments.preview.backlit ? Lighting::Backlit : Lighting::Front};
            // Both lightings side by side take the place of --backlit, which would choose only one
            // of them.
            if (arguments.preview.dayAndNight) lightings = {Lighting::Front, Lighting::Backlit};
            WriteViewPicture(*arguments.preview.file, *whole, facade.conditions, picture, adjustments, arguments.preview.distance,
                             arguments.preview.width, arguments.preview.height, lightings);
        } else if (arguments.preview.file) {
            PreviewExtras extras{panels.keepOuts, facade.layout, PanelPlaces(facade.layout), nullptr, FacadePartsDrawn(facade)};
            WritePreviewPicture(*arguments.preview.file, PunchedFacade(facade), facade.conditions, 0.0, arguments.preview.width,
                                arguments.preview.height, arguments.preview.backlit, nullptr, ZonePlan{}, extras);
        }
        if (arguments.report) {
            // Has to happen before the panels' reports are written, because it fills in the
            // figures they print.
            for (PanelSheet& panel : facade.panels) AddPanelFigures(panel.report, panel.grid, panel.conditions, figureRequest);
        }
        if (arguments.figures.openMap || arguments.figures.acousticPlot)
            WriteFigurePictures(arguments.figures, PunchedFacade(facade), facade.conditions, figureRequest);
        if (arguments.report) {
            std::optional<ViewFigures> view;
            if (whole) view = ViewOfSheet(*whole, facade.conditions, picture, adjustments, arguments.preview.distance);
            WritePanelReports(out, facade, adjustments, settingWarnings, *arguments.report, view ? &*view : nullptr);
        }
        return 0;
    }
    // One grid, with the picture adjusted, the margin kept and the press's zones planned, serves
    // the output and the report.
    ZonePlan zones;
    LeftOut leftOut;
    // For a cutter this grid is not the one that is written, so it is given no LeftOut to fill;
    // the build without the press fills it instead. The counts are thus taken once and describe
    // the holes of the real output.
    const HoleGrid grid = BuildSheetGrid(picture, conditions, sheet, zones, forCutter ? nullptr : &leftOut);
    // The last moment for it: the files of a single sheet are written below, and the hash has had
    // the time of the build to finish.
    pictureCheck.Confirm();
    // A cutter's outputs have every hole, the press's dead zones drawn at most (WithoutPress).
    ZonePlan wholeSheet;
    const std::optional<HoleGrid> unclamped =
        forCutter ? std::optional<HoleGrid>(BuildSheetGrid(picture, conditions, WithoutPress(sheet), wholeSheet, &leftOut))
                  : std::nullopt;
    // Use cutGrid for outputs that go to a cutter and grid for those of the press. Without a
    // cutter's output under a press both are the same grid.
    const HoleGrid& cutGrid = unclamped ? *unclamped : grid;
    // What is left out unasked is said, and refused before anything is written where it must be.
    for (const std::string& line : LeftOutMessages(leftOut)) err << Line(line);
    if (kind != OutputKind::ReportOnly || arguments.preview.file) {
        // A cutter's sheet is judged as if there were no press. For the press, the zones and the
        // width go in too, so that the grip is judged along with the holes left out.
        if (const auto refusal = forCutter ? LeftOutRefusal(leftOut, WithoutPress(sheet)) : SheetRefusal(leftOut, sheet, zones, conditions.Width))
            throw Error(*refusal);
        if (sheet.strict) {
            // The warnings the strict check refuses, found before anything is written.
            SheetReport check = MakeSheetReport(grid, conditions, WithMaterialRules(analysis, sheet), {}, machine, zones);
            AddMaterialFigures(check, grid, conditions, sheet);
            std::vector<std::string> refused;
            if (const auto refusal = StrictWarningsRefusal(check, sheet, refused)) {
                // Every refused warning is printed before the Error, so the user sees them all in
                // one run and not one at a time.
                for (const std::string& warning : refused) err << Line(Cp932ToUtf8(warning));
                throw Error(*refusal);
            }
        }
    }
    // The fixing holes the press cannot punch, left out, are named for the press's outputs.
    if (machine && !forCutter) {
        for (const std::string& message : LostFixingMessages(grid.fixings, *machine)) err << Line(Cp932ToUtf8(message));
        for (const std::string& message : ClampOverHolesMessages(ClampsOverPunchedHoles(grid, conditions, *machine, zones)))
            err << Line(Cp932ToUtf8(message));
    }
    // Found while the program is written but needed only when the report is made, so it is kept
    // across the outputs.
    std::optional<SheetWarning> postWarning;  // what the post did to the program, for the report
    if (kind == OutputKind::PunchData && post) {
        const PostValues values = PostValuesOf(postOptions, analysis, delimiter, machine, startPath, stopPath, sheet);
        const std::optional<PostZones> press = machine ? std::optional<PostZones>(PostZones{*machine, zones, PressName(*machine)}) : std::nullopt;
        PostProgramFacts facts;
        WritePostFiles(output, grid, conditions, *post, values, press ? &*press : nullptr, &facts);
        if (const std::string note = PostProgramNote(*post, facts); !note.empty()) err << Line(note);
        postWarning = PostProgramWarning(*post, facts);
    } else if (kind == OutputKind::PunchData) {
        // Must come before the file is opened for writing, so that a refused sheet leaves the old
        // program in place.
        if (machine) RefuseRepositions(zones, *machine);
        std::string start;
        ReadFragmentFile(start, startPath);
        WritePunchFile(output, start, grid, conditions, punchOptions, stopPath);
    } else if (kind == OutputKind::Drawing) {
        DrawingPlace place = SheetDrawingPlace(machine, zones);
        place.part = sheet.pattern;
        // The dies' drawing takes the cutter's grid and the place with clamps and part; the
        // levels' drawing is the press's and takes neither.
        if (drawing.dxfHoles == DxfHoles::Dies) WriteDiesDrawingFile(output, cutGrid, conditions, place);
        else WriteDrawingFile(output, grid, conditions);
    } else if (kind == OutputKind::Svg) {
        DrawingPlace place = SheetDrawingPlace(machine, zones);
        place.part = sheet.pattern;
        WriteSvgFile(output, cutGrid, conditions, place);
    } else if (kind == OutputKind::Gcode) {
        // A copy, because the post's lines are for this file only. The messages and the measured
        // time further down use drawing.cut as it was set.
        CutSettings cut = drawing.cut;
        if (post) {
            if (post->cut) {
                for (const std::string& warning : post->cut->warnings) err << Line(warning);
            }
            // Filled only with what the opening and closing lines of a cutting program are given
            // here. The fragments are not read, as they frame punch data.
            PostValues values;
            values.thickness = postOptions.thickness;
            values.material = PostMaterialText(postOptions.material, sheet);
            values.program = postOptions.program;
            values.date = TodayIso();
            // The program is told its file's name without the folder, so the same run gives the
            // same text wherever it is written.
            cut = WithPostCut(cut, *post, cutGrid, conditions, values, Utf8Of(PathFromUtf8(output).filename()));
        }
        WriteGcodeFile(output, cutGrid, conditions, cut, partPlace);
    }
    std::vector<std::string> refused;
    if (cutting) {
        for (const std::string& message : CutRefusalMessages(cutGrid, conditions, drawing.cut)) {
            // Kept in the code page for the report and converted only for the line that is
            // printed.
            refused.push_back(message);
            err << Line(Cp932ToUtf8(message));
        }
    }
    if (arguments.preview.file && arguments.preview.viewDistance) {
        std::vector<Lighting> lightings{arguments.preview.backlit ? Lighting::Backlit : Lighting::Front};
        if (arguments.preview.dayAndNight) lightings = {Lighting::Front, Lighting::Backlit};
        WriteViewPicture(*arguments.preview.file, grid, conditions, picture, adjustments, arguments.preview.distance,
                         arguments.preview.width, arguments.preview.height, lightings);
    } else if (arguments.preview.file) {
        WritePreviewPicture(*arguments.preview.file, grid, conditions, analysis.margin, arguments.preview.width,
                            arguments.preview.height, arguments.preview.backlit, machine, zones,
                            PreviewExtras{panels.keepOuts, {}, {}, sheet.pattern, {}});
    }
    if (arguments.report) {
        // The travel is measured between the words the program writes: a post's at its decimals.
        AnalysisOptions measured = WithMaterialRules(analysis, sheet);
        // Rounding moves a hole a little: with 2 decimals, 3.333 is written as 3.33. Measuring
        // between the rounded places makes the report's travel that of the program.
        if (kind == OutputKind::PunchData && post) measured.positionDecimals = post->settings.decimals;
        SheetReport report = MakeSheetReport(grid, conditions, measured, settingWarnings, machine, zones);
        AddMaterialFigures(report, grid, conditions, sheet);
        if (postWarning) report.warnings.push_back(*postWarning);
        if (LeftOutReported(sheet)) report.leftOut = leftOut;
        // Also filled in a run without an output, when --cut was given: the cut is then measured
        // although no cutting program was written.
        if (cutting) report.cut = SheetReport::Cut{drawing.cut.tool, MeasureCut(cutGrid, conditions, drawing.cut, partPlace), refused};
        AddPanelFigures(report, grid, conditions, figureRequest);
        // Draws from the report's own figures, so they are not worked out twice. Without a report,
        // the overload below works out just what the pictures need.
        WriteFigurePictures(arguments.figures, report);
        std::optional<ViewFigures> view;
        if (arguments.preview.viewDistance) view = ViewOfSheet(grid, conditions, picture, adjustments, arguments.preview.distance);
        WriteReport(out, report, adjustments, *arguments.report, view ? &*view : nullptr);
    } else {
        WriteFigurePictures(arguments.figures, grid, conditions, figureRequest);
    }
    return 0;
}

}  // namespace

// The form for the program itself. The other one takes the locale as a value, so a caller can fix
// the language without changing the environment of the process.
int RunBatch(const std::string& executablePath, const std::vector<std::string>& args, std::ostream& out,
             std::ostream& err) {
    return RunBatch(executablePath, args, out, err, ProcessLocale());
}

int RunBatch(const std::string& executablePath, const std::vector<std::string>& args, std::ostream& out,
             std::ostream& err, const LocaleEnvironment& locale) {
    CommandLine line;
    Arguments arguments;
    DeclareOptions(line, arguments);
    // Takes the arguments in without filling `arguments` yet; that happens in DeliverArguments,
    // inside the try below. The language can thus be looked up before the first complaint about
    // another option is made.
    line.Read(args);
    const std::optional<std::string> code = line.LastValue(LanguageOption);
    const std::optional<Language> asked = code ? LanguageNamed(*code) : std::nullopt;
    // An unknown --lang still installs a language, the locale's, because the complaint about it
    // has to be written in one.
    InstallMessageLanguage(asked.value_or(LocaleLanguage(locale)));
    if (code && !asked) {
        err << Line(Message::Tr("%1 needs en or ja: %2", {LanguageOption, *code}));
        return ExitUsage;
    }
    try {
        return Run(executablePath, line, arguments, out, err);
    } catch (const UsageError& e) {
        // This handler has to stay before the general one. Being the one that returns ExitUsage,
        // it makes the difference between wrong arguments and failed work.
        err << Line(e.what());
        return ExitUsage;
    } catch (const std::bad_alloc&) {
        // Also ahead of the general handler, since bad_alloc is a std::exception and its own text
        // would tell a user little.
        err << Line(Message::Tr("out of memory"));
        return ExitFailure;
    } catch (const std::exception& e) {
        // Error and the standard library's exceptions end here, so a failure becomes one printed
        // line and a status and does not leave this function.
        err << Line(e.what());
        return ExitFailure;
    }
}

}  // namespace ombrelo
