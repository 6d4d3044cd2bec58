/*
 * Fill collects the ports of one panel into m_entries, a map keyed by port number, and only at its
 * end turns the map into visible items. The map's ordering sorts the list, and its refusal of a
 * second key means the order in which Fill visits the sources decides whose text a port gets.
 * AddPort on its own therefore changes nothing on screen. The two event overrides at the end
 * report Enter and the loss of focus as signals.
 */
#include "ui/common/controls/CVQPortComboBox.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQXCodeMap.h"
#include "platform/TextCodec.h"

#include <QKeyEvent>

#include <cstdio>
#include <vector>

namespace Ravlin5 {

namespace {
std::string Format(const char* format, std::int32_t a, std::int32_t b = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}
}  // namespace

CVQPortComboBox::CVQPortComboBox(CQ7DocManager* docManager, std::int32_t panelId, QWidget* parent)
    : QComboBox(parent), m_docManager(docManager), m_panelId(panelId)
{
}

HRESULT CVQPortComboBox::AddPort(std::int32_t port, const std::string& text)
{
    // emplace leaves an existing entry alone: after port 5 is stored as "5 - loopback port",
    // AddPort(5, "") returns S_FALSE and the loopback text stays.
    return m_entries.emplace(port, text.empty() ? Format("%d", port) : text).second ? S_OK : S_FALSE;
}

void CVQPortComboBox::Clear()
{
    clear();
    m_entries.clear();
}

// S_FALSE means the property was read but holds neither integer type; *out then keeps its old
// value. FAILED is false for S_FALSE, so in Fill it skips one port and not the rest.
HRESULT CVQPortComboBox::ReadPort(std::int32_t propertyId, std::int32_t* out) const
{
    VARIANT value;
    const HRESULT result = m_docManager->GetProperty(propertyId, &value, m_panelId, 0, 0, 0, -1, 0);
    if (result != S_OK) return result;
    if (value.vt() == VT_I4) *out = value.lVal();
    else if (value.vt() == VT_I2) *out = value.iVal();
    else return S_FALSE;
    return S_OK;
}

HRESULT CVQPortComboBox::Fill(std::int32_t actionKind, std::int32_t currentPort)
{
    Clear();
    if (m_panelId <= 0 || m_docManager == nullptr) return S_FALSE;
    HRESULT result = S_OK;
    std::int32_t port = 0;
    if (actionKind == kPropActionCommand && ReadPort(kPropPanelSetupPort, &port) == S_OK)
        AddPort(port, Format("%d - loopback port", port));
    // A read that fails outright also skips the ports after it.
    bool readable = true;
    const struct {
        std::int32_t propertyId;
        const char* format;
    } builtIn[] = {{kPropPanelOrv38KHzIrEmitterPort, "%d - ORV 38KHz IR port"},
                   {kPropPanelOrv455KHzIrEmitterPort, "%d - ORV 455KHz IR port"}};
    for (const auto& b : builtIn) {
        const HRESULT read = ReadPort(b.propertyId, &port);
        if (FAILED(read)) {
            readable = false;
            break;
        }
        // port is reused between reads, so the S_OK test keeps a number left by an earlier read
        // from being added under this text.
        if (read == S_OK && port > 0) AddPort(port, Format(b.format, port));
    }
    if (readable) {
        // The count is reached in three steps: type name, type record, count. If one of them
        // fails, userIRs stays 0 and the loop below does nothing.
        std::int16_t userIRs = 0;
        VARIANT typeName;
        if (m_docManager->GetProperty(kPropPanelPanelType, &typeName, m_panelId, 0, 0, 0, -1, 0) == S_OK &&
            typeName.vt() == VT_BSTR) {
            std::string name = typeName.bstrVal();
            CQ7PPF type;
            VARIANT count;
            if (m_docManager->FindPanelType(&name, &type, VARIANT_FALSE) == S_OK &&
                type.GetUserIRCount(&count, 0) == S_OK && count.vt() == VT_I2)
                userIRs = count.iVal();
        }
        for (std::int32_t number = 1; number <= userIRs; ++number) {
            VARIANT value;
            if (m_docManager->GetUserIRPort(m_panelId, &value, number) == S_OK && value.vt() == VT_I4)
                AddPort(value.lVal(), Format("%d - User IR port %d", value.lVal(), number));
        }
    }
    std::vector<CQXCodeMap> maps;
    if (actionKind == kPropActionString) result = m_docManager->GetStringCodeMaps(m_panelId, &maps);
    else if (actionKind == kPropActionCommand || actionKind == kPropActionCustom)
        result = m_docManager->GetCommandCodeMaps(m_panelId, &maps);
    else result = E_UNEXPECTED;
    // The visible items were already emptied by Clear and are only added further down, so dropping
    // the map leaves the box wholly empty.
    if (FAILED(result)) {
        m_entries.clear();
        return result;
    }
    // Port 100 on page 1001 is kept; port 101, or page 1002, is left out.
    for (const CQXCodeMap& map : maps)
        if (map.Port() > 0 && map.Port() <= kMaxCodeMapPort && map.PageId() < kFirstExternalButtonPage) AddPort(map.Port(), std::string());
    // Comes last so that a port already found keeps its fuller text. The limits above don't apply:
    // a current port of 150 still gets an item to select.
    if (currentPort > 0) AddPort(currentPort, std::string());
    for (const auto& [number, text] : m_entries) {
        addItem(QString::fromStdString(TextCodec::Cp1252ToUtf8(text)), number);
        if (number == currentPort) setCurrentIndex(count() - 1);
    }
    return S_OK;
}

std::int32_t CVQPortComboBox::PortAt(int index) const
{
    if (index < 0 || index >= count()) return -1;
    return itemData(index).toInt();
}

void CVQPortComboBox::keyPressEvent(QKeyEvent* event)
{
    // Accepting ends the event here; an ignored key would travel on to the parent, where a dialog
    // presses its default button on Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit EnterPressed();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CVQPortComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    emit FocusLost();
}

}  // namespace Ravlin5
