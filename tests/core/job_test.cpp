// SPDX-License-Identifier: GPL-3.0-or-later
// The job file: its digests against the published test vectors, its text read back, the settings
// taken into it and laid out again as the settings file's reader sees them.
#include "core/sheet/job.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/base/error.h"
#include "platform/profile.h"
#include "support/files.h"

namespace ombrelo {
namespace {

using ::testing::HasSubstr;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// These tests carry a job through its whole life: its parts are filled in, written as text by
// JobText, parsed back by ParseJob and laid out as a settings folder by LayOutJob. The digest and
// base64 helpers are pinned first, because the picture search further down recognises a picture by
// its SHA-256. Refusals are checked as closely as successes, down to the error naming the job
// file. Tests that need files work in a temporary folder of their own, so they share no state and
// can run in any order.
TEST(JobDigest, Sha256OfThePublishedVectors) {
    // The lengths matter more than the contents. SHA-256 works in blocks of 64 bytes and adds at
    // least 9 bytes of padding: 3 + 9 fits one block, 56 + 9 = 65 does not, and 1000000 is exactly
    // 15625 blocks, so its padding fills a block of its own.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: the padding takes a second block
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The size identifies a failing case, since printing the input itself could put a million
    // characters into the message.
    for (const auto& [bytes, digest] : cases) EXPECT_EQ(Sha256Hex(bytes), digest) << bytes.size();
}

TEST(JobDigest, Base64BothWaysAndOnlyItsOneSpelling) {
    // Zero to six bytes cover each remainder by three, and so each amount of padding. The last row
    // needs its explicit length because it begins with a zero byte; its 24 bits split into 0, 15,
    // 62 and 0, which spell A, P, + and A.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xff\x80", 3), "AP+A"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64(bytes), text);
        EXPECT_EQ(FromBase64(text), bytes) << text;
    }
    // In order: a length that is no multiple of four, a single digit that cannot fill a byte,
    // leftover bits that are not zero, a character outside the alphabet, padding before the end,
    // and padding inside a group. "Zh==" would otherwise decode to the same "f" as "Zg==", giving
    // one content two spellings.
    for (const char* refused : {"Zg=", "Z===", "Zh==", "Zm9v!A==", "Zg==Zm9v", "Zm=v"}) EXPECT_EQ(FromBase64(refused), std::nullopt) << refused;
}

// A place is a bare name or one folder and a name, joined by a forward slash. "a/b/c" is refused
// for its depth alone, although it would stay inside the folder.
TEST(JobFile, PlacesStayInsideTheSettingsFolder) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"start.nct", true}, {"machines/large.ini", true}, {"materials/steel.ini", true},
        {"", false}, {"../start.nct", false}, {"machines/../../x", false}, {"/etc/passwd", false}, {"a/b/c", false},
        {".hidden", false}, {"machines/", false}, {"C:/x.ini", false}, {"machines\\x.ini", false}, {std::string("a\nb"), false},
    };
    for (const auto& [place, fits] : cases) EXPECT_EQ(IsJobFilePlace(place), fits) << place;
}

TEST(JobFile, TheTextReadsBackToTheSameJob) {
    Job job;
    job.picture = {"pics/rose.jpg", "/home/a/pics/rose.jpg", "pics/rose.jpg", 4000, 3000, 123456, std::string(64, 'a'), std::nullopt};
    // The escaped die name starts with 0x8a, which cannot begin a UTF-8 character, so the dies
    // compare equal below only if the conversion to text and back loses nothing.
    job.conditions = {"3000.0", "1500.0", "1.0", "-2.5", "1.5", true, {"D5.0=T50", "\x8a\xdb\x35=T1", "RE3x8=T3=A"}};
    // The lone blank as Delimiter is a real value; trimming it anywhere on the way would break the
    // comparison of the keys.
    job.sections.push_back({"OPTION", {{"Order", "shortest"}, {"Material", "\x83\x58\x83\x65\x83\x93"}, {"Delimiter", " "}}, {}, false});
    // This section travels as lines because it holds the key "door" twice and an entry with no key
    // at all. A map from key to value would lose one door and have no place for the circle.
    job.sections.push_back({"KEEPOUT", {}, {"door=rect 0 0 900 2100", "door=rect 10 0 900 2100", "circle 5 5 1"}, true});
    // Bytes that are no code page 932 go as base64 and still come back.
    job.files.push_back({"posts/x.post", std::string("[settings]\r\n\x80\xff\0tail", 17)});
    job.files.push_back({"start.nct", "%\r\nO0100\r\n"});
    const Job back = ParseJob(JobText(job), "j.ombrelo");
    EXPECT_EQ(back.picture.path, job.picture.path);
    EXPECT_EQ(back.picture.given, job.picture.given);
    EXPECT_EQ(back.picture.width, 4000);
    EXPECT_EQ(back.picture.bytes, 123456);
    EXPECT_EQ(back.conditions.width, "3000.0");
    EXPECT_EQ(back.conditions.centerY, "-2.5");
    EXPECT_TRUE(back.conditions.honeycomb);
    EXPECT_EQ(back.conditions.dies, job.conditions.dies);
    ASSERT_EQ(back.sections.size(), 2u);
    EXPECT_EQ(back.sections[0].keys, job.sections[0].keys);
    EXPECT_TRUE(back.sections[1].asLines);
    EXPECT_EQ(back.sections[1].lines, job.sections[1].lines);
    ASSERT_EQ(back.files.size(), 2u);
    // Comparing std::string covers the full length, so bytes after the embedded zero count too.
    EXPECT_EQ(back.files[0].bytes, job.files[0].bytes);
    EXPECT_EQ(back.files[1].bytes, job.files[1].bytes);
    EXPECT_THAT(JobText(job), HasSubstr("\"start.nct\": \"%\\r\\nO0100\\r\\n\""));  // a text stays readable
}

