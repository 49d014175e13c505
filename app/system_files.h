#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// The few calls on files and descriptors that each system makes its own way;
// they live in app/posix/ and app/windows/. Paths are UTF-8 on every system,
// descriptors are the C library's, and a failure gives errno's number.
namespace tp::system_files {

// A new file made only if nothing has the name yet: for writing, its bytes
// kept exactly as written, not handed to programs started later, with the
// permissions of any ordinary new file. The descriptor, or -1 with errno set.
int create_new(const std::string& path);
// An existing file for reading; the descriptor, or -1 with errno set.
int open_to_read(const std::string& path);
// Whether what the descriptor reads is a folder.
bool is_folder(int fd);
// Whether the path names a folder.
bool is_folder(const std::string& path);

// At most `count` bytes; how many, or -1 with errno set.
std::ptrdiff_t read_some(int fd, void* into, std::size_t count);
std::ptrdiff_t write_some(int fd, const void* from, std::size_t count);
// 0 or the error number.
int close_file(int fd);
// Puts what was written on the disk; 0 or the error number.
int sync_file(int fd);
// Cuts the file back to its first `size` bytes; 0 or the error number.
int cut_file(int fd, std::int64_t size);

// The permission bits of the file at `path`, where the system keeps them.
std::optional<unsigned> permissions(const std::string& path);
// Gives the open file these permission bits; 0 or the error number.
int set_permissions(int fd, unsigned bits);
// Gives the file `from` the name `to`, in place of any file that had it, in
// one step; 0 or the error number.
int replace_file(const std::string& from, const std::string& to);
// Removes the file; nothing is told when that fails. Safe in an interrupt.
void remove_file(const char* path);

// A copy of the descriptor, above the low numbers and not handed to programs
// started later; -1 when none can be made.
int lasting_copy(int fd);

// The local time of day for `seconds`.
std::tm local_time(std::time_t seconds);

}  // namespace tp::system_files
