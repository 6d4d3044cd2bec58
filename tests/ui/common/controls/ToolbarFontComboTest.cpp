// The drawing toolbar's font box, offscreen: taking a new catalogue while
// keeping the selection lists the new fonts and keeps the font chosen
// before when the new list holds it (matched as the box matches names),
// else selects the first entry, whatever the names (names that differ only
// in case, an empty name, no fonts at all); the lists are those a plain
// refill makes.
#include "ui/common/controls/CVQFontComboBox.h"
#include "ui/common/controls/CVQToolbarFontCombo.h"

#include <QSignalSpy>
#include <QToolBar>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

CSystemFontInfoList Catalogue(const std::vector<std::string>& names)
{
    CSystemFontInfoList list;
    for (const std::string& name : names) {
        CSystemFontInfo record;
        record.fullName = name;
        record.family = name;
        list.push_back(record);
    }
    // A second face of a file is not listed.
    CSystemFontInfo second;
    second.fullName = "Second Face";
    second.faceIndex = 1;
    list.push_back(second);
    return list;
}

struct Box {
    Box()
    {
        bar.addAction(&action);
        combo = action.Combo();
    }
    QToolBar bar;
    CVQToolbarFontCombo action{32870, 180};
    CVQFontComboBox* combo = nullptr;
};

TEST(ToolbarFontComboTest, TakingACatalogueKeepsTheChosenFontWhereTheNewListHasIt)
{
    const std::vector<std::vector<std::string>> lists = {
        {"Beta", "alpha", "Gamma"}, {"Sans", "sans", "SANS", "Mono"}, {"Zed", "", "Able"}, {}, {"Only"}};
    const CSystemFontInfoList before = Catalogue({"Gamma", "Delta", "sans", "SANS"});
    for (const std::vector<std::string>& names : lists) {
        for (int chosenBefore : {-2, -1, 0, 2, 3}) {  // -2: no catalogue before
            SCOPED_TRACE(testing::Message() << names.size() << " names, chosen before " << chosenBefore);
            const CSystemFontInfoList catalogue = Catalogue(names);
            Box refilled, kept;
            for (Box* box : {&refilled, &kept}) {
                ASSERT_NE(box->combo, nullptr);
                if (chosenBefore == -2) continue;
                box->action.SetCatalogue(&before);
                box->combo->setCurrentIndex(chosenBefore);
            }
            const QString chosen = kept.combo->currentIndex() >= 0 ? kept.combo->currentText() : QString();
            QSignalSpy chosenByUser(kept.combo, &QComboBox::activated);
            QSignalSpy triggered(&kept.action, &QAction::triggered);
            refilled.action.SetCatalogue(&catalogue);
            kept.action.SetCatalogueKeepingSelection(&catalogue);
            // Taking a catalogue is no choice of the user's.
            EXPECT_EQ(chosenByUser.count(), 0);
            EXPECT_EQ(triggered.count(), 0);

            // The toolbar's box lists the first faces in the catalogue's
            // order, as a plain refill does.
            ASSERT_EQ(kept.combo->count(), static_cast<int>(names.size()));
            for (int i = 0; i < kept.combo->count(); ++i)
                EXPECT_EQ(kept.combo->itemText(i).toStdString(), names[static_cast<std::size_t>(i)]);
            ASSERT_EQ(kept.combo->count(), refilled.combo->count());
            for (int i = 0; i < kept.combo->count(); ++i) {
                EXPECT_EQ(kept.combo->itemText(i), refilled.combo->itemText(i));
                EXPECT_EQ(kept.combo->itemData(i), refilled.combo->itemData(i));
            }
            // The font chosen before stays chosen where the new list has it
            // (the same name first, else one that differs only in case).
            int expected = -1;
            for (Qt::CaseSensitivity match : {Qt::CaseSensitive, Qt::CaseInsensitive})
                for (int i = 0; expected < 0 && !chosen.isEmpty() && i < kept.combo->count(); ++i)
                    if (kept.combo->itemText(i).compare(chosen, match) == 0) expected = i;
            if (expected < 0 && !names.empty()) expected = 0;
            EXPECT_EQ(kept.combo->currentIndex(), expected);
            const CSystemFontInfo* selected = kept.action.GetSelectedFont();
            if (expected < 0)
                EXPECT_EQ(selected, nullptr);
            else
                EXPECT_EQ(selected, &*std::next(catalogue.begin(), expected));
        }
    }
}

}  // namespace
