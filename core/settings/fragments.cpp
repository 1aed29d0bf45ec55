// SPDX-License-Identifier: GPL-3.0-or-later
// The fragment files read as C text mode reads them, and output names proposed from the picture's.
#include "core/settings/fragments.h"

#include "platform/posix_file.h"

namespace ombrelo {

// "(ここに段取りコード）" + LF in code page 932.
const std::string_view FragmentPlaceholder{
    "(\x82\xb1\x82\xb1\x82\xc9\x92\x69\x8e\xe6\x82\xe8\x83\x52\x81\x5b\x83\x68\x81\x6a\n", 22};

namespace {

// Text mode on reading: CR is dropped wherever it stands and Ctrl-Z is the end of the file.
// Returns false once the Ctrl-Z has been seen.
bool AppendAsText(std::string& text, const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == '\x1a') return false;
        if (c != '\r') text.push_back(c);
    }
    return true;
}

}  // namespace

void ReadFragmentFile(std::string& text, const std::string& path) {
    OpenedFile opened;
    if (!path.empty()) opened = OpenForReading(path);
    // A folder opens for reading here but not under the C library this program's files come
    // from, so it is a file that cannot be opened as well; so is a FIFO or a device, which could
    // otherwise keep the program waiting for ever.
    if (path.empty() || opened.error != 0 || opened.kind != FileKind::Regular) {
        text.assign(FragmentPlaceholder);
        return;
    }
    // A fragment cut short by a read error would put half a set-up block into the machine's
    // program: ReadWhole throws instead.
    const std::string bytes = ReadWhole(opened.file.Get(), path, opened.size);
    AppendAsText(text, bytes.data(), bytes.size());
}

std::size_t FragmentSizeBound(const std::string& path) {
    const OpenedFile opened = path.empty() ? OpenedFile{} : OpenForReading(path);
    if (path.empty() || opened.error != 0 || opened.kind != FileKind::Regular) return FragmentPlaceholder.size();
    return static_cast<std::size_t>(opened.size);
}

std::string ProposedFileName(std::string_view imageFileName, std::string_view extension) {
    // The last "." or folder separator decides.
    std::size_t cut = imageFileName.size();
    while (cut > 0 && imageFileName[cut - 1] != '.' && !IsPathSeparator(imageFileName[cut - 1])) --cut;
    std::string name(imageFileName);
    if (cut > 0 && imageFileName[cut - 1] == '.') name.resize(cut - 1);
    name.append(extension);
    return name;
}

}  // namespace ombrelo
