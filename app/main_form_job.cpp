// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's jobs: opening one into a settings folder of its own, saving the window's
// state as one, the recent files, and the title that shows the job and its unsaved changes.
#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <filesystem>

#include "app/main_form.h"
#include "app/job_state.h"
#include "core/settings/fragments.h"
#include "core/settings/conditions_rules.h"
#include "core/settings/options.h"
#include "core/settings/settings.h"
#include "core/sheet/job.h"
#include "dialog/conditions_dialog.h"
#include "engine/base/error.h"
#include "engine/base/message.h"
#include "platform/codepage.h"
#include "platform/posix_file.h"
#include "platform/qt/error_report.h"
#include "platform/qt/prompts.h"
#include "platform/safe_file.h"

namespace ombrelo {

namespace {

// Moves the window between the local settings and an open job by swapping the program-wide
// IniFile, StartFileName and StopFileName. Opening a job prepares its settings, profiles and
// picture in a scratch folder first, then closes the old job, loads the picture and points those
// globals at the new files. Saving gathers the current settings, the last confirmed sheet and the
// picture into a Job, writes it, and only then updates job_. A null job_ means that no job is
// open, and most of the job methods test it first. Sheets are kept per picture under
// ImageFileName, so that global has to name the loaded picture before a sheet is stored or looked
// up.
const QString Title = QStringLiteral("Ombrelo");
constexpr int RecentCount = 8;
constexpr std::string_view RecentSection = "RECENT";

// The job and settings code works in std::string, the window in QString; both conversions are
// UTF-8, so paths with Japanese names survive the round trip.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string S(const QString& text) { return text.toStdString(); }

// Every key of the window's own, from one settings file into another: [WINDOW] whole and the
// window's keys of [OPTION]. A file that cannot be written keeps what it had.
void CopyWindowKeys(const ProfileFile& from, ProfileFile& to) {
    // Nothing is deleted in the target: a key that only the target has keeps its value.
    for (const std::string& key : from.ReadSection("WINDOW")) to.WriteString("WINDOW", key, from.ReadString("WINDOW", key, ""));
    for (const std::string& key : from.ReadSection(OptionSection)) {
        if (IsWindowOptionKey(key)) to.WriteString(OptionSection, key, from.ReadString(OptionSection, key, ""));
    }
}

// The profiles of the local folders the job holds no copy of, so that the options pane still
// offers every machine, post and material; the job's own copies are laid out over them.
void CopyLocalProfiles(const Job& job, const std::string& localSettings, const std::string& folder) {
    const std::filesystem::path local = PathFromUtf8(FolderOf(localSettings));
    for (const char* sub : {"machines", "posts", "materials"}) {
        std::error_code error;
        // A missing folder only sets error and ends this pass. A failed copy does not end it,
        // because increment sets error anew before the loop condition reads it.
        for (std::filesystem::directory_iterator it(local / sub, error), end; !error && it != end; it.increment(error)) {
            // Places are written with a forward slash, as in "posts/name", the form in which the
            // job is asked for its own copy.
            const std::string place = std::string(sub) + "/" + Utf8Of(it->path().filename());
            if (!IsJobFilePlace(place) || job.File(place) || !it->is_regular_file(error)) continue;
            std::filesystem::create_directories(PathFromUtf8(folder) / sub, error);
            std::filesystem::copy_file(it->path(), PathFromUtf8(folder) / PathFromUtf8(place), error);
        }
    }
}

}  // namespace

QString TMainForm::JobPath() const { return job_ ? job_->path : QString(); }
bool TMainForm::JobModified() const { return job_ && job_->modified; }

void TMainForm::UpdateJobTitle() {
    if (!job_) return;
    // Only the name goes through LiteralCaption. The "[*]" added after it must stay bare, since Qt
    // puts the modified mark there when setWindowModified is true.
    setWindowTitle(LiteralCaption(QStringLiteral("Ombrelo - ") + QFileInfo(job_->path).fileName()) + QStringLiteral("[*]"));
    setWindowModified(job_->modified);
}

void TMainForm::MarkJobModified() {
    if (!job_) return;
    job_->modified = true;
    UpdateJobTitle();
}

std::optional<DialogValues> TMainForm::LastConfirmedSheet() const {
    const auto found = keptSheets_.find(ImageFileName);
    if (found == keptSheets_.end()) return std::nullopt;
    return found->second.values;
}

std::optional<DialogValues> TMainForm::KeptSheet() const {
    // Shown once the preview has been opened (the same rule by which OK keeps [OPTION]) or a job
    // is open; before, every dialog starts from the picture's size as it always did.
    const auto found = keptSheets_.find(ImageFileName);
    // An open job is enough by itself: a sheet confirmed without the preview is offered while the
    // job is open and withheld once it is closed.
    if (found == keptSheets_.end() || !(found->second.shown || job_)) return std::nullopt;
    return found->second.values;
}

void TMainForm::SheetConfirmed(const DialogValues& values, bool previewUsed) {
    // Replaces both the values and the flag, so an OK without the preview withdraws a sheet that
    // an earlier OK with it had made visible, unless a job is open.
    keptSheets_[ImageFileName] = {values, previewUsed};
    MarkJobModified();
}

ProfileFile TMainForm::UserSettings() const { return ProfileFile(userSettingsPath_); }

void TMainForm::NoteRecent(const QString& path) {
    // Removing before prepending keeps a path in the list once and moves it to the front. With 8
    // entries, a ninth path pushes out the oldest, while reopening the fifth only reorders the
    // list.
    recentFiles_.removeAll(path);
    recentFiles_.prepend(path);
    while (recentFiles_.size() > RecentCount) recentFiles_.removeLast();
    recentChanged_ = true;
    FillRecentMenu();
}

QStringList TMainForm::RecentFiles() const { return recentFiles_; }

// The list lives in a file of its own beside the settings (ombrelo-recent.ini), so that the
// settings file holds what it always held.
ProfileFile RecentFilesFile(const std::string& settingsPath) {
    std::string path = settingsPath;
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    // Only a dot after the last slash starts an extension: "/home/u/ombrelo.ini" gives
    // "/home/u/ombrelo-recent.ini", while in "/home/u.x/ombrelo" the dot belongs to a folder and
    // stays.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
    return ProfileFile(path + "-recent.ini");
}

void TMainForm::LoadRecentFiles() {
    recentFiles_.clear();
    const ProfileFile user = RecentFilesFile(userSettingsPath_);
    // The numbers in the key names are not looked at; the order is the one ReadSection gives.
    // Empty names, repeats and entries beyond RecentCount are dropped.
    for (const std::string& key : user.ReadSection(RecentSection)) {
        const QString name = QString::fromUtf8(user.ReadString(RecentSection, key, ""));
        if (!name.isEmpty() && !recentFiles_.contains(name) && recentFiles_.size() < RecentCount) recentFiles_ << name;
    }
    // Any section in the file counts as use, even when no usable name was read from it.
    recentKept_ = !user.ReadSectionNames().empty();
    FillRecentMenu();
}

void TMainForm::StoreRecentFiles() {
    // With the window's place at the close, as the settings file has always been written then;
    // only once jobs are in use (a job opened or saved, now or before): until then the window
    // leaves behind what it always did.
    if (!recentChanged_ || !(recentKept_ || job_)) return;
    // Keys count from 1 with the newest first, so recentFiles_[0] becomes File1. The section is
    // replaced whole, which leaves no old FileN behind when the list is shorter.
    std::vector<std::pair<std::string, std::string>> keys;
    for (qsizetype i = 0; i < recentFiles_.size(); ++i)
        keys.emplace_back("File" + std::to_string(i + 1), recentFiles_[i].toUtf8().toStdString());
    ProfileFile user = RecentFilesFile(userSettingsPath_);
    user.ReplaceSection(RecentSection, keys);
    recentChanged_ = false;
}

void TMainForm::FillRecentMenu() {
    RecentMenu->clear();
    const QStringList names = RecentFiles();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names[i];
        QAction* item = RecentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(name).fileName()));
        item->setStatusTip(name);
        // The handler holds its own copy of the name, as the local is gone when the item is
        // triggered. Exceptions are caught inside because they must not pass through Qt's event
        // loop.
        connect(item, &QAction::triggered, this, [this, name] {
            try {
                // OpenJobFile asks about unsaved changes itself, so LeaveJob is called only on the
                // picture route; otherwise the user would be asked twice.
                if (DroppedExtension(name) == QString::fromLatin1(JobExtension.data(), JobExtension.size())) OpenJobFile(name);
                else if (LeaveJob()) OpenChosenPicture(name);
            } catch (...) {
                ReportCurrentException();
            }
        });
    }
    RecentMenu->setEnabled(!names.isEmpty());
}

