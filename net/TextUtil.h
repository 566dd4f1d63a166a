#pragma once
// Cutting and formatting the texts and records that several layers share.

#include <string>

namespace net {

// Cuts a writable zero-terminated text in place at '|': fields[i] points into the text, and each '|' that
// ends a taken field becomes a zero byte. After `max` fields (at least one, whatever `max` says) the rest
// of the text, if any, is left whole and `*rest` points at it; otherwise `*rest` is null (`rest` may be
// null). A null text gives 0 fields. `fields` holds at least max(max, 1) entries.
//
// Split decoded (UTF-8) text only: in code page 936 a '|' byte can be the second half of a character.
int SplitFields(char* text, char** fields, int max, char** rest);

// Appends two lowercase hexadecimal digits per byte; nothing for a length of 0 or less.
void BytesToHex(const void* data, int length, std::string& text);

// n = -1 copies the whole string with its terminator; n >= 0 copies like strncpy (at most n characters,
// zero-padded, unterminated when the source is that long). Null pointers or another negative n: nothing.
void CopyStringBounded(char* destination, const char* source, int n);

} // namespace net
