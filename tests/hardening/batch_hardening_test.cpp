// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input through the batch command: damaged and impossible pictures, settings files no one
// would write by hand, and outputs that cannot be written. Every case ends in a clear message,
// and neither an existing output nor the settings file changes, nor is any file left behind.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "batch/batch.h"
#include "core/settings/fragments.h"
#include "platform/qt/picture_file.h"
#include "engine/base/error.h"
#include "tests/hardening/bad_files.h"

namespace ombrelo::hardening {
namespace {

using ::testing::StartsWith;

// What one in-process run of the command gave back. The code starts at -1, so a Result that no run
// has filled equals none of the exit codes 0, 1 and 2 that the tests expect.
struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

// Gives a test its own folder with fragments, settings and an older output. A test that adds
// something to the folder and ends with ExpectNothingWritten must also put its name into `names`,
// or the comparison fails.
class BatchHardening : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(dir.File("start.nct"), "%\nO0100\n");
        WriteBytes(dir.File("stop.nct"), "M30\n%\n");
        WriteBytes(output, OldOutput);
        // The default pitch of 10 is too coarse for the tiny pictures here.
        WriteBytes(dir.File("ombrelo.ini"), "[DATA]\nPitch=1\n");
    }

    // Calls RunBatch inside the test process and collects both streams as text. The program path
    // need not exist; it places the command in the fixture's folder, beside ombrelo.ini. The
    // fragments option is appended to the caller's arguments, so a test that needs another
    // fragments folder has to call RunBatch itself.
    Result Run(std::vector<std::string> args) const {
        args.insert(args.end(), {"--fragments", dir.Path().string()});
        std::ostringstream out, err;
        Result r;
        r.code = RunBatch(dir.File("ombrelo-batch"), args, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    // A refused picture: exit 1, its name and a reason, and nothing written.
    void ExpectRefused(const std::string& picture, const std::string& trace) {
        const Result r = Run({picture, "-o", output});
        EXPECT_EQ(r.code, 1) << trace;
        EXPECT_THAT(r.err, StartsWith("ombrelo-batch: " + picture + ": ")) << trace;
        // The compared length is that of the prefix plus a line end, so at least one character of
        // reason must stand between them. The wording stays open, since a picture cut at different
        // places may fail for different reasons.
        EXPECT_GT(r.err.size(), ("ombrelo-batch: " + picture + ": \n").size()) << trace;
        EXPECT_EQ(r.err.back(), '\n') << trace;
        EXPECT_EQ(r.out, "") << trace;
    }

    // Compares the whole listing of the folder with `names`, so a forgotten temporary file fails
    // the test just as a vanished input does.
    void ExpectNothingWritten() {
        EXPECT_EQ(ReadBytes(output), OldOutput);
        EXPECT_EQ(dir.Names(), names);
    }

    static constexpr std::string_view OldOutput = "the output of yesterday\n";
    TempDir dir;
    // Members are initialised in the order they are declared, so `dir` has to stay above this one,
    // which takes its path from it.
    const std::string output = dir.File("out.nct");
    // Starts with the four files that SetUp writes.
    std::set<std::string> names{"ombrelo.ini", "out.nct", "start.nct", "stop.nct"};
};

// --- pictures ---------------------------------------------------------------------------------

struct Source {
    const char* name;
    std::string bytes;
};

// Two BMP depths and two JPEG kinds, small enough that the truncation test can afford one run for
// each byte of length.
std::vector<Source> Sources() {
    return {{"gray8.bmp", MakeBmp(8, 5, 3)},
            {"rgb24.bmp", MakeBmp(24, 6, 4)},
            {"baseline.jpg", MakeJpeg(16, 8, false)},
            {"progressive.jpg", MakeJpeg(16, 8, true)}};
}

// Cuts a picture to 0, 1, 2 and so on up to one byte less than its full size, and expects a
// refusal each time. A run on the whole picture comes first, so that a refusal is known to come
// from the cut and not from the picture itself.
TEST_F(BatchHardening, EveryTruncationOfASmallPictureIsRefused) {
    for (const Source& source : Sources()) {
        const std::string picture = dir.File(source.name);
        names.insert(source.name);
        WriteBytes(picture, source.bytes);
        // This run succeeds and does write, so it gets a target of its own. The old output stays
        // untouched, and whole.dxf is removed again before the folder is compared.
        ASSERT_EQ(Run({picture, "-o", dir.File("whole.dxf")}).code, 0) << source.name;
        std::filesystem::remove(dir.File("whole.dxf"));
        for (std::size_t length = 0; length < source.bytes.size(); ++length) {
            WriteBytes(picture, std::string_view(source.bytes).substr(0, length));
            ExpectRefused(picture, std::string(source.name) + " cut to " + std::to_string(length));
        }
    }
    ExpectNothingWritten();
}

// Flipped bytes may still make a picture; what matters is a picture or a clear error, and no
// crash or finding of the sanitizers.
TEST(PictureHardening, SeededByteFlipsGiveAPictureOrAClearError) {
    TempDir dir;
    // The seed is fixed and the standard fixes the sequence of mt19937, so a failing round can be
    // repeated. One generator serves all sources, so changing their order or the number of rounds
    // changes the damage in those that follow.
    std::mt19937 random(20240813);
    for (const Source& source : Sources()) {
        const std::string path = dir.File(source.name);
        for (int round = 0; round < 500; ++round) {
            // A fresh copy in each round keeps the damage from adding up: a file differs from its
            // source by at most four bits.
            std::string bytes = source.bytes;
            // Gives 1 to 4 flips. Two flips may hit the same bit and cancel out, so a round can
            // also read the undamaged picture.
            const int flips = 1 + static_cast<int>(random() % 4);
            // The right side of a compound assignment is evaluated first, so the bit is drawn
            // before the position. Splitting the statement the other way round would give other
            // files for the same seed.
            for (int i = 0; i < flips; ++i)
                bytes[random() % bytes.size()] ^= static_cast<char>(1u << (random() % 8));
            WriteBytes(path, bytes);
            try {
                // Calls the reader directly, so the 500 rounds for each source produce no output
                // files. An exception of a type other than Error is not caught below and fails the
                // test.
                const Raster picture = ReadPictureFile(path);
                EXPECT_GE(picture.Width(), 1);
                EXPECT_GE(picture.Height(), 1);
            } catch (const Error& e) {
                EXPECT_THAT(std::string(e.what()), StartsWith(path + ": ")) << source.name << " round " << round;
            }
        }
    }
}

// Overwrites the width at offset 18 and the height at offset 22 of a BMP, low byte first, and
// leaves the pixels alone. The cast to unsigned keeps the two's complement bits of negative
// values: -6 is 0xFFFFFFFA and is stored as FA FF FF FF. The input must already hold a full
// header.
std::string WithSize(std::string bmp, std::int32_t width, std::int32_t height) {
    for (int i = 0; i < 4; ++i) {
        bmp[18 + i] = static_cast<char>((static_cast<std::uint32_t>(width) >> (8 * i)) & 0xFF);
        bmp[22 + i] = static_cast<char>((static_cast<std::uint32_t>(height) >> (8 * i)) & 0xFF);
    }
    return bmp;
}

// Overwrites the size in the frame header of a baseline JPEG. After the marker FF C0 come two
// bytes of length and one of precision, so the height lies at +5 and the width at +7, high byte
// first: 65500 is 0xFFDC and becomes FF DC. A progressive file marks its frame with FF C2 instead,
// so it cannot be passed here.
std::string JpegWithSize(std::string jpeg, unsigned width, unsigned height) {
    const std::size_t sof = jpeg.find("\xFF\xC0");
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xFF);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

// Puts sizes into the headers that the few bytes behind them cannot fill, and expects the exact
// reason. 65535 x 65535 is 4294836225 pixels, far above the limit of 500000000. A negative BMP
// height means rows from the top down and counts by its magnitude, which for INT32_MIN is
// 2147483648 and no longer fits 32 signed bits. The JPEG sizes lie on both sides of 65500, the
// largest side libjpeg accepts: at 65500 the program's own limit answers, at 65535 the library's.
TEST_F(BatchHardening, ImpossibleSizesAreRefusedByName) {
    const std::string bmp = MakeBmp(24, 6, 4);
    const std::string jpeg = MakeJpeg(16, 8, false);
    const std::string tooMany = " pixels, more than the 500000000 this program reads";
    const struct {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"huge.bmp", WithSize(bmp, 65535, 65535), "the picture has 65535 x 65535" + tooMany},
        {"huge-top-down.bmp", WithSize(bmp, 65535, -65535), "the picture has 65535 x 65535" + tooMany},
        {"lowest-height.bmp", WithSize(bmp, 1, INT32_MIN), "the picture has 1 x 2147483648" + tooMany},
        {"negative-width.bmp", WithSize(bmp, -6, 4), "the picture is empty (-6 x 4 pixels)"},
        {"empty.bmp", MakeBmp(24, 0, 0), "the picture is empty (0 x 0 pixels)"},
        {"huge.jpg", JpegWithSize(jpeg, 65500, 65500), "the picture has 65500 x 65500" + tooMany},
        {"beyond-libjpeg.jpg", JpegWithSize(jpeg, 65535, 65535), "the JPEG picture is too large to be read"},
        {"empty-width.jpg", JpegWithSize(jpeg, 0, 8), "the JPEG file gives its picture no height"},
    };
    for (const auto& c : cases) {
        const std::string picture = dir.File(c.name);
        names.insert(c.name);
        WriteBytes(picture, c.bytes);
        const Result r = Run({picture, "-o", output});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_EQ(r.err, "ombrelo-batch: " + picture + ": " + c.reason + "\n") << c.name;
    }
    ExpectNothingWritten();
}

// Tries a folder under both picture extensions and expects the system's own text for the error,
// the same for BMP and JPEG.
TEST_F(BatchHardening, AFolderIsNoPicture) {
    for (const char* name : {"folder.bmp", "folder.jpg"}) {
        std::filesystem::create_directory(dir.File(name));
        names.insert(name);
        const Result r = Run({dir.File(name), "-o", output});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "ombrelo-batch: " + dir.File(name) + ": Is a directory\n");
    }
    ExpectNothingWritten();
}