bool TMainForm::LeaveJob() {
    if (!JobModified()) return true;
    const std::optional<bool> save = CurrentPrompts().YesNoCancel(
        this, tr("ジョブ %1 の変更を保存しますか?").arg(QFileInfo(job_->path).fileName()), Title);
    if (!save) return false;
    // A failed save also gives false, so the caller stops and the changes remain in the open job.
    // That includes a job of a newer version, which SaveJobTo refuses to overwrite under its own
    // name.
    if (*save) return SaveJobTo(job_->path);
    return true;
}

void TMainForm::CloseJob() {
    if (!job_) return;
    // The window's own keys go back to the local settings: a job never holds them.
    if (job_->folder && IniFile) {
        // This has to come before IniFile is replaced below, while it still reads the job's
        // settings. A job that was only saved from the window has no folder: its IniFile is
        // already the local file and there is nothing to copy back.
        ProfileFile user = UserSettings();
        try {
            // A failure to write the local file costs only the window's keys; the job is closed
            // all the same.
            CopyWindowKeys(*IniFile, user);
        } catch (const Error&) {
        }
    }
    job_.reset();
    IniFile = std::make_unique<TIniFile>(userSettingsPath_);
    StartFileName = userStart_;
    StopFileName = userStop_;
    setWindowModified(false);
}

