// GDI+ through its flat functions only. The SDK's wrapper classes stay inside their own
// namespace; code here names GDI+ types and functions as gdip::GpImage, gdip::GdipDisposeImage.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace gdip {
using namespace Gdiplus;
using namespace Gdiplus::DllExports;
}  // namespace gdip
