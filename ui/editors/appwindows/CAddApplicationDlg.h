// Panel > Add Application Window...: the catalogue's applications as
// thumbnails; choosing one proposes a unique window name, shows its
// description, minimum size (swapped on a portrait panel), size presets and
// window types. OK checks the size against the application and the panel,
// then creates the application window (a popup page of the AppWindow type
// with its id, geometry, window type and parameters) in one undoable command
// and opens it in a design view. "Check For Updates" ends the dialog with
// kUpdateRequested so the main frame can update the catalogue and reopen it.
#pragma once

#include "ui/dialogs/CProjectDialogServices.h"

#include <QDialog>

#include <cstdint>
#include <string>

class CAppMarketPlaceProvider;
class CImageFileListCtrl;
class CQ8Command;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace Q8Apps {
class App;
}

class CAddApplicationDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kUpdateRequested = 4;
    static constexpr const char* kCaption = " Add Application Window";
    static constexpr std::uint32_t kHelpId = 142;

    CAddApplicationDlg(const CProjectDialogServices& services, CAppMarketPlaceProvider* provider, QWidget* parent,
                       bool offerUpdate = false);
    ~CAddApplicationDlg() override;

    bool IsUpdateRequested() const { return m_updateRequested; }
    CImageFileListCtrl* List() const { return m_list; }
    const Q8Apps::App* ChosenApp() const { return m_app; }
    int MinWidth() const { return m_minWidth; }
    int MinHeight() const { return m_minHeight; }

    void accept() override;
    void OnAspectRatioSelectionChange();

private:
    void OnSelectionChanged();
    void LoadChosenApp();
    void FillSizes();
    bool CheckValue(QLineEdit* edit, int* out);
    void Refuse(const std::string& text, QLineEdit* edit);
    // Adds the import of the application's images to the window's command;
    // throws when they cannot be built.
    void AddImageImports(CQ8Command* create);
    bool CreateAppWindow(const std::string& name, int left, int top, int width, int height);

    CProjectDialogServices m_services;
    CAppMarketPlaceProvider* m_provider;
    std::int32_t m_panelId = 0;
    int m_panelWidth = 640, m_panelHeight = 480;
    int m_minWidth = 512, m_minHeight = 300;
    bool m_landscape = true;
    bool m_updateRequested = false;
    const Q8Apps::App* m_app = nullptr;
    CImageFileListCtrl* m_list = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLineEdit* m_left = nullptr;
    QLineEdit* m_top = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QComboBox* m_aspect = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_name = nullptr;
};
