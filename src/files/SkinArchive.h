// The skin archive (every picture of the user interface, read from the file
// on each request) and the tool archive (held in memory whole).
#pragma once

#include <cstdint>

class CDibImage;

constexpr char SKIN_ARCHIVE_FILE[] = "Interface.trn";
constexpr char SKIN_ARCHIVE_FILE_TW[] = "Interface_tw.trn";
constexpr char SKIN_ARCHIVE_FILE_JP[] = "Interface_jp.trn";
constexpr char TOOL_ARCHIVE_FILE[] = "Interface_tool.trn";

// Language 1: traditional Chinese, 2: Japanese, anything else: English.
const char* SkinArchiveFileName(int language);

// Checks the archive of the language (CRC, title, version) in the current
// directory and keeps its directory; shows a message and fails otherwise.
bool LoadSkinArchive(int language);
void ReleaseSkinArchive();
bool IsSkinArchiveLoaded();
// Decodes the first picture of that exact name into `image`.
bool GetSkinPicture(const char* name, CDibImage& image);

bool LoadToolArchive();
// Points into the in-memory tool archive; the caller decodes it as PNG.
bool FindToolPicture(const char* name, const uint8_t** data, uint32_t* size);
void ReleaseToolArchive();
