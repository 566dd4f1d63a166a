// The platform layer's window tests share one QApplication.

#include "tests/support/QtApplicationEnvironment.h"

KMQT_QT_APPLICATION_ENVIRONMENT("tests_platform_ui");
