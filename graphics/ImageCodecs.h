// The installed GDI+ encoders, found by the braced upper-case text of their format GUID.
// Format texts are compared byte for byte, so a lower-case text matches no encoder.
#pragma once

#include "core/ByteArray.h"
#include "graphics/GdiplusFlat.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One encoder as GDI+ describes it; texts in the OEM code page.
struct CodecInfoRecord {
    std::string Clsid;
    std::string FormatID;
    std::string CodecName;
    std::string DllName;
    std::string FormatDescription;
    std::string FilenameExtension;
    std::string MimeType;
    std::int32_t Flags = 0;
    std::int32_t Version = 0;
    std::int32_t SigCount = 0;
    std::int32_t SigSize = 0;
    ByteArray SigPattern;
    ByteArray SigMask;
};

// The number of installed encoders; `list` gets one record each, and stays as it was when
// GDI+ cannot say.
int ImageEncoderList(std::vector<CodecInfoRecord>& list);
// The CLSID text of the first encoder of `format`; empty when none matches.
std::string EncoderClsidForFormat(std::string_view format);
// The 16 CLSID bytes of the first encoder of `format`; empty when none matches.
ByteArray FindEncoderClsid(std::string_view format);

// NUL-terminated UTF-16 as 8-bit text in the OEM code page; null gives the empty text.
std::string WideToOem(const wchar_t* wide);