// Opens each FIFO's writing end, once, when the test has not finished by then: a reader that
// blocked in open() is released, so a regression fails the test instead of hanging it.
class FifoWatchdog {
public:
    // The thread starts running Watch during construction, so the members it uses must exist by
    // then; that is why `thread_` is declared last.
    explicit FifoWatchdog(std::vector<std::string> fifos) : fifos_(std::move(fifos)), thread_([this] { Watch(); }) {}
    // Ends the wait early and joins, so a test that passes does not sit out the ten seconds and
    // the thread never outlives the members it uses.
    ~FifoWatchdog() {
        {
            // Setting the flag under the mutex keeps the watcher from testing it, finding it false
            // and going to sleep just after the notification has passed.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    bool Fired() const { return fired_; }

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        // Returns the value of the predicate: true when the destructor has set `done_`, false when
        // ten seconds went by without it.
        if (wake_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) return;
        // Set before the FIFOs are opened, so that a reader released by the loop below finds
        // Fired() already true when its test goes on.
        fired_ = true;
        for (const std::string& fifo : fifos_) {
            // Without O_NONBLOCK this open would itself wait for a reader on a FIFO that has none.
            // With it, such a FIFO gives an error and is passed over, while a reader blocked in
            // open() is let go and then meets the end of the file.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }

    std::vector<std::string> fifos_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    // Atomic because the test thread reads it without the mutex while the watcher may be setting
    // it.
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// A FIFO never keeps the command waiting: as the picture it is refused by name, as a fragment it
// counts as a file that cannot be opened, as the settings file it reads as one that cannot be read
// (the defaults).
TEST_F(BatchHardening, FifosNeverHang) {
    const std::string picture = dir.File("pipe.bmp");
    const std::string fragments = dir.File("fifos");
    const std::string settings = dir.File("fifo.ini");
    std::filesystem::create_directory(fragments);
    for (const std::string& fifo : {picture, fragments + "/start.nct", fragments + "/stop.nct", settings})
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
    names.insert({"pipe.bmp", "fifos", "fifo.ini"});
    const std::string bmp = dir.File("small.bmp");
    WriteBytes(bmp, MakeBmp(24, 6, 4));
    names.insert("small.bmp");
    // Started after all four FIFOs exist and before the first run that could block on one.
    FifoWatchdog watchdog({picture, fragments + "/start.nct", fragments + "/stop.nct", settings});

    Result r = Run({picture, "-o", output});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "ombrelo-batch: " + picture + ": is not a regular file\n");

    const std::string written = dir.File("framed.nct");
    std::ostringstream out, err;
    // Goes to RunBatch directly because Run would append the fixture's own fragments folder after
    // this one.
    EXPECT_EQ(RunBatch(dir.File("ombrelo-batch"), {bmp, "--pitch", "1", "-o", written, "--fragments", fragments}, out, err), 0)
        << err.str();
    names.insert("framed.nct");
    const std::string text = ReadBytes(written);
    // Both fragments are FIFOs here, so the placeholder has to stand in for the start fragment at
    // the head of the output and for the stop fragment at its end.
    EXPECT_EQ(text.substr(0, FragmentPlaceholder.size()), FragmentPlaceholder);
    EXPECT_EQ(text.substr(text.size() - FragmentPlaceholder.size()), FragmentPlaceholder);

    // Here the fragments are the fixture's good ones and the settings file is the FIFO. The run
    // succeeds and replaces the old output, so this test does not end with ExpectNothingWritten.
    r = Run({bmp, "--settings", settings, "--pitch", "1", "-o", output});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(watchdog.Fired()) << "a FIFO was opened as if it were a file";
}

// Root reads every file, so the built command then runs as nobody (who may pass through the
// folder, read nothing in it and write nothing into it).
TEST_F(BatchHardening, AnUnreadablePictureIsRefusedByName) {
    const std::string picture = dir.File("locked.bmp");
    WriteBytes(picture, MakeBmp(24, 6, 4));
    names.insert("locked.bmp");
    ASSERT_EQ(::chmod(picture.c_str(), 0), 0);
    std::string err;
    int code = -1;
    // Mode 0 stops an ordinary user, so the command can run in this process. Root would read the
    // file all the same and needs the other branch.
    if (!RunningAsRoot()) {
        const Result r = Run({picture, "-o", output});
        code = r.code;
        err = r.err;
    } else {
        if (std::system("setpriv --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv to drop root";
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0711), 0);
        // The log lies outside the fixture's folder, because ExpectNothingWritten would count it
        // as a file left behind.
        const std::string log = "/tmp/ombrelo-hard-" + std::to_string(::getpid()) + ".err";
        const std::string command = "setpriv --reuid=nobody --regid=nogroup --clear-groups " OMBRELO_BIN_DIR
                                    "/ombrelo-batch '" + picture + "' -o '" + output + "' 2>'" + log + "'";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit code. WEXITSTATUS has a meaning only
        // after a normal exit, so that is asserted first.
        ASSERT_TRUE(WIFEXITED(status));
        code = WEXITSTATUS(status);
        err = ReadBytes(log);
        std::remove(log.c_str());
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, "ombrelo-batch: " + picture + ": Permission denied\n");
    ExpectNothingWritten();
}

// --- settings files ---------------------------------------------------------------------------

std::string BinaryJunk(std::size_t size) {
    std::mt19937 random(932);
    std::string junk;
    while (junk.size() < size) junk.push_back(static_cast<char>(random()));
    return junk;
}

// The command reads what it can from a file the profile rules never wrote, and never writes it.
TEST_F(BatchHardening, BadSettingsFilesAreReadAsFarAsTheyGoAndNeverChanged) {
    std::string hundredThousandKeys = "[DATA]\nPitch=2\n[DIE]\n";
    // The keys are all different, while the values run from T1 to T900 and begin again: K899 gets
    // T900 and K900 gets T1.
    for (int i = 0; i < 100000; ++i) hundredThousandKeys += "K" + std::to_string(i) + "=T" + std::to_string(i % 900 + 1) + "\n";
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> sameAs;  // the arguments that give the same output on clean settings
    } cases[] = {
        {"binary", BinaryJunk(64 * 1024), {}},
        {"binary before the settings", BinaryJunk(4096) + "\n[DATA]\nPitch=2\n", {"--pitch", "2"}},
        {"a 1 MiB line", "[DATA]\n" + std::string(1 << 20, 'x') + "\nPitch=2\nDelimiter=:\n",
         {"--pitch", "2", "--delimiter", ":"}},
        {"100 000 keys", hundredThousandKeys, {}},
        {"no final line end", "[DATA]\nPitch=2\n[DIE]\nD8.0=T51", {"--pitch", "2", "--die", "D8.0=T51"}},
    };
    // Big enough for the default pitch when the settings give none.
    const std::string picture = dir.File("rose.bmp");
    WriteBytes(picture, MakeBmp(24, 60, 40));
    const std::string clean = dir.File("clean.ini");
    // An empty settings file stands for the defaults. Leaving the option out would not do, because
    // ombrelo.ini in the fixture's folder sets the pitch to 1.
    WriteBytes(clean, "");
    for (const auto& c : cases) {
        // Removes the result of the case before, so that a run which writes nothing cannot pass by
        // being compared with an older file.
        std::filesystem::remove(dir.File("bad.nct"));
        const std::string settings = dir.File("bad.ini");
        WriteBytes(settings, c.bytes);
        const Result r = Run({picture, "-o", dir.File("bad.nct"), "--settings", settings});
        // Stands before the branch for the 100 000 keys, so the settings file is checked after a
        // refused run as well.
        EXPECT_EQ(ReadBytes(settings), c.bytes) << c.name;
        if (std::string(c.name) == "100 000 keys") {
            // Every key is a die, far more than the levels of gray.
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.err, "ombrelo-batch: Too many dies: 100000 are listed, at most 255 can be told apart.\n");
            EXPECT_FALSE(std::filesystem::exists(dir.File("bad.nct")));
            continue;
        }
        EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
        // The expected output is not written down but made by a second run, with clean settings
        // and the same values given as arguments. The two files must then agree byte for byte.
        std::vector<std::string> args{picture, "-o", dir.File("clean.nct"), "--settings", clean};
        args.insert(args.end(), c.sameAs.begin(), c.sameAs.end());
        ASSERT_EQ(Run(args).code, 0) << c.name;
        EXPECT_EQ(ReadBytes(dir.File("bad.nct")), ReadBytes(dir.File("clean.nct"))) << c.name;
    }
}

// --- outputs ----------------------------------------------------------------------------------

TEST_F(BatchHardening, OutputsThatCannotBeWrittenLeaveNoFileAndTheOldOneAsItWas) {
    const std::string picture = dir.File("rose.bmp");
    WriteBytes(picture, MakeBmp(24, 30, 20));
    names.insert("rose.bmp");
    std::filesystem::create_directory(dir.File("folder.nct"));
    std::filesystem::create_directory(dir.File("locked"));
    WriteBytes(dir.File("locked/out.dxf"), OldOutput);
    names.insert({"folder.nct", "locked"});
    // Locks the folder only after old output has been put into it. Whether the lock took hold has
    // to be asked, since root may get past a folder's permissions.
    ReadOnlyFolder locked(dir.File("locked"));
    if (!locked.Active()) GTEST_SKIP() << "this file system cannot make a folder read-only for root";
    // The link gives the device a name ending in .nct, so this target gets past the check of the
    // extension that stops the bare /dev/full with exit code 2.
    std::filesystem::create_symlink("/dev/full", dir.File("full.nct"));
    names.insert("full.nct");
    const struct {
        std::string target;
        int code;
        std::string message;
    } cases[] = {
        {"/dev/full", 2, "the output file must end in .nct or .dxf: /dev/full"},
        {dir.File("full.nct"), 1, dir.File("full.nct") + ": is not a regular file"},
        {dir.File("folder.nct"), 1, dir.File("folder.nct") + ": is a folder, not a file"},
        {dir.File("gone/out.nct"), 1, dir.File("gone/out.nct") + ": No such file or directory"},
        {dir.File("locked/out.dxf"), 1, dir.File("locked/out.dxf") + ": " + ReadOnlyFolder::Reason()},
        {dir.File("locked/new.nct"), 1, dir.File("locked/new.nct") + ": " + ReadOnlyFolder::Reason()},
    };
    for (const auto& c : cases) {
        const Result r = Run({picture, "-o", c.target});
        EXPECT_EQ(r.code, c.code) << c.target;
        EXPECT_EQ(r.err, "ombrelo-batch: " + c.message + "\n") << c.target;
    }
    // Checked once after all targets, so damage done by any one of the runs would still show here.
    EXPECT_EQ(ReadBytes(dir.File("locked/out.dxf")), OldOutput);
    EXPECT_EQ(dir.Names("locked"), std::set<std::string>{"out.dxf"});
    EXPECT_TRUE(dir.Names("folder.nct").empty());
    ExpectNothingWritten();
}

// A disk that fills up while the file is written: the old file stays whole, no piece of the new.
TEST_F(BatchHardening, ADiskThatFillsUpLeavesTheOldOutput) {
    const std::string picture = dir.File("rose.bmp");
    WriteBytes(picture, MakeBmp(24, 30, 20));
    names.insert("rose.bmp");
    for (const char* target : {"out.nct", "out.dxf"}) {
        WriteBytes(dir.File(target), OldOutput);
        names.insert(target);
        Result r;
        {
            // The limit holds for this run alone. It has to be lifted before the checks and before
            // the next target's old output is written.
            FileSizeLimit limit(200);
            r = Run({picture, "-o", dir.File(target)});
        }
        EXPECT_EQ(r.code, 1) << target;
        EXPECT_EQ(r.err, "ombrelo-batch: " + dir.File(target) + ": File too large\n") << target;
        EXPECT_EQ(ReadBytes(dir.File(target)), OldOutput) << target;
    }
    ExpectNothingWritten();
}

// A file system too small for the output: refused before the first byte, with both sizes, and
// the old output stays as it was. Needs a small tmpfs, which only root may mount.
TEST_F(BatchHardening, NoRoomForTheOutputIsRefusedBeforeWriting) {
    if (!RunningAsRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string small = dir.File("small");
    std::filesystem::create_directory(small);
    names.insert("small");
    if (std::system(("mount -t tmpfs -o size=256k ombrelo-test '" + small + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
    // Unmounts when the test is left, also by a failed assertion or an exception. That happens
    // before the fixture's folder is cleared away, which could not be removed with a file system
    // still mounted in it.
    struct Unmount {
        std::string path;
        ~Unmount() { [[maybe_unused]] const int ignored = std::system(("umount '" + path + "'").c_str()); }
    } unmount{small};
    const std::string picture = dir.File("rose.bmp");
    WriteBytes(picture, MakeBmp(24, 30, 20));
    names.insert("rose.bmp");
    for (const char* target : {"out.nct", "out.dxf"}) {
        const std::string path = small + "/" + target;
        WriteBytes(path, OldOutput);
        // A width of 2000 at pitch 1 needs far more than the 256 KiB of the mount, while the short
        // old output fits easily.
        const Result r = Run({picture, "--width", "2000", "--pitch", "1", "-o", path});
        EXPECT_EQ(r.code, 1) << target;
        // The sizes are matched as patterns because the estimate and the free space may vary. The
        // free part must begin with 0, as less than 1 MB can be free here.
        EXPECT_THAT(r.err, ::testing::MatchesRegex("ombrelo-batch: .*/" + std::string(target) +
                                                   ": not enough free space: the file needs about [0-9]+\\.[0-9] MB, "
                                                   "0\\.[0-9] MB are free\n"))
            << target;
        EXPECT_EQ(ReadBytes(path), OldOutput) << target;
        // Gives the second target the same empty file system as the first, and lets the check
        // after the loop find anything else a run left there.
        std::remove(path.c_str());
    }
    EXPECT_TRUE(std::filesystem::is_empty(small));
    ExpectNothingWritten();
}

}  // namespace
}  // namespace ombrelo::hardening
