// SPDX-License-Identifier: GPL-3.0-or-later
// The start and stop fragments that frame every punch data file, and the names of output files.
#pragma once

#include <string>
#include <string_view>

namespace ombrelo {

// "(ここに段取りコード）" and LF in code page 932: stands in for a fragment that cannot be opened.
extern const std::string_view FragmentPlaceholder;

// Appends the file's content read in text mode (CR bytes dropped, Ctrl-Z ends it; NUL kept), or
// replaces the text by the placeholder when the file cannot be opened.
void ReadFragmentFile(std::string& text, const std::string& path);

// At least the bytes ReadFragmentFile gives for the file as it is now.
std::size_t FragmentSizeBound(const std::string& path);

// The picture's name with its extension replaced by `extension` (dot included): the last ".", path
// separator or drive colon decides; a name without extension gets it appended.
std::string ProposedFileName(std::string_view imageFileName, std::string_view extension);

}  // namespace ombrelo
