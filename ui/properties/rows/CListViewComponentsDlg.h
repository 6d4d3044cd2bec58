// "Edit Listview Components": the primary text, the secondary text (only
// with a primary text) and the image of a listview button's rows, as the
// components mask (1 image, 2 primary text, 4 secondary text).
#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;

namespace Ravlin5 {

class CListViewComponentsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr std::int32_t kImage = 1;
    static constexpr std::int32_t kPrimaryText = 2;
    static constexpr std::int32_t kSecondaryText = 4;
    static constexpr std::int32_t kHelpContext = 160;

    explicit CListViewComponentsDlg(QWidget* parent = nullptr);

    // Before it runs: the mask it starts from; after OK: the chosen one.
    void SetMask(std::int32_t mask);
    std::int32_t GetMask() const { return m_mask; }

public slots:
    void accept() override;

private:
    void ApplySecondaryRule();

    QCheckBox* m_primary = nullptr;
    QCheckBox* m_secondary = nullptr;
    QCheckBox* m_image = nullptr;
    std::int32_t m_mask = 0;
};

}  // namespace Ravlin5
