// The calibration file that TestPrint reads and writes: an absolute path
// ending in prtconfig.ini, fixed when the library is built. Each build of
// the library (the installed one, the test suite's, the DLL) links exactly
// one generated definition of it.
#ifndef PELLICORDE_TEST_CALIBRATION_FILE_H
#define PELLICORDE_TEST_CALIBRATION_FILE_H

namespace pcdpaint {
extern const char kTestCalibrationFile[];
}  // namespace pcdpaint

#endif
