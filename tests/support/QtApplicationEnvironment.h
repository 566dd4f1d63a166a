#pragma once
// One QApplication for a whole test run, made before the first test and destroyed after the last. A test
// folder that builds windows registers it once, in one of its support files:
//   KMQT_QT_APPLICATION_ENVIRONMENT("tests_framework")

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace testsupport {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    explicit QtApplicationEnvironment(const char* name) { std::snprintf(m_name, sizeof m_name, "%s", name); }
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[32] = {};
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

} // namespace testsupport

// gtest takes ownership of registered environments.
#define KMQT_QT_APPLICATION_ENVIRONMENT(name)                             \
    [[maybe_unused]] static const auto* const kQtApplicationEnvironment = \
        ::testing::AddGlobalTestEnvironment(new ::testsupport::QtApplicationEnvironment(name))
