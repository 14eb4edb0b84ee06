// INI profile files on POSIX, with the meaning of the Windows functions of
// the same name: the calibration of the painter reads and writes them
// through the device layer, and the tool through this header.
//
// Lines are separated by LF; a CR before the LF belongs to the line ending.
// Blanks (spaces, tabs) around section names, keys and values are ignored.
// "[name]" (text after the first ']' ignored) starts a section; "key=value"
// (split at the first '=') is an entry; a line starting with ';' and any
// other line mean nothing. Names compare case-insensitively (ASCII). Only the
// first section of a name counts; later sections of the same name are kept
// but never read or written. A relative file name, with or without a
// directory, is taken relative to the current directory. Null or empty
// names, or a file that is missing, unreadable or not a regular file, find
// nothing.
#ifndef PELLICORDE_FILES_PROFILE_H
#define PELLICORDE_FILES_PROFILE_H

namespace pcdfile {

// The value of key in section as an int returned as unsigned: blanks, an
// optional sign, then decimal digits up to the first other character ("12abc"
// is 12, "abc" and "" are 0); values beyond 32 bits saturate at INT_MIN or
// INT_MAX. defaultValue when the file, the section or the key is missing.
unsigned GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                           const char* file);

// Sets key in section to value: replaces the value of the first matching key
// of the first matching section, else adds "key=value" after the last
// non-blank line of that section, else appends "[section]" and "key=value" at
// the end of the file, which is created if missing. New lines take the line
// ending of the file's first line (LF for a new file). Every other byte of the
// file is kept. The file is replaced atomically (a uniquely named temporary
// beside it, written, synced, given the original's permission bits and renamed
// over it); on any failure the temporary is removed, the file is left as it
// was and the result is 0. A file the caller may not write is refused as
// well, although a rename would get past its permissions. Writers in this
// process serialise on a mutex, writers of all processes on an exclusive
// flock of the file's directory.
// Refused (0): a null or empty file name; a null section, key or value
// (deleting entries is not supported); a line break in any of them; a
// section name with ']'; a key with '=', or starting with '[' or ';'; a
// section or key that is empty after trimming. A symbolic link is followed
// and its target replaced, except where the kernel's protected_symlinks rule
// would refuse it (another user's link in a sticky, world-writable directory;
// so is another user's file there). 1 on success; on 0, errno says why.
int WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* file);

}  // namespace pcdfile

#endif
