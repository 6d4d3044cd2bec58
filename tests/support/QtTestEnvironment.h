// One offscreen Qt application for a whole test run, made before the
// first test and gone after the last. A test executable registers it once:
//   [[maybe_unused]] auto* const g_qt = RavlinTestSupport::AddQtTestEnvironment("test_name");
// With a style name, the application takes that style (so that colours
// come from a known palette).
#pragma once

#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace RavlinTestSupport {

class CQtTestEnvironment : public ::testing::Environment {
public:
    CQtTestEnvironment(std::string name, std::string style) : m_name(std::move(name)), m_style(std::move(style)) {}
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        m_argv[0] = m_name.data();
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
        if (!m_style.empty()) QApplication::setStyle(QStyleFactory::create(QString::fromStdString(m_style)));
    }
    void TearDown() override { m_application.reset(); }

private:
    std::string m_name;
    std::string m_style;
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> m_application;
};

inline ::testing::Environment* AddQtTestEnvironment(const std::string& name, const std::string& style = "")
{
    return ::testing::AddGlobalTestEnvironment(new CQtTestEnvironment(name, style));
}

}  // namespace RavlinTestSupport
