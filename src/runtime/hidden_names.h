#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The names of the hidden files that a save makes beside a file: ".<name part>.<12 hex
// digits>.tmp" for its temporaries and ".bak" for the copy of the old content, within the 255
// bytes that a file name may have. The name part tells which file they belong to: the name
// itself, or for a name of more than kMaxNameInTemp bytes its start, "~" and a digest of the
// whole name (name_digest.h), more than kMaxNameInTemp bytes in all, so that no two names share
// a name part. Pure: nothing here touches the file system.

inline constexpr const char* kTemporarySuffix = ".tmp";
inline constexpr const char* kCopySuffix = ".bak";

// A name up to this long is its own name part.
inline constexpr std::size_t kMaxNameInTemp = 200;

// ".<name part>.<12 random hex digits><suffix>".
std::string HiddenNameFor(const std::string& name, const char* suffix);

// What every hidden file of `name` starts with: ".<name part>.".
std::string HiddenHead(const std::string& name);

// Whether `entry` is "<head><12 hex digits><suffix>", the head being ".<name part>.".
bool IsHiddenName(std::string_view entry, std::string_view head, std::string_view suffix);

// Earlier versions gave a long name as its start, "~" and 16 hexadecimal digits of a 64-bit
// FNV-1a digest, all within kMaxNameInTemp bytes. That form is still read, so that their copies
// are found where nothing else in the folder can claim them (LeftSaveCopies). Two names can
// share it: a name that is itself such a part, or a name chosen for the same 64-bit digest.
std::string OldNamePart(std::string_view name);

// Whether `entry` is a name that earlier versions made for the long name `name` with `suffix`.
bool IsOldHiddenNameOf(std::string_view entry, std::string_view name, std::string_view suffix);
