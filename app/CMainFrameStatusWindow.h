// The main frame's status window over one long call: made, put in the open
// status slot and shown when the scope begins, destroyed when it ends
// unless the final progress notification had the frame destroy it first.
#pragma once

#include "app/CMainFrame.h"

#include <QPointer>

class CMainFrame::StatusWindowScope {
public:
    explicit StatusWindowScope(CMainFrame& frame);
    ~StatusWindowScope();
    StatusWindowScope(const StatusWindowScope&) = delete;
    StatusWindowScope& operator=(const StatusWindowScope&) = delete;

private:
    CMainFrame& m_frame;
    QPointer<QWidget> m_window;
};
