#include "ui/common/dialogs/CPasteControlsDlg.h"

#include "model/core/CUserPrompt.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/Trace.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/dialogs/CDialogHost.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

struct BoxRow {
    std::uint32_t bit;
    const char* name;  // the control's object name
    const char* text;
    int group;
    PasteControl control;
    int retainRow;  // the retain box an overwrite box follows; -1 none
};

const char* const kGroups[] = {"Function codes", "Event options", "Images and sounds", "Dynamic data sources"};

const BoxRow kRows[CPasteControlsDlg::kBoxCount] = {
    {0x001, "RetainAddresses", "Retain &Address codes", 0, RetainAddressCodes, -1},
    {0x002, "RetainChannels", "Retain &Channel codes", 0, RetainChannelCodes, -1},
    {0x004, "RetainLevels", "Retain &Level codes", 0, RetainLevelCodes, -1},
    {0x200, "RetainPageFlips", "Retain &page flip and app window  references", 1, RetainPageFlipReferences, -1},
    {0x008, "RetainImages", "Retain &image references", 2, RetainImageReferences, -1},
    {0x010, "OverwriteImages", "Overwrite &utilized image names", 2, OverwriteImageNames, 4},
    {0x080, "RetainSounds", "Retain s&ound references", 2, RetainSoundReferences, -1},
    {0x100, "OverwriteSounds", "Over&write utilized sounds", 2, OverwriteSounds, 6},
    {0x400, "RetainDynamicData", "Retain d&ynamic data references", 3, RetainDynamicDataReferences, -1},
    {0x800, "OverwriteDynamicData", "Overwrite utilized dy&namic data", 3, OverwriteDynamicData, 8},
};

using Setter = void (CQ7DocManager::*)(VARIANT_BOOL);

Setter SetterOf(PasteControl control)
{
    switch (control) {
    case RetainAddressCodes: return &CQ7DocManager::SetRetainAddressCodes;
    case RetainChannelCodes: return &CQ7DocManager::SetRetainChannelCodes;
    case RetainLevelCodes: return &CQ7DocManager::SetRetainLevelCodes;
    case RetainPageFlipReferences: return &CQ7DocManager::SetRetainPageFlipReferences;
    case RetainImageReferences: return &CQ7DocManager::SetRetainImageReferences;
    case OverwriteImageNames: return &CQ7DocManager::SetOverwriteImageNames;
    case RetainSoundReferences: return &CQ7DocManager::SetRetainSoundReferences;
    case OverwriteSounds: return &CQ7DocManager::SetOverwriteSounds;
    case RetainDynamicDataReferences: return &CQ7DocManager::SetRetainDynamicDataReferences;
    case OverwriteDynamicData: return &CQ7DocManager::SetOverwriteDynamicData;
    default: return nullptr;
    }
}

VARIANT_BOOL Flag(const QCheckBox* box) { return box->isChecked() ? VARIANT_TRUE : VARIANT_FALSE; }

std::uint32_t Pack(int high, int low)
{
    return (static_cast<std::uint32_t>(high) << 16) | (static_cast<std::uint32_t>(low) & 0xFFFFu);
}

}  // namespace

CPasteControlsDlg::CPasteControlsDlg(bool modeless, CQ7DocManager* docManager, CSettingsStore* store,
                                     QWidget* parent)
    : QDialog(parent, Qt::Tool), m_modeless(modeless), m_docManager(docManager), m_store(store)
{
    setObjectName(QStringLiteral("PasteControlsDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* layout = new QVBoxLayout(this);
    QVBoxLayout* groups[std::size(kGroups)] = {};
    for (std::size_t g = 0; g < std::size(kGroups); ++g) {
        auto* box = new QGroupBox(QString::fromLatin1(kGroups[g]), this);
        groups[g] = new QVBoxLayout(box);
        layout->addWidget(box);
    }
    for (int i = 0; i < kBoxCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kRows[i].text), this);
        box->setObjectName(QString::fromLatin1(kRows[i].name));
        groups[kRows[i].group]->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this, i] { OnClick(i); });
        m_boxes[i] = box;
    }
    auto* row = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &CPasteControlsDlg::OnCancel);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    new CContextHelp(this, kHelpId);
    // Without a stored position the window stands at the main window's top left.
    if (parent != nullptr) move(parent->window()->frameGeometry().topLeft() + QPoint(40, 80));
    LoadSettings();
}

QCheckBox* CPasteControlsDlg::Box(PasteControl control) const
{
    for (int i = 0; i < kBoxCount; ++i)
        if (kRows[i].control == control) return m_boxes[i];
    return nullptr;
}

std::uint32_t CPasteControlsDlg::CheckedBits() const
{
    std::uint32_t bits = 0;
    for (int i = 0; i < kBoxCount; ++i)
        if (m_boxes[i]->isChecked()) bits |= kRows[i].bit;
    return bits;
}

void CPasteControlsDlg::ApplyToDocManager()
{
    if (m_docManager == nullptr) return;
    for (int i = 0; i < kBoxCount; ++i)
        if (const Setter set = SetterOf(kRows[i].control)) (m_docManager->*set)(Flag(m_boxes[i]));
}