void TMainForm::OpenJobItemClick() {
    const std::optional<QString> chosen = CurrentPrompts().OpenJob(this, job_ ? job_->path : ImageFileName);
    if (!chosen) return;
    OpenJobFile(*chosen);
}

bool TMainForm::OpenJobFile(const QString& path) {
    // Up to CloseJob below, nothing of the window is changed, so an unreadable file or a user who
    // gives up on the picture leaves the current job open.
    if (!LeaveJob()) return false;
    Job job;
    try {
        job = ReadJobFile(S(path));
    } catch (const Error& e) {
        CurrentPrompts().MessageBox(this, Q(e.what()), Title, MessageIcon::Stop);
        return false;
    }
    if (!job.warnings.empty()) CurrentPrompts().MessageBox(this, Q(job.warnings.front()), Title);
    auto folder = std::make_unique<ScratchFolder>();
    QString picture;
    if (job.picture.embedded) {
        // The stored path may be empty, in which case the absolute one supplies the extension. The
        // embedded bytes are written out because the rest of the code takes a picture by file
        // name.
        const std::string extension = LowerCaseExtension(job.picture.path.empty() ? job.picture.absolute : job.picture.path);
        picture = Q(Utf8Of(PathFromUtf8(folder->Path()) / ("picture" + extension)));
        WriteFileReplacing(S(picture), *job.picture.embedded);
    } else if (const std::optional<std::string> found = FindJobPicture(job, S(path))) {
        picture = Q(*found);
    } else {
        // Asked for until the user finds the job's picture (its bytes), or gives up.
        const QString where = Q(job.picture.absolute.empty() ? job.picture.path : job.picture.absolute);
        QString text = tr("ジョブの画像が見つからないか、変更されています。画像を選んでください。\n%1\nSHA-256: %2")
                           .arg(where, Q(job.picture.sha256));
        for (;;) {
            CurrentPrompts().MessageBox(this, text, Title);
            const std::optional<QString> chosen = CurrentPrompts().OpenPicture(this);
            if (!chosen) return false;
            std::string hash;
            try {
                // A picked file that cannot be read does not end the opening: hash stays empty and
                // the comparison below decides.
                hash = FileSha256(S(*chosen));
            } catch (const Error&) {
            }
            if (hash == job.picture.sha256) {
                picture = *chosen;
                break;
            }
            // The next round's message names the rejected file and both hashes, so the user can
            // see why it was refused.
            text = tr("選んだ画像はジョブの画像と異なります。\n%1\nジョブ: SHA-256 %2\n選択: SHA-256 %3")
                       .arg(*chosen, Q(job.picture.sha256), Q(hash));
        }
    }
    const std::vector<std::string> differing = DifferingLocalFiles(job, userSettingsPath_, S(QFileInfo(userStart_).absolutePath()));
    CopyLocalProfiles(job, userSettingsPath_, folder->Path());
    const std::string settings = LayOutJob(job, folder->Path());
    {
        // The block ends this ProfileFile before IniFile is opened on the same path further down.
        ProfileFile laid(settings);
        CopyWindowKeys(UserSettings(), laid);
    }
    // Must precede the assignments below, since it puts IniFile and both fragment names back to
    // the local ones and would undo them.
    CloseJob();
    LoadIntoView(picture);
    EnableOutputs();
    // Set only after LoadIntoView has returned, so a picture that fails to load never becomes the
    // key for sheets and saves.
    ImageFileName = picture;
    IniFile = std::make_unique<TIniFile>(settings);
    const QString jobFolder = Q(folder->Path()) + QLatin1Char('/');
    // A job without its own start.nct keeps the local one that CloseJob has just restored; the
    // same goes for stop.nct.
    if (job.File("start.nct")) StartFileName = jobFolder + QStringLiteral("start.nct");
    if (job.File("stop.nct")) StopFileName = jobFolder + QStringLiteral("stop.nct");
    Delimiter = IniFile->ReadString("DATA", "Delimiter", DefaultDelimiter);
    DialogValues sheet;
    sheet.width = job.conditions.width;
    sheet.height = job.conditions.height;
    sheet.centerX = job.conditions.centerX;
    sheet.centerY = job.conditions.centerY;
    sheet.pitch = job.conditions.pitch;
    sheet.honeycomb = job.conditions.honeycomb;
    sheet.dies = job.conditions.dies;
    // With either size missing, no sheet is stored, and one already kept for this picture stays.
    if (!sheet.width.empty() && !sheet.height.empty()) keptSheets_[ImageFileName] = {sheet, true};
    job_ = std::make_unique<JobState>();
    job_->path = QFileInfo(path).absoluteFilePath();
    // The job takes over the folder that IniFile, and an embedded picture's file name, now point
    // into.
    job_->folder = std::move(folder);
    job_->job = std::move(job);
    UpdateJobTitle();
    FormResize();
    NoteRecent(job_->path);
    if (!differing.empty()) {
        QStringList places;
        for (const std::string& place : differing) places << Q(place);
        CurrentPrompts().MessageBox(this, tr("ジョブの写しを使います（ローカルのファイルと異なります）:\n%1").arg(places.join(QLatin1Char('\n'))),
                                    Title);
    }
    return true;
}