TEST(JobFile, WhatIsNoJobIsRefusedNamingTheFile) {
    // From the schema 0 case on, each text adds one fault to a recognisable header. The settings
    // cases would damage the laid out file: a line break inside a value starts a new line, "[DIE]"
    // as a line opens another section, and "A]" closes its own header early.
    const std::vector<std::string> cases = {
        "", "[]", "{\"format\": \"ombrelo-job\"}", "{\"format\": \"x\", \"schema\": 1}",
        "{\"format\": \"ombrelo-job\", \"schema\": 0}",
        "{\"format\": \"ombrelo-job\", \"schema\": 1, \"picture\": {\"sha256\": \"xyz\"}}",
        "{\"format\": \"ombrelo-job\", \"schema\": 1, \"picture\": {\"embedded\": \"Zg=\"}}",
        "{\"format\": \"ombrelo-job\", \"schema\": 1, \"conditions\": {\"honeycomb\": 1}}",
        "{\"format\": \"ombrelo-job\", \"schema\": 1, \"settings\": {\"OPTION\": {\"a\": \"b\\nc\"}}}",
        "{\"format\": \"ombrelo-job\", \"schema\": 1, \"settings\": {\"KEEPOUT\": [\"[DIE]\"]}}",
        "{\"format\": \"ombrelo-job\", \"schema\": 1, \"settings\": {\"A]\": {}}}",
        "{\"format\": \"ombrelo-job\", \"schema\": 1, \"files\": {\"/etc/x\": \"y\"}}",
        "{\"format\": \"ombrelo-job\", \"schema\": 1, \"files\": {\"a\": 5}}",
    };
    for (const std::string& text : cases) {
        try {
            ParseJob(text, "bad.ombrelo");
            // Reached only when ParseJob accepts the text. Without it a wrongly accepted job would
            // pass unnoticed, since the catch block would not run.
            ADD_FAILURE() << "taken: " << text;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr("bad.ombrelo")) << text;
        }
    }
    // A higher schema is read with one warning instead of being refused, but JobText throws for
    // it, so such a job can be used and not written back.
    const Job newer = ParseJob("{\"format\": \"ombrelo-job\", \"schema\": 3}", "new.ombrelo");
    EXPECT_TRUE(newer.Newer());
    ASSERT_EQ(newer.warnings.size(), 1u);
    EXPECT_THAT(newer.warnings[0], HasSubstr("schema 3"));
    EXPECT_THROW(JobText(newer), Error);
}

