// The Transfer Status pane's model: cells changed in a burst reach the views
// as one notice at the flush, and rows gone meanwhile leave together. (The
// executable's Qt application is registered in VHMSettingsDialogTest.)
#include "ui/transfer/CTransferStatusListCtrl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

TEST(TransferStatusModel, RowsGoneMeanwhileLeaveTogetherAfterTheChangedCells)
{
    CTransferStatusModel model;
    for (int i = 1; i <= 5; ++i) model.Append(Row(i));
    SNotices notices;
    notices.Watch(model);
    std::vector<std::pair<int, int>> removed;
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int first, int last) { removed.push_back({first, last}); });
    std::vector<int> taken;
    model.onRowTaken = [&](int row) { taken.push_back(row); };
    model.Changed(4, 1);
    model.Remove(0);
    model.Remove(1);
    model.Remove(3);
    // Gone from the queue at once, from the views at the flush.
    EXPECT_EQ(model.LiveCount(), 2);
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.RowOf(2), -1);
    EXPECT_EQ(model.RowOf(3), 2);
    EXPECT_TRUE(removed.empty());
    // Without any other event, within the flush interval: first the changed
    // cell with the rows as they were, then one removal per run of rows.
    QElapsedTimer clock;
    clock.start();
    while (model.HasWaitingChanges() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(notices.count, 1);
    EXPECT_EQ(notices.firstRow, 4);
    EXPECT_EQ(removed, (std::vector<std::pair<int, int>>{{3, 3}, {0, 1}}));
    EXPECT_EQ(taken, (std::vector<int>{3, 1, 0}));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.Rows()[0].job, 3);
    EXPECT_EQ(model.Rows()[1].job, 5);
    EXPECT_EQ(model.RowOf(5), 1);
}