void TMainForm::SaveJobItemClick() {
    // With no job open, or one of a newer version, saving has to ask for a name.
    if (job_ && !(job_->job.Newer())) {
        SaveJobTo(job_->path);
        return;
    }
    SaveJobAsItemClick();
}

void TMainForm::SaveJobAsItemClick() {
    // Checked before the dialog so that no name is asked for in vain; SaveJobTo checks again
    // because LeaveJob calls it directly.
    if (!CheckPictureLoaded()) return;
    const QString proposed = job_ ? job_->path : Q(ProposedFileName(S(ImageFileName), JobExtension));
    const std::optional<QString> chosen = CurrentPrompts().SaveFile(this, QStringLiteral("ombrelo"), proposed);
    if (!chosen) return;
    SaveJobTo(*chosen);
}

bool TMainForm::SaveJobTo(const QString& path) {
    if (!CheckPictureLoaded()) return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (job_ && job_->job.Newer() && absolute == job_->path) {
        CurrentPrompts().MessageBox(this, tr("新しいバージョンのジョブは上書きしません。名前を付けて保存してください"), Title);
        return false;
    }
    try {
        // The work is done on a copy, so an exception before the file is written leaves the open
        // job and its modified flag as they were.
        Job job = job_ ? job_->job : Job{};
        job.schema = JobSchema;
        job.warnings.clear();
        TakeSettings(job, *IniFile, FolderOf(IniFile->Path()), S(QFileInfo(StartFileName).absolutePath()));
        // The conditions last confirmed for the picture; before any, the dialog's start.
        const std::optional<DialogValues> kept = LastConfirmedSheet();
        JobConditions& c = job.conditions;
        if (kept) {
            c = JobConditions{kept->width, kept->height, kept->centerX, kept->centerY, kept->pitch, kept->honeycomb, {}};
        } else {
            // With no confirmed sheet, the picture's pixel size serves as the sheet size, centred
            // at 0.0.
            c = JobConditions{S(FormatOneDecimal(ViewPicture().Width())), S(FormatOneDecimal(ViewPicture().Height())), "0.0", "0.0",
                              IniFile->ReadString("DATA", "Pitch", "10.0"), false, {}};
            if (c.pitch.empty()) c.pitch = "10.0";
        }
        // The dies come from the settings in both cases, not from the kept sheet, and the list is
        // never left empty.
        c.dies = LoadDieList(*IniFile);
        if (c.dies.empty()) c.dies.emplace_back(DefaultDieEntry);
        // Bytes embedded in the open job stay embedded even with the menu item unchecked, provided
        // the current picture has the same hash. A different picture follows the menu item alone.
        const bool embedded = job_ && job_->job.picture.embedded && job_->job.picture.sha256 == FileSha256(S(ImageFileName));
        job.picture = DescribePicture(S(ImageFileName), S(absolute), ViewPicture().Width(), ViewPicture().Height(),
                                      embedded || EmbedPictureItem->isChecked());
        if (embedded && job_) {
            // An embedded picture may have been loaded from the scratch folder, and
            // DescribePicture was given that file name. The places recorded in the job are carried
            // over so that the saved job still names the original.
            job.picture.path = job_->job.picture.path;
            job.picture.absolute = job_->job.picture.absolute;
            job.picture.given = job_->job.picture.given;
        }
        WriteJobFile(S(absolute), job);
        // A first save creates the state without a folder: the window goes on working on the local
        // settings.
        if (!job_) job_ = std::make_unique<JobState>();
        job_->path = absolute;
        job_->job = std::move(job);
        job_->modified = false;
    } catch (const NotEnoughSpace&) {
        // Passed on to the caller instead of being shown here, unlike the other errors, which end
        // in a message and false.
        throw;
    } catch (const Error& e) {
        CurrentPrompts().MessageBox(this, Q(e.what()), Title, MessageIcon::Stop);
        return false;
    }
    UpdateJobTitle();
    NoteRecent(absolute);
    return true;
}

}  // namespace ombrelo