TEST(JobFile, SettingsTakenAndLaidOutReadTheSameWithoutTheWindowsKeys) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "cfg/machines");
    std::filesystem::create_directories(dir.Path() / "cfg/posts");
    WriteBytes(dir.File("cfg/ombrelo.ini"),
               "[WINDOW]\r\nTOP=1\r\n[OPTION]\r\nLanguage=ja\r\nPreview=1\r\nPreviewSize=900x700\r\nPreviewMaximized=1\r\nPreviewSplit=520,140\r\nOrder=spread\r\n"
               "Machine=m1\r\nPost=p1\r\nBrightness=-5\r\n[DATA]\r\nPitch=4\r\nDelimiter= \r\n[DIE]\r\nD5=T1\r\n"
               "[KEEPOUT]\r\na=rect 1 1 2 2\r\na=circle 5 5 1\r\n[PART]\r\nName=x\r\n");
    WriteBytes(dir.File("cfg/machines/m1.ini"), "[MACHINE]\r\nName=M\r\n");
    // No setting names m2, so it must stay out of the job. start.nct is taken although no key
    // mentions it.
    WriteBytes(dir.File("cfg/machines/m2.ini"), "[MACHINE]\r\nName=other\r\n");
    WriteBytes(dir.File("cfg/posts/p1.post"), "[settings]\r\n");
    WriteBytes(dir.File("cfg/start.nct"), "S\r\n");
    Job job;
    TakeSettings(job, ProfileFile(dir.File("cfg/ombrelo.ini")), dir.File("cfg"), dir.File("cfg"));
    // Set after TakeSettings so that the job's conditions compete with the file's values: Pitch=4
    // must give way to 2.5, and D5 must vanish in favour of the two dies here.
    job.conditions.pitch = "2.5";
    job.conditions.dies = {"D6=T2", "SQ3=T3"};
    std::vector<std::string> places;
    for (const JobFile& file : job.files) places.push_back(file.place);
    EXPECT_EQ(places, (std::vector<std::string>{"machines/m1.ini", "posts/p1.post", "start.nct"}));

    // Going through the text first proves that the layout needs nothing beyond what the job file
    // stores.
    const std::string laid = LayOutJob(ParseJob(JobText(job), "j"), dir.File("out"));
    const ProfileFile ini(laid);
    // DIE stood before KEEPOUT in the source and now comes last, while WINDOW is gone.
    EXPECT_EQ(ini.ReadSectionNames(), (std::vector<std::string>{"OPTION", "DATA", "KEEPOUT", "PART", "DIE"}));
    EXPECT_EQ(ini.ReadSection("OPTION"), (std::vector<std::string>{"Order", "Machine", "Post", "Brightness"}));
    EXPECT_EQ(ini.ReadString("DATA", "Delimiter", ""), " ");
    EXPECT_EQ(ini.ReadString("DATA", "Pitch", ""), "2.5");
    EXPECT_EQ(ini.ReadSectionLines("KEEPOUT"), (std::vector<std::string>{"a=rect 1 1 2 2", "a=circle 5 5 1"}));
    EXPECT_EQ(ini.ReadSectionValues("DIE"), (std::vector<std::string>{"D6=T2", "SQ3=T3"}));
    EXPECT_EQ(ini.ReadString("PART", "Name", ""), "x");
    EXPECT_EQ(ReadBytes(dir.File("out/machines/m1.ini")), "[MACHINE]\r\nName=M\r\n");
    EXPECT_EQ(ReadBytes(dir.File("out/start.nct")), "S\r\n");

    // Against the local folder: a file that differs is named, a missing or equal one is not.
    WriteBytes(dir.File("cfg/posts/p1.post"), "[settings]\r\n# edited\r\n");
    std::filesystem::remove(dir.File("cfg/start.nct"));
    EXPECT_EQ(DifferingLocalFiles(job, dir.File("cfg/ombrelo.ini"), dir.File("cfg")), std::vector<std::string>{"posts/p1.post"});
}

TEST(JobFile, ThePictureIsFoundWhereItIsAndByItsHash) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "jobs/pics");
    WriteBytes(dir.File("jobs/pics/rose.bmp"), "BM picture bytes");
    // No file is written at this path. It supplies the folder that the picture's path is made
    // relative to and that is searched later.
    const std::string jobPath = dir.File("jobs/j.ombrelo");
    Job job;
    job.picture = DescribePicture(dir.File("jobs/pics/rose.bmp"), jobPath, 3, 2, false);
    EXPECT_EQ(job.picture.path, "pics/rose.bmp");
    EXPECT_EQ(job.picture.sha256, Sha256Hex("BM picture bytes"));
    EXPECT_EQ(FindJobPicture(job, jobPath), dir.File("jobs/pics/rose.bmp"));
    // Moved beside the job under another name.
    std::filesystem::rename(dir.File("jobs/pics/rose.bmp"), dir.File("jobs/z-renamed.bmp"));
    // A decoy with the same extension and an earlier name, so that taking the first bitmap found
    // would fail.
    WriteBytes(dir.File("jobs/a-other.bmp"), "BM other bytes");
    EXPECT_EQ(FindJobPicture(job, jobPath), dir.File("jobs/z-renamed.bmp"));
    // Changed: not the job's picture any more.
    WriteBytes(dir.File("jobs/z-renamed.bmp"), "BM changed bytes");
    // The old and the new content are both 16 bytes long, so the size cannot tell them apart and
    // the hash has to.
    EXPECT_EQ(FindJobPicture(job, jobPath), std::nullopt);
}

}  // namespace
}  // namespace ombrelo
