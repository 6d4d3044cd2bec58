// What the dynamic loader maps when the program starts: not the network
// stack (libcurl, Qt Network), not the XML parser's shared build (which
// pulls libcurl in), not the sound codecs, not libcrypto and not libsecret
// with GIO and GObject under it; those load on first use.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

#ifdef RVL_PROGRAM
TEST(StartupLibraries, TheProgramStartsWithoutNetworkXmlOrSoundLibraries)
{
    // The loader lists what it maps and stops before the program runs.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(RVL_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    const std::string listed = program.readAllStandardOutput().toStdString();
    ASSERT_NE(listed.find("libQt6Widgets"), std::string::npos) << listed;
    for (const char* library :
         {"libcurl", "libxerces-c", "libsndfile", "libQt6Network", "libproxy", "libgnutls", "libcrypto", "libsecret",
          "libgio-2.0", "libgobject-2.0"}) {
        SCOPED_TRACE(library);
        EXPECT_EQ(listed.find(library), std::string::npos) << listed;
    }
}
#endif

}  // namespace
