// A combo box of the device ports of a panel that a string, command or
// custom event action can be sent to: the setup (loopback) port, the two
// built-in IR emitter ports, the user IR ports and every port the panel's
// code maps already use. Each port shows once, with the text of its first
// source, in ascending order.
#pragma once

#include "platform/ResultCodes.h"

#include <QComboBox>

#include <cstdint>
#include <map>
#include <string>

class CQ7DocManager;

namespace Ravlin5 {

class CVQPortComboBox : public QComboBox {
    Q_OBJECT
public:
    // Code-map ports above this, or of external-button pages, are left out.
    static constexpr std::int32_t kMaxCodeMapPort = 100;
    static constexpr std::int32_t kFirstExternalButtonPage = 1002;

    CVQPortComboBox(CQ7DocManager* docManager, std::int32_t panelId, QWidget* parent = nullptr);

    // 0 when stored, 1 when the port was present (the first text stays); an
    // empty text becomes the number.
    HRESULT AddPort(std::int32_t port, const std::string& text);
    void Clear();
    // Fills for an action kind (the action's property id) and selects the
    // current port; 1 without a panel, E_UNEXPECTED for another kind.
    HRESULT Fill(std::int32_t actionKind, std::int32_t currentPort);
    // The port of an item; -1 outside the items.
    std::int32_t PortAt(int index) const;

signals:
    // Enter typed in the box (not passed to it), and the box losing the focus.
    void EnterPressed();
    void FocusLost();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    HRESULT ReadPort(std::int32_t propertyId, std::int32_t* out) const;

    CQ7DocManager* m_docManager;
    std::int32_t m_panelId;
    std::map<std::int32_t, std::string> m_entries;
};

}  // namespace Ravlin5
