// SPDX-License-Identifier: GPL-3.0-or-later
// A conditions dialog with a settings file in a fresh folder and scripted prompts.
#pragma once

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>

#include "core/settings/settings.h"
#include "engine/grid/picture.h"
#include "support/files.h"
#include "dialog/conditions_dialog.h"
#include "support/scripted_prompts.h"

namespace ombrelo::testing {

using test::ReadBytes;

// 80 x 60 pixels by default, white at the top left and black at the bottom right.
inline Raster GradientPicture(int width = 80, int height = 60) {
    Raster picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto gray = static_cast<std::uint8_t>(255 - (x + y) * 255 / (width + height - 2));
            picture.SetPixel(x, y, gray, gray, gray);
        }
    return picture;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The file's text with CR dropped: the settings object may end its lines either way.
inline std::string ReadLines(const std::string& path) {
    std::string text = ReadBytes(path);
    std::erase(text, '\r');
    return text;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        iniPath = dir.filePath(QStringLiteral("ombrelo.ini")).toStdString();
        SetPrompts(&prompts);
    }
    void TearDown() override {
        SetPrompts(nullptr);
        SpanForm = nullptr;
        form.reset();
        IniFile.reset();
        Delimiter = std::string(DefaultDelimiter);
    }

    // Creates the dialog as start-up does, after the settings object has been opened.
    TSpanForm& Create(const std::string& iniContent = {}) {
        if (!iniContent.empty()) WriteBytes(iniPath, iniContent);
        IniFile = std::make_unique<TIniFile>(iniPath);
        form = std::make_unique<TSpanForm>();
        SpanForm = form.get();
        return *form;
    }

    QStringList MessageTexts() const {
        QStringList texts;
        for (const auto& call : prompts.Messages()) texts.append(call.text);
        return texts;
    }

    QTemporaryDir dir;
    std::string iniPath;
    ScriptedPrompts prompts;
    std::unique_ptr<TSpanForm> form;
};

}  // namespace ombrelo::testing
