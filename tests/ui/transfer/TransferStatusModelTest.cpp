// The Transfer Status pane's model: cells changed in a burst reach the views
// as one notice, at the flush or before rows are added or removed. (The
// executable's Qt application is registered in VHMSettingsDialogTest.)
#include "ui/transfer/CTransferStatusListCtrl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

struct SNotices {
    int count = 0;
    int firstRow = -1, lastRow = -1, firstColumn = -1, lastColumn = -1;
    void Watch(CTransferStatusModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& a, const QModelIndex& b) {
            ++count;
            firstRow = a.row();
            lastRow = b.row();
            firstColumn = a.column();
            lastColumn = b.column();
        });
    }
};

CTransferStatusModel::SRow Row(std::int32_t job)
{
    CTransferStatusModel::SRow row;
    row.job = job;
    row.status = QStringLiteral("Pending");
    return row;
}

}  // namespace

TEST(TransferStatusModel, ABurstOfChangesReachesTheViewsOnceAtTheFlush)
{
    CTransferStatusModel model;
    for (int i = 1; i <= 3; ++i) model.Append(Row(i));
    SNotices notices;
    notices.Watch(model);
    for (int i = 0; i < 500; ++i) {
        model.Rows()[1].done = static_cast<std::uint32_t>(i);
        model.Changed(1, 1);
    }
    model.Changed(2, 0);
    EXPECT_EQ(notices.count, 0);
    EXPECT_TRUE(model.HasWaitingChanges());
    model.FlushChanges();
    EXPECT_EQ(notices.count, 1);
    EXPECT_EQ(notices.firstRow, 1);
    EXPECT_EQ(notices.lastRow, 2);
    EXPECT_EQ(notices.firstColumn, 0);
    EXPECT_EQ(notices.lastColumn, 1);
    EXPECT_EQ(model.Rows()[1].done, 499u);  // the figures themselves are current at once
    model.FlushChanges();
    EXPECT_EQ(notices.count, 1);  // nothing waits any more
}

TEST(TransferStatusModel, WaitingChangesGoOutOnTheirOwnAndBeforeRowsMove)
{
    CTransferStatusModel model;
    for (int i = 1; i <= 3; ++i) model.Append(Row(i));
    SNotices notices;
    notices.Watch(model);
    // Before a row goes, what changed is told with the rows as they were.
    model.Changed(2, 1);
    model.Remove(0);
    EXPECT_EQ(notices.count, 1);
    EXPECT_EQ(notices.firstRow, 2);
    ASSERT_EQ(model.rowCount(), 2);
    // And without any other event, within the flush interval.
    model.Changed(0, 1);
    QElapsedTimer clock;
    clock.start();
    while (notices.count < 2 && clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(notices.count, 2);
    EXPECT_FALSE(model.HasWaitingChanges());
}
