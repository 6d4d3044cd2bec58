/*
 * Builds the wizard page on which the user picks a numbered image sequence or puts one together
 * frame by frame. The page owns the sequences; m_entries holds plain pointers to them in the order
 * of the combo box, and m_current points to the one shown in the thumbnail list. A choice in the
 * box goes through SelectionChanged, which refills the list. The edit actions first call
 * CopyToCustom and then change the custom sequence and the list in step, because a frame and its
 * thumbnail are matched by index alone. Store hands the current sequence to the wizard's shared
 * data.
 */
#include "ui/statewizard/CStateWizardSequencePage.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7Image.h"
#include "platform/TextCodec.h"
#include "platform/imaging/CImagingLibrary.h"
#include "ui/navigator/ThumbListTypes.h"
#include "ui/resources/CResourceSelectionDlg.h"
#include "ui/statewizard/CSequenceListCtrl.h"
#include "ui/statewizard/CSequenceThumbnail.h"
#include "ui/statewizard/CStateWizard.h"
#include "ui/statewizard/CStateWizardPictures.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* ToolButton(QWidget* parent, const char* text, const char* tip, const char* name,
                        CStateWizardPictures::ButtonIcon icon)
{
    auto* button = new QPushButton(CStateWizardPictures::ButtonIconOf(icon), QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(tip));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one of these instead of the wizard's own default button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CStateWizardSequencePage::CStateWizardSequencePage(CStateWizard& wizard)
    : CStateWizardPage(wizard, "Animation Wizard - Create Sequence (Step 2 of 6)", 8)
{
    setObjectName(QStringLiteral("SequencePage"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Add and organize individual imported images into a custom sequence, or choose a pre-defined "
                       "sequence built from imported images with embedded frame numbers (e.g., myAnimation001.png)."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* top = new QHBoxLayout;
    auto* boxLabel = new QLabel(QStringLiteral("&Sequence:"), this);
    m_box = new QComboBox(this);
    m_box->setObjectName(QStringLiteral("Combo1163"));
    boxLabel->setBuddy(m_box);
    top->addWidget(boxLabel);
    top->addWidget(m_box, 1);
    layout->addLayout(top);
    m_list = new CSequenceListCtrl(this);
    m_list->Create(TLCS_SHOWSELALWAYS | TLCS_ENSUREVISIBLE | TLCS_GRIDLINES | TLCS_LABELSEPARATOR | TLC_WS_VISIBLE,
                   QRect(), this, 1276);
    m_list->setMinimumHeight(150);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    m_add = ToolButton(this, "&Add...", "Add Frames", "Button1277", CStateWizardPictures::kAdd);
    m_remove = ToolButton(this, "&Remove", "Remove Frames", "Button1278", CStateWizardPictures::kRemove);
    m_left = ToolButton(this, "Move &Left", "Move Frames Left", "Button1279", CStateWizardPictures::kMoveLeft);
    m_right = ToolButton(this, "Move Righ&t", "Move Frames Right", "Button1280", CStateWizardPictures::kMoveRight);
    for (QPushButton* b : {m_add, m_remove, m_left, m_right}) buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(WarningRow(&m_warning, &m_warningIcon, "Text1312", "Icon1314", kUnequalText));
    connect(m_add, &QPushButton::clicked, this, [this] { AddFrames(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { RemoveFrames(); });
    connect(m_left, &QPushButton::clicked, this, [this] { MoveFramesLeft(); });
    connect(m_right, &QPushButton::clicked, this, [this] { MoveFramesRight(); });
    // The activated signal comes only from a choice by the user. Code that calls setCurrentIndex
    // must therefore call SelectionChanged itself if the list is to be refilled.
    connect(m_box, &QComboBox::activated, this, [this] { SelectionChanged(); });
    m_list->SetSelectionHook([this] { UpdateButtons(); });
}

CStateWizardSequencePage::~CStateWizardSequencePage()
{
    // The thumbnails go before the sequences they show.
    m_list->DeleteAllThumbnails(false);
}

// On failure it returns false and leaves width and height untouched, so the caller has to supply
// its own values.
bool CStateWizardSequencePage::ReadSize(const std::string& name, std::int32_t* width, std::int32_t* height) const
{
    std::string path;
    CImageFileInfo info;
    // Only a plain name of a file in the image folder itself is read.
    if (!m_files.PathOf(name, &path) || CImagingLibrary::GetFileInfo(path, info) != S_OK) return false;
    *width = info.width;
    *height = info.height;
    return true;
}

void CStateWizardSequencePage::Initialise()
{
    if (m_initialised) return;
    m_initialised = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_folder = m_wizard.Services().PanelText(m_wizard.Data().panelId, kPropMapResourceLocation);
    // The index must be built before BuildPredefined, whose size lookups go through ReadSize and
    // m_files.
    m_files.Build(m_folder);
    BuildPredefined();
    if (!m_custom) {
        m_custom = std::make_unique<CSequenceInfo>();
        m_custom->custom = 1;
    }
    TLCMetrics metrics = m_list->GetMetrics();
    metrics.verticalSpacing = 2;
    metrics.horizontalSpacing = 2;
    metrics.labelGap = 5;
    m_list->SetMetrics(metrics);
    m_list->SetViewMode(TLCV_SINGLEROW);
    m_list->ModifyListStyle(0, TLCS_SHOWSELALWAYS | TLCS_ENSUREVISIBLE | TLCS_GRIDLINES | TLCS_LABELSEPARATOR);
    m_list->SetImageFolder(m_folder);
    QApplication::restoreOverrideCursor();
}

// Clearing m_predefined destroys the sequences, so pointers to them in m_entries and m_current are
// stale until FillBox and SelectionChanged have run. Without a document manager or an image list,
// no predefined sequences are offered.
void CStateWizardSequencePage::BuildPredefined()
{
    m_predefined.clear();
    CQ7DocManager* dm = m_wizard.Services().docManager;
    std::vector<CQ7Image> images;
    if (dm == nullptr || dm->GetImageList(m_wizard.Data().panelId, &images, VARIANT_FALSE) != S_OK) return;
    std::vector<std::string> names;
    names.reserve(images.size());
    for (const CQ7Image& image : images) names.push_back(image.FileName());
    m_predefined = CSequenceInfo::BuildPredefined(
        names, [this](const std::string& name, std::int32_t* w, std::int32_t* h) { return ReadSize(name, w, h); });
}

void CStateWizardSequencePage::FillBox()
{
    m_box->clear();
    m_entries.clear();
    // Box and m_entries are filled in step: item i of the box stands for m_entries[i], and index 0
    // is the custom sequence.
    m_entries.push_back(m_custom.get());
    m_box->addItem(QString::fromLatin1(kCustomName));
    for (const auto& sequence : m_predefined) {
        m_entries.push_back(sequence.get());
        m_box->addItem(QString::fromStdString(TextCodec::Cp1252ToUtf8(sequence->BoxText())));
    }
}

void CStateWizardSequencePage::Activate()
{
    Initialise();
    CStateWizardData& data = m_wizard.Data();
    if (!m_shown) {
        m_shown = true;
        FillBox();
        m_current = m_custom.get();
        data.sequenceIndex = 0;
        data.sequence = nullptr;
        // FillBox leaves the first item current, which would equal the starting index 0. Going to
        // -1 makes the test below see a change, so the first visit fills the list through
        // SelectionChanged.
        m_box->setCurrentIndex(-1);
    }
    const int index = std::clamp<int>(data.sequenceIndex, 0, m_box->count() - 1);
    // On a later visit with the same index the list is left as it is, together with its scroll
    // position and selection.
    if (m_box->currentIndex() != index) {
        m_box->setCurrentIndex(index);
        SelectionChanged();
    }
    emit completeChanged();
}

bool CStateWizardSequencePage::isComplete() const { return m_list->GetItemCount() >= 2; }

void CStateWizardSequencePage::SelectionChanged()
{
    const int index = m_box->currentIndex();
    // Index -1 means the box has no choice; m_current and the list then keep their state.
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
    m_current = m_entries[static_cast<std::size_t>(index)];
    FillList(*m_current);
    m_remove->setEnabled(false);
    m_left->setEnabled(false);
    m_right->setEnabled(false);
    UpdateWarning();
    emit completeChanged();
}

// Fits the list to the sequence's largest frame and shows labels only for the custom sequence. A
// sequence without a known size, such as an empty one, leaves the list's settings as they were.
void CStateWizardSequencePage::ApplySizes(const CSequenceInfo& sequence)
{
    if (sequence.largestWidth < 1 || sequence.largestHeight < 1) return;
    if (sequence.custom != 0)
        m_list->ModifyListStyle(TLCS_NOLABELS, 0);
    else
        m_list->ModifyListStyle(0, TLCS_NOLABELS);
    m_list->SetMinThumbnailSize(40, 0);
    // The limit is opened wide first, so the maximum set for an earlier sequence is not in force
    // while the new size is set.
    m_list->SetMaxThumbnailSize(10000, 10000);
    m_list->SetThumbnailSize(-1, -1, static_cast<double>(sequence.largestWidth) / sequence.largestHeight);
    // The maximum width never falls below the minimum of 40. Frames of 16 x 16 give a ratio of 1.0
    // and a maximum of 40 x 16; frames of 200 x 100 give 2.0 and 200 x 100.
    m_list->SetMaxThumbnailSize(std::max(40, sequence.largestWidth), sequence.largestHeight);
}

bool CStateWizardSequencePage::AppendThumbnail(const CSequenceFrame& frame)
{
    auto thumb = std::make_unique<CSequenceThumbnail>(m_folder, frame.fileName);
    thumb->SetColours(m_list->palette().color(QPalette::Base), m_list->palette().color(QPalette::Button));
    // If the list refuses the thumbnail, the unique_ptr still owns it and deletes it on return.
    if (!m_list->AddThumbnail(thumb.get(), false)) return false;
    thumb.release();  // the list owns it now
    return true;
}

void CStateWizardSequencePage::FillList(const CSequenceInfo& sequence)
{
    m_list->SetRedraw(false);
    m_list->DeleteAllThumbnails(false);
    ApplySizes(sequence);
    for (const auto& frame : sequence.frames)
        if (!AppendThumbnail(*frame)) break;
    m_list->RecalcLayout();
    m_list->SetRedraw(true);
}

// Makes the custom sequence current before an edit and does nothing if it already is. The
// thumbnails are not rebuilt, so selected indexes taken before the call still fit both the list
// and the copied frames.
void CStateWizardSequencePage::CopyToCustom()
{
    if (m_current == m_custom.get() || m_current == nullptr) return;
    m_current->CopyInto(*m_custom);
    m_current = m_custom.get();
    // This does not send activated, so SelectionChanged does not run and the list keeps its
    // thumbnails and selection.
    m_box->setCurrentIndex(0);
    m_list->ModifyListStyle(TLCS_NOLABELS, 0);
    m_list->RecalcLayout();
    m_list->RedrawAll();
}

void CStateWizardSequencePage::AddFrames()
{
    const CResourceServices& services = m_wizard.Services();
    CResourceSelectionDlg dialog(services, m_wizard.Data().panelId, this);
    dialog.SetResourceType(IResourceSelection::kImages, false);
    dialog.SetMultiSelect(true);
    dialog.SetAllowNone(false);
    const int result = dialog.exec();
    // Handled before the dialog's result is looked at, because images may have been imported even
    // if the user then cancelled.
    if (dialog.Imported()) {
        m_files.Build(m_folder);
        // New images may form new sequences: offer them, keeping the choice.
        CSequenceInfo before;
        // BuildPredefined destroys the sequence m_current may point to, so the values that
        // identify it are copied first and used to find its successor.
        const bool wasCustom = m_current == nullptr || m_current == m_custom.get();
        if (!wasCustom) {
            before.prefix = m_current->prefix;
            before.suffix = m_current->suffix;
            before.digitCount = m_current->digitCount;
        }
        BuildPredefined();
        FillBox();
        int index = 0;
        // Takes the first predefined sequence of the same kind. If there is none, or the custom
        // sequence was current, the index stays 0.
        for (std::size_t i = 1; i < m_entries.size() && !wasCustom && index == 0; ++i)
            if (m_entries[i]->SameKind(before)) index = static_cast<int>(i);
        m_box->setCurrentIndex(index);
        SelectionChanged();
    }
    if (result != QDialog::Accepted || dialog.GetSelectedCount() < 1) return;
    m_list->SetRedraw(false);
    int firstNew = -1;
    for (int i = 0; i < dialog.GetSelectedCount(); ++i) {
        const std::string name = dialog.GetSelectedName(i);
        if (name.empty()) continue;
        // Called inside the loop so that a selection with only empty names does not switch to the
        // custom sequence. After the first frame it has no effect.
        CopyToCustom();
        auto frame = std::make_unique<CSequenceFrame>();
        frame->fileName = name;
        frame->iconSlot = 0;
        frame->frameNumber = 0;
        // A frame whose file cannot be read is still added, with -1 as the mark for an unknown
        // size.
        if (!ReadSize(name, &frame->width, &frame->height)) frame->width = frame->height = -1;
        // The reference is to the frame object, not to the unique_ptr, which is empty after the
        // move below.
        const CSequenceFrame& added = *frame;
        m_custom->AddFrame(std::move(frame));
        if (firstNew < 0) firstNew = m_list->GetItemCount();
        ApplySizes(*m_custom);
        if (!AppendThumbnail(added)) break;
    }
    m_list->RecalcLayout();
    m_list->SetRedraw(true);
    if (firstNew >= 0) m_list->EnsureVisibleAt(firstNew);
    UpdateWarning();
    emit completeChanged();
    UpdateButtons();
}

void CStateWizardSequencePage::MoveFramesLeft()
{
    const std::vector<int> selected = m_list->SelectedIndexes();
    // If the first selected frame is already at the left end, the whole move is refused, so the
    // selected frames keep their distances.
    if (selected.empty() || selected.front() <= 0) return;
    m_list->SetRedraw(false);
    CopyToCustom();
    auto& frames = m_custom->frames;
    // Ascending order lets each frame step into the place the one before it has left. With A B C D
    // and indexes 2 and 3 selected, the swaps give A C B D and then A C D B.
    for (int a : selected) {
        m_list->MoveThumbnail(a, a - 1);
        std::swap(frames[static_cast<std::size_t>(a)], frames[static_cast<std::size_t>(a - 1)]);
    }
    m_list->SetRedraw(true);
    m_list->EnsureVisibleAt(selected.front() - 1);
    UpdateButtons();
}

void CStateWizardSequencePage::MoveFramesRight()
{
    const std::vector<int> selected = m_list->SelectedIndexes();
    if (selected.empty() || selected.back() >= m_list->GetItemCount() - 1) return;
    m_list->SetRedraw(false);
    CopyToCustom();
    auto& frames = m_custom->frames;
    // Moving right needs descending order. With A B C D and indexes 1 and 2 selected, the swaps
    // give A B D C and then A D B C; ascending order would carry B along twice.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int a = *it;
        // The target is the gap to insert into, counted while the thumbnail is still in place: to
        // go from 1 to 2 it must land before index 3. The swap below makes the same change in the
        // frames.
        m_list->MoveThumbnail(a, a + 2);
        std::swap(frames[static_cast<std::size_t>(a)], frames[static_cast<std::size_t>(a + 1)]);
    }
    m_list->SetRedraw(true);
    m_list->EnsureVisibleAt(selected.front() + 1);
    UpdateButtons();
}

void CStateWizardSequencePage::RemoveFrames()
{
    const std::vector<int> selected = m_list->SelectedIndexes();
    if (selected.empty()) return;
    m_list->SetRedraw(false);
    CopyToCustom();
    // The index that the frame after the last selected one will have once the selection is gone.
    // Removing 2, 3 and 5 gives 5 - 3 + 1 = 3, where the former frame 6 ends up.
    int position = selected.back() - static_cast<int>(selected.size()) + 1;
    auto& frames = m_custom->frames;
    // Removing from the back keeps the remaining, lower indexes valid.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (*it < static_cast<int>(frames.size())) frames.erase(frames.begin() + *it);
        m_list->RemoveThumbnailAt(*it, false);
    }
    m_custom->RecomputeSizes();
    ApplySizes(*m_custom);
    m_list->RecalcLayout();
    m_list->SetRedraw(true);
    // If the last frame was removed, the new last one is selected. An emptied list gives 0 - 1 =
    // -1, and nothing is selected.
    if (position == m_list->GetItemCount()) --position;
    if (position >= 0) m_list->SelectOnlyAt(position, true);
    UpdateWarning();
    emit completeChanged();
    UpdateButtons();
}

void CStateWizardSequencePage::UpdateButtons()
{
    const std::vector<int> selected = m_list->SelectedIndexes();
    m_remove->setEnabled(!selected.empty());
    // Relies on SelectedIndexes being in ascending order: front is the leftmost selected frame and
    // back the rightmost.
    m_left->setEnabled(!selected.empty() && selected.front() > 0);
    m_right->setEnabled(!selected.empty() && selected.back() < m_list->GetItemCount() - 1);
}

void CStateWizardSequencePage::UpdateWarning()
{
    const bool unequal = m_current != nullptr && m_current->unequalSizes != 0;
    m_warning->setVisible(unequal);
    m_warningIcon->setVisible(unequal);
}

void CStateWizardSequencePage::Store()
{
    CStateWizardData& data = m_wizard.Data();
    data.sequenceIndex = std::max(0, m_box->currentIndex());
    // The data receives a plain pointer; the sequence still belongs to this page.
    data.sequence = m_current;
}

bool CStateWizardSequencePage::Check()
{
    if (m_current != nullptr && m_current->frames.size() >= 2) return true;
    m_wizard.Message(kTooFewText, MB_ICONERROR);
    return false;
}