void CPasteControlsDlg::SetBoxesFromBits(std::uint32_t bits)
{
    for (int i = 0; i < kBoxCount; ++i) m_boxes[i]->setChecked((bits & kRows[i].bit) != 0);
    FollowRetainBoxes();
}

void CPasteControlsDlg::FollowRetainBoxes()
{
    for (int i = 0; i < kBoxCount; ++i)
        if (kRows[i].retainRow >= 0) m_boxes[i]->setEnabled(m_boxes[kRows[i].retainRow]->isChecked());
}

void CPasteControlsDlg::OnClick(int row)
{
    if (m_docManager != nullptr)
        if (const Setter set = SetterOf(kRows[row].control)) (m_docManager->*set)(Flag(m_boxes[row]));
    FollowRetainBoxes();
    SaveSettings();
}

void CPasteControlsDlg::Settings(bool save)
{
    if (save) Save();
    else Load();
}

QRect CPasteControlsDlg::ParentRect() const
{
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : CDialogHost::MainWindow();
    return owner != nullptr ? owner->frameGeometry() : QRect();
}

bool CPasteControlsDlg::RectFits(const QRect& rect) const
{
    // Edges as the stored values give them: right and bottom just outside.
    const int left = rect.x(), top = rect.y(), right = rect.x() + rect.width(), bottom = rect.y() + rect.height();
    if (left <= 0 || top <= 0 || right <= left || bottom <= top) return false;
    const QRect owner = ParentRect();
    if (!owner.isValid()) return false;
    const int ownerRight = owner.x() + owner.width(), ownerBottom = owner.y() + owner.height();
    if (top > ownerBottom || bottom > ownerBottom || left > ownerRight || right > ownerRight) return false;
    if (left < owner.x() || top < owner.y()) return false;
    // On a screen that is there now.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().contains(rect)) return true;
    return false;
}

void CPasteControlsDlg::Load()
{
    const std::string key = CQ7DocManager::kPasteControlsKey;
    std::uint32_t bits = 0;
    if (m_store != nullptr && m_store->GetDword(SettingsHive::CurrentUser, key, kSettingsValue, &bits) == S_OK) {
        SetBoxesFromBits(bits);
        ApplyToDocManager();
    } else if (m_docManager != nullptr) {
        // Nothing stored (or not a number): the boxes show what the next
        // paste does.
        SetBoxesFromBits(m_docManager->GetPasteControlBits());
    }
    if (m_store == nullptr) return;
    std::uint32_t topLeft = 0, bottomRight = 0;
    if (m_store->GetDword(SettingsHive::CurrentUser, key, kTopLeftValue, &topLeft) != S_OK) topLeft = 0;
    if (m_store->GetDword(SettingsHive::CurrentUser, key, kBottomRightValue, &bottomRight) != S_OK) bottomRight = 0;
    const int left = static_cast<int>(topLeft >> 16), top = static_cast<int>(topLeft & 0xFFFFu);
    const int right = static_cast<int>(bottomRight >> 16), bottom = static_cast<int>(bottomRight & 0xFFFFu);
    const QRect stored(left, top, right - left, bottom - top);
    if (RectFits(stored)) move(left, top);
}

void CPasteControlsDlg::Save()
{
    if (m_store == nullptr) return;
    const std::string key = CQ7DocManager::kPasteControlsKey;
    const auto write = [this, &key](const char* name, std::uint32_t value) {
        const HRESULT hr = m_store->SetDword(SettingsHive::CurrentUser, key, name, value);
        if (hr != S_OK) {
            RVL_TRACE_WHERE();
            TraceMessage("####### CPasteControlsDlg: Failed to persist setting <%s>. Result code: %d ####### \n", name,
                         static_cast<int>(hr));
        }
        return hr == S_OK;
    };
    write(kSettingsValue, CheckedBits());
    // The window's rectangle, moved back inside the main window.
    const QRect frame = frameGeometry();
    int left = std::max(frame.x(), 0), top = std::max(frame.y(), 0);
    int right = left + frame.width(), bottom = top + frame.height();
    const QRect owner = ParentRect();
    if (owner.isValid()) {
        const int ownerRight = owner.x() + owner.width(), ownerBottom = owner.y() + owner.height();
        if (bottom > ownerBottom) {
            top -= bottom - ownerBottom;
            bottom = ownerBottom;
        }
        if (right > ownerRight) {
            left -= right - ownerRight;
            right = ownerRight;
        }
    }
    write(kTopLeftValue, Pack(left, top));
    if (write(kBottomRightValue, Pack(right, bottom))) ApplyToDocManager();
}

void CPasteControlsDlg::OnCancel()
{
    SaveSettings();
    if (!m_modeless) {
        done(IDCANCEL);
        return;
    }
    QObject* receiver = parentWidget() != nullptr ? static_cast<QObject*>(parentWidget()) : CDialogHost::MainWindow();
    CDialogHost::Post(CDialogHost::kPasteControlsClosed, receiver);
}

void CPasteControlsDlg::closeEvent(QCloseEvent* event)
{
    // The frame's close button is Close: the main window ends the window.
    event->ignore();
    OnCancel();
}
