#include "outputs/user_folders.h"

// windows.h first: the others need what it declares.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>

#include "outputs/windows/wide_text.h"

namespace tp {
namespace {

std::optional<std::filesystem::path> known_folder(const KNOWNFOLDERID& which) {
  PWSTR path = nullptr;
  std::optional<std::filesystem::path> folder;
  if (SHGetKnownFolderPath(which, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path != nullptr && *path != L'\0') {
    folder = std::filesystem::path(path);
  }
  // Freed on failure too, as the call requires; null is allowed, and folder holds its own copy by
  // now.
  CoTaskMemFree(path);
  return folder;
}

// The program's own folder when a file named "portable" is there: a game
// carried on a USB stick keeps its settings, records and screenshots with it.
std::optional<std::filesystem::path> portable_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  if (!std::filesystem::is_regular_file(folder / L"portable", error)) return std::nullopt;
  return folder;
}

}  // namespace

// The environment's own UTF-16, carried on as UTF-8.
std::optional<std::string> environment_variable(const char* name) {
  const wchar_t* value = ::_wgetenv(wide_text(name).c_str());
  if (value == nullptr || *value == L'\0') return std::nullopt;
  return utf8_text(value);
}

std::optional<std::filesystem::path> config_folder() {
  if (auto folder = portable_folder()) return folder;
  if (auto folder = known_folder(FOLDERID_RoamingAppData)) return folder;
  if (const wchar_t* appdata = ::_wgetenv(L"APPDATA"); appdata != nullptr && *appdata != L'\0') {
    return std::filesystem::path(appdata);
  }
  return std::nullopt;
}

std::string no_config_folder_reason() { return "%APPDATA% is not known"; }

std::optional<std::filesystem::path> data_folder() { return config_folder(); }

std::optional<std::filesystem::path> system_pictures_folder() {
  if (auto folder = portable_folder()) return folder;
  return known_folder(FOLDERID_Pictures);
}

}  // namespace tp
