// windows.h first: the others need what it declares.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstring>

#include "app/settings_disk.h"
#include "outputs/file_text.h"
#include "outputs/utf8_path.h"
#include "outputs/windows/wide_text.h"
#include "services/quoted_text.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows before it gives up.
constexpr int kMostLinks = 40;
// The letters PendingOutput puts after ".NAME." in a temporary file's name.
constexpr std::size_t kTemporaryLetters = 6;

bool is_temporary_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

// Follows the chain one link at a time and gives the first path that is not a link. A path where
// nothing exists is not a link either, so it is given back as the target.
std::variant<fs::path, std::string> link_target(const fs::path& path) {
  fs::path at = path;
  // Round 41 is there to recognise the end of a chain of exactly 40 links; if it finds yet another
  // link, the loop gives up.
  for (int links = 0; links <= kMostLinks; ++links) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(at, error))) return at;
    const fs::path to = fs::read_symlink(at, error);
    if (error) return error.message();
    // A relative target counts from the folder that holds the link, not from the program's working
    // folder.
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return std::string("it is a chain of more than ") + std::to_string(kMostLinks) + " symbolic links";
}

// Windows holds no folder for a game: two games that write the settings at
// the same moment each write the whole file, and the later one stays.
std::variant<FolderLock, std::string> FolderLock::take(const fs::path&, Wait) { return FolderLock(-1); }

FolderLock::~FolderLock() = default;

// Has three outcomes: a reason when the file is refused, an empty optional when the read gives no
// text, and otherwise the file.
std::variant<std::optional<FileOnDisk>, std::string> read_settings_file(const fs::path& path, std::size_t longest) {
  auto read = read_regular_file_text(utf8_of(path), longest);
  if (auto* refusal = std::get_if<FileRefusal>(&read)) return refusal->reason;
  auto& text = std::get<std::optional<std::string>>(read);
  if (!text) return std::optional<FileOnDisk>{};
  FileOnDisk file;
  file.text = std::move(*text);
  // Access 0 asks for the file's information only, and sharing everything lets others keep it
  // open. If this fails, the text is still returned and has_other_names keeps its default.
  const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(handle, &information)) file.has_other_names = information.nNumberOfLinks > 1;
    CloseHandle(handle);
  }
  return std::optional<FileOnDisk>(std::move(file));
}

// A user's application data folder is theirs alone on Windows.
bool someone_elses_folder(const fs::path&) { return false; }

// For "a.cfg" the start is ".a.cfg.", 7 characters, so only names of 13 that end in six letters or
// digits match, such as ".a.cfg.Xy12Z9". Errors are not reported: a folder that cannot be listed
// ends the loop, and a file that cannot be removed stays.
void clear_stale_temporaries(const fs::path& path) {
  const std::string start = "." + utf8_of(path.filename()) + ".";
  // A bare file name has an empty parent, which cannot be listed, so "." stands in for it.
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = utf8_of(it->path().filename());
    if (name.size() != start.size() + kTemporaryLetters || !name.starts_with(start)) continue;
    bool letters = true;
    for (std::size_t i = start.size(); i < name.size(); ++i) letters = letters && is_temporary_letter(name[i]);
    std::error_code kind_error;
    // symlink_status looks at the entry itself, so a link with a matching name is left alone, as
    // is a folder.
    if (letters && fs::is_regular_file(fs::symlink_status(it->path(), kind_error))) fs::remove(it->path(), kind_error);
  }
}

// Writes into the existing file instead of replacing it, so its other hard links show the new text
// too. Without _O_CREAT, a missing file is an error.
std::optional<std::string> write_in_place(const fs::path& path, const std::string& text) {
  const std::string cannot = "cannot write " + quoted_path(utf8_of(path)) + ": ";
  const int fd = ::_wopen(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return cannot + std::strerror(errno);
  int error = 0;
  for (std::size_t written = 0; written < text.size() && error == 0;) {
    const int n = ::_write(fd, text.data() + written, static_cast<unsigned>(text.size() - written));
    // A write that takes nothing is reported as a full disk; otherwise the loop would never end.
    if (n <= 0) error = n < 0 ? errno : ENOSPC;
    if (n > 0) written += static_cast<std::size_t>(n);
  }
  // The old text is overwritten from the front, so a shorter one needs this cut: 50 bytes written
  // over 80 would leave the last 30 behind.
  if (error == 0) error = ::_chsize_s(fd, static_cast<__int64>(text.size()));
  if (error == 0) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    // This call reports through the system's last error, not errno, so the number is translated
    // for strerror.
    if (!FlushFileBuffers(handle)) error = errno_for_last_error();
  }
  // Closes after a failure too, but an earlier error is the one reported.
  if (::_close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return cannot + std::strerror(error);
  return std::nullopt;
}

}  // namespace tp
