// SPDX-License-Identifier: GPL-3.0-or-later
// A façade's schedule of parts as a spreadsheet writes it: the needed columns found by name in any
// order, quotes, blank lines, a byte order mark and CR LF taken; every fault named with the file,
// the line and the value; the schedule checked against the façade's panels.
#include "core/profiles/part_schedule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/error.h"

namespace ombrelo {
namespace {

using ::testing::HasSubstr;

TEST(PartSchedule, ReadsTheColumnsByName) {
    // The header puts face_height before face_width, so 600,1,1,1000 must read as width 1000 and
    // height 600. The byte order mark touches the first name, and the quoted cells hold a comma
    // and doubled quotes that must not shift the columns after them.
    const std::string text =
        "\xEF\xBB\xBFmark, Face_Height ,\"row\",COLUMN,face_width,note\r\n"
        "P-001,600,1,1,1000,\"a, b\"\r\n"
        "\r\n"
        "  ,  ,  \n"
        "P-002,\"450.5\",1,2,800.25,\"say \"\"two\"\"\"\n"
        "P-003,400,2,1,0.01\n";
    const PartSchedule schedule = ParsePartSchedule(text, "wall.csv");
    const std::vector<ScheduledFace> expected = {{1, 1, 1000, 600, 2}, {1, 2, 800.25, 450.5, 5}, {2, 1, 0.01, 400, 6}};
    EXPECT_EQ(schedule.faces, expected);
    // The layout a façade of parts writes reads back as its schedule.
    const std::string layout =
        "id,row,column,x,y,hits,open_area_percent,estimated_seconds,mark,face_width,face_height,flat_width,flat_height,"
        "hits_T50,hits_fixing,weight_kg,cut_length_mm\n"
        "R1C1,1,1,0,510,2810,7.65,576.7,P-001,1000,600,1072.3566,672.3566,2810,0,,3489.43\n";
    // Columns the schedule does not need are passed over, even an empty one such as weight_kg
    // here; flat_width and flat_height must not be taken for the face's size.
    EXPECT_EQ(ParsePartSchedule(layout, "layout.csv").faces, (std::vector<ScheduledFace>{{1, 1, 1000, 600, 2}}));
}

TEST(PartSchedule, FaultsNameTheFileTheLineAndTheValue) {
    const std::string header = "row,column,face_width,face_height\n";
    const struct {
        std::string text;
        const char* said;
    } cases[] = {
        {"", "wall.csv: the schedule is empty"},
        {"\n\n", "wall.csv: the schedule is empty"},
        {"row,column,face_width\n1,1,10\n", "wall.csv, line 1: the header names no column face_height"},
        {"row,column,face_width,face_height,ROW\n", "wall.csv, line 1: the column row is named twice"},
        {header, "wall.csv: the schedule gives no panel"},
        {header + "1,1,10\n", "wall.csv, line 2: no value in the column face_height"},
        {header + "1,1,10,20\n\n0,2,10,20\n", "wall.csv, line 4: row \"0\" is not a whole number from 1 to 100"},
        {header + "1,1.5,10,20\n", "wall.csv, line 2: column \"1.5\" is not a whole number from 1 to 100"},
        {header + "1,101,10,20\n", "column \"101\" is not a whole number from 1 to 100"},
        {header + "1,1,wide,20\n", "wall.csv, line 2: face_width \"wide\" is not a length from 0.01 to 100000 mm"},
        {header + "1,1,10,0.001\n", "face_height \"0.001\" is not a length from 0.01 to 100000 mm"},
        {header + "1,1,10,nan\n", "face_height \"nan\" is not a length"},
        {header + "1,1,100001,20\n", "face_width \"100001\" is not a length"},
        {header + "1,1,\"1\xE5\xB9\x85\",20\n", "face_width \"1???\" is not a length"},
        {header + "1,1,10,20\n1,2,10,20\n1,1,30,40\n", "wall.csv, line 4: the panel R1C1 is given again (first at line 2)"},
        {header + "1,1,10,\"20\n", "wall.csv, line 2: a quote that is not closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        try {
            ParsePartSchedule(c.text, "wall.csv");
            // Reached only when the text was accepted; without it a missing refusal would pass
            // unnoticed.
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.said));
        }
    }
}

TEST(PartSchedule, EveryPanelOfTheFacadeOnce) {
    const std::string header = "row,column,face_width,face_height\n";
    // The four panels stand out of order on purpose: completeness must not depend on the order of
    // the rows.
    const PartSchedule whole = ParsePartSchedule(header + "2,2,1,1\n1,1,1,1\n2,1,1,1\n1,2,1,1\n", "s.csv");
    EXPECT_NO_THROW(CheckPartSchedule(whole, 2, 2, "s.csv"));
    try {
        CheckPartSchedule(whole, 2, 1, "s.csv");
        ADD_FAILURE() << "checked";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "s.csv, line 2: the panel R2C2 lies beyond the facade of 2 x 1 panels");
    }
    try {
        CheckPartSchedule(ParsePartSchedule(header + "1,1,1,1\n2,2,1,1\n1,2,1,1\n", "s.csv"), 2, 2, "s.csv");
        ADD_FAILURE() << "checked";
    } catch (const Error& e) {
        // A panel that is absent has no line to point at, so this message names only the file.
        EXPECT_STREQ(e.what(), "s.csv: the panel R2C1 of the facade is not in the schedule");
    }
}

}  // namespace
}  // namespace ombrelo
