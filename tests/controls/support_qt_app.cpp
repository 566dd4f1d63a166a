// The controls' tests share one QApplication.

#include "tests/support/QtApplicationEnvironment.h"

KMQT_QT_APPLICATION_ENVIRONMENT("tests_controls");
