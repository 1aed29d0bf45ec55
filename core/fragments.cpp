// The fragment files read as C text mode reads them, and output names proposed from the picture's.
#include "core/fragments.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/error.h"
#ifdef _WIN32
#include "platform/codepage.h"
#endif

namespace ombrelo {

// "(ここに段取りコード）" + LF in code page 932.
const std::string_view FragmentPlaceholder{
    "(\x82\xb1\x82\xb1\x82\xc9\x92\x69\x8e\xe6\x82\xe8\x83\x52\x81\x5b\x83\x68\x81\x6a\n", 22};

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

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
    FileDescriptor file(path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // A folder opens for reading here but not under the C library this program's files come
    // from, so it is a file that cannot be opened as well.
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || S_ISDIR(info.st_mode)) {
        text.assign(FragmentPlaceholder);
        return;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got == 0) return;
        if (got < 0) {
            if (errno == EINTR) continue;
            // A fragment cut short would put half a set-up block into the machine's program.
            throw Error(path + ": " + std::strerror(errno));
        }
        if (!AppendAsText(text, buffer, static_cast<std::size_t>(got))) return;
    }
}

std::string ProposedFileName(std::string_view imageFileName, std::string_view extension) {
    std::size_t cut = std::string_view::npos;
#ifdef _WIN32
    // Path separators and the drive colon count only as whole characters: the second byte of a
    // double-byte character may be a "\".
    for (std::size_t i = 0; i < imageFileName.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(imageFileName[i]);
        if (IsCp932LeadByte(c)) {
            ++i;
            continue;
        }
        if (c == '.' || c == '\\' || c == '/' || c == ':') cut = i;
    }
#else
    cut = imageFileName.find_last_of("./");
#endif
    std::string name(imageFileName);
    if (cut != std::string_view::npos && imageFileName[cut] == '.') name.resize(cut);
    name.append(extension);
    return name;
}

}  // namespace ombrelo
