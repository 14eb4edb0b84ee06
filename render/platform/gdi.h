// The device layer the painter, calibration and exports draw and read through.
// Every name lives in namespace pcdgdi. The build picks the backend by putting
// exactly one backend directory on the include path:
//   render/platform/win32  - the real GDI and profile functions of Windows
//   render/platform/posix  - our own raster device and INI file reader/writer
// Both provide the same names with the same meaning, so no code above this
// layer needs to know which one it runs on.
#ifndef PELLICORDE_GDI_H
#define PELLICORDE_GDI_H

#include "gdi_backend.h"

#endif
