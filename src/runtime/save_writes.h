#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The steps with which a save writes, flushes and checks its files. Each fails with
// TFileStepError (file_walk.h) and the system's reason. Writes and flushes go through
// SaveFileCalls() (safe_file.h), which tests replace.

// A process limit on file size (ulimit -f) would end the process with SIGXFSZ at the first
// write beyond it. Checked before anything is written: every file a save writes starts empty
// or is written from its start, so its size is the whole of what is written.
void CheckFileSizeLimit(std::uint64_t size);

void WriteAll(int fd, std::string_view content);

void SyncFile(int fd);

// Makes changes to the folder's names durable. Some file systems cannot sync a folder; the
// content is complete under its name by then, so a failure is not reported.
void SyncDirectory(int dir);

// Copies `size` bytes from the start of `from` to the start of `to`.
void CopyContent(int from, int to, std::uint64_t size);

// Whether the name `name` in `dir` stands for the open file `fd`.
bool NameIsFile(int dir, const std::string& name, int fd);
