// The program as the benchmarks that measure it through its windows run it:
// offscreen (the caller makes the Qt application first), its application
// object started on a settings file of a temporary folder, with a new
// project made by File > New under the job name given. The program ends
// with the object.
#pragma once

#include "app/CRavlin5.h"
#include "bench/BenchPrompt.h"
#include "platform/settings/CSettingsStore.h"

#include <QTemporaryDir>

#include <cstdio>
#include <string>

class CBenchProgram {
public:
    explicit CBenchProgram(std::string jobName)
        : m_store(m_folder.filePath(QStringLiteral("settings")).toStdString()), m_prompt(std::move(jobName)),
          m_app(m_store, nullptr)
    {
        m_app.SetUiPrompt(&m_prompt);
        m_started = m_app.InitInstance({"ravlin5"}) && m_app.OnFileNew();
        if (!m_started) std::fprintf(stderr, "the project could not be made\n");
    }
    ~CBenchProgram() { m_app.ExitInstance(); }
    CBenchProgram(const CBenchProgram&) = delete;
    CBenchProgram& operator=(const CBenchProgram&) = delete;

    // False when start-up or New failed (said on stderr).
    bool Started() const { return m_started; }
    CRavlin5& App() { return m_app; }
    // A file of the temporary folder.
    std::string File(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)).toStdString(); }

private:
    QTemporaryDir m_folder;
    CSettingsStore m_store;
    CBenchPrompt m_prompt;
    CRavlin5 m_app;
    bool m_started = false;
};
