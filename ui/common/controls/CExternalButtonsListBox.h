// A list box of the external-button configurations a panel type offers for
// one resolution, each row identified by its key. "<none>" (key "") when
// the resolution has no options.
#pragma once

#include "model/resources/CQ7Resolutions.h"
#include "platform/ResultCodes.h"

#include <QListWidget>

#include <map>
#include <string>

namespace Ravlin5 {

class CExternalButtonsListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CExternalButtonsListBox(QWidget* parent = nullptr);

    // 0 when real options were listed, 1 when only "<none>" is shown.
    HRESULT Fill(const CQ7Resolutions* resolution);
    void Clear();
    // The row of the trimmed key (exact comparison); -1 for no key, an
    // empty key or an empty list.
    int FindKey(const std::string& key) const;
    // The key of a row; 1 and an empty key when the row has none.
    HRESULT GetKey(int row, std::string* key) const;

private:
    CQ7Resolutions::ConfigurationMap m_options;
    std::map<int, std::string> m_keys;
};

}  // namespace Ravlin5
