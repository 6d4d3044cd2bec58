// "Save as Different Panel Type": the target panel type of the source's
// device class, its resolution, the external-buttons configuration and the
// four scale options, and the new file. The dialog converts nothing itself:
// Save checks the path, fills the request and hands it to its owner (the
// main window) through a queued SaveRequested; the conversion's progress
// reaches it as the document manager's progress notifications, and the view
// controller's completion hints end it (conversion done: accepted; results
// not zero: rejected). A conversion that fails comes back through
// OnConversionFailed, which shows its message and makes the dialog usable
// again.
#pragma once

#include "model/core/CNotificationTarget.h"
#include "model/core/ModelNotification.h"
#include "platform/ResultCodes.h"
#include "ui/common/controls/CPickerContext.h"
#include "ui/viewctl/CViewControllerObserver.h"

#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <string>

class CPanelComboBox;
class CViewController;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
namespace Ravlin5 {
class CExternalButtonsListBox;
class CResolutionSlider;
}  // namespace Ravlin5

class CSaveAsPanelTypeDlg : public QDialog, public CViewControllerObserver, public CNotificationTarget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Save as Different Panel Type";
    static constexpr const char* kExtension = ".ZU5";
    // The dialog's context help number (F1).
    static constexpr std::uint32_t kHelpId = 83;
    // The shortest time between two paints of the progress area while the
    // conversion runs.
    static constexpr int kProgressPaintMs = 200;
    // The largest picture decoded, in pixels.
    static constexpr qint64 kMaxPicturePixels = 16 * 1024 * 1024;

    // What the main window builds the conversion command from.
    struct Request {
        std::int32_t panelId = 0;
        std::string path;
        std::string panelType;
        std::string extButtonsKey;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::string screenDescription;
        std::int16_t options = 0;  // 1 buttons and popup pages, 2 fonts, 4 images, 8 aspect ratio
    };

    CSaveAsPanelTypeDlg(std::int32_t panelId, const CPickerContext& context, CViewController* viewController,
                        QWidget* parent = nullptr);
    ~CSaveAsPanelTypeDlg() override;

    // Browse: the project file dialog with the path; true with the chosen one.
    std::function<bool(std::string* path)> promptForFileName;

    const Request& GetRequest() const { return m_request; }
    // Save pressed with every check passed: the request is complete.
    void OnOK();
    // The conversion failed with that result: its message, the dialog usable again.
    void OnConversionFailed(HRESULT result);

    // ---- CViewControllerObserver ----
    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                      std::int32_t first, std::int32_t second) override;
    // ---- CNotificationTarget ----
    std::int32_t Notify(ModelNotification* notification) override;

    // For the owner and the tests.
    CPanelComboBox* PanelTypes() const { return m_panelTypes; }
    Ravlin5::CResolutionSlider* Resolutions() const { return m_slider; }
    Ravlin5::CExternalButtonsListBox* ExternalButtons() const { return m_extList; }
    QLineEdit* FileEdit() const { return m_file; }
    QPushButton* SaveButton() const { return m_save; }
    QCheckBox* AspectRatioCheck() const { return m_aspect; }
    QLabel* MessageText() const { return m_message; }
    QLabel* PanelText() const { return m_majorText; }
    QProgressBar* PanelBar() const { return m_major; }
    QProgressBar* PageBar() const { return m_minor; }

signals:
    // Queued to the owner: read GetRequest() and run the conversion.
    void SaveRequested(CSaveAsPanelTypeDlg* dialog);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void ReadSource();
    void SelectResolution(std::int32_t width, std::int32_t height, const std::string& extension);
    void FillExternalButtonsList(std::int32_t width, std::int32_t height);
    void UpdateAspectRatioCheck();
    void UpdateSave();
    bool IsTargetChanged() const;
    void OnPanelTypeChanged();
    void OnSliderMoved();
    void OnBrowse();
    void LoadPicture();
    bool CheckPath(std::string* path);
    void ShowProgressArea(bool shown);
    void ShowPendingProgress();
    void Warn(const std::string& text) const;
    std::pair<std::int32_t, std::int32_t> SizeAtSlider() const;
    std::int32_t SelectedTypeId() const;

    std::int32_t m_panelId;
    CPickerContext m_context;
    CViewController* m_viewController;
    bool m_registered = false;

    // The source, as the open panel has it.
    std::string m_sourceType;
    std::int32_t m_sourceWidth = 640, m_sourceHeight = 480;
    double m_sourceRatio = 4.0 / 3.0;
    std::string m_sourceDescription;
    std::string m_sourceKey;
    std::int32_t m_deviceClass = 1;
    int m_sourceRow = -1;

    Request m_request;
    std::int32_t m_lastMajorTotal = 0, m_lastMinorTotal = 0;
    // The latest progress notice, shown at most once per interval.
    ModelNotification m_pending;
    bool m_hasPending = false;
    bool m_progressQueued = false;  // a showing waits for the window's events
    QElapsedTimer m_progressShown;  // since the last showing

    CPanelComboBox* m_panelTypes = nullptr;
    Ravlin5::CResolutionSlider* m_slider = nullptr;
    QLabel* m_lower = nullptr;
    QLabel* m_higher = nullptr;
    QLabel* m_resolutionText = nullptr;
    QGroupBox* m_extGroup = nullptr;
    Ravlin5::CExternalButtonsListBox* m_extList = nullptr;
    QCheckBox* m_scaleButtons = nullptr;
    QCheckBox* m_scaleFonts = nullptr;
    QCheckBox* m_scaleImages = nullptr;
    QCheckBox* m_aspect = nullptr;
    QLineEdit* m_file = nullptr;
    QPushButton* m_browse = nullptr;
    QGroupBox* m_progressGroup = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_majorText = nullptr;
    QLabel* m_minorText = nullptr;
    QProgressBar* m_major = nullptr;
    QProgressBar* m_minor = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_picture = nullptr;
};
