// "Dynamic Resource": the fields of a dynamic image or a dynamic data source
// (name, host, path, file, user, password, refresh rate and, by kind, the
// "Refresh only at panel startup" flag or the format and the force-reload
// flag). OK checks the entries in a fixed order, each failure with its own
// warning and the focus on its field; the caller builds the commands.
#pragma once

#include "ui/resources/CResourceServices.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

struct CDynamicResourceValues {
    std::string name, host, path, file, user, password;
    std::int32_t protocol = 0;
    std::int32_t refresh = 0;
    bool preserve = false;
    bool forceReload = false;
    std::int32_t format = 1;
};

class CDynamicResourceDialog : public QDialog {
    Q_OBJECT
public:
    // Kinds.
    static constexpr std::int32_t kDynamicImage = 0;
    static constexpr std::int32_t kDynamicResource = 1;
    static constexpr std::int32_t kDynamicData = 2;
    static constexpr std::int32_t kMaxRefresh = 3600;
    // Field ids.
    static constexpr int kName = 1534, kProtocol = 1535, kHost = 1536, kFile = 1537, kUser = 1538, kPath = 1539,
                         kRefresh = 1541, kPassword = 1545, kPreserve = 1625, kForceReload = 1398, kXport = 1309,
                         kCsvHeaders = 1310, kCsv = 1311;

    static constexpr const char* kEmptyName = "Resource name cannot be empty.";
    static constexpr const char* kInvalidName =
        "An invalid character or characters were detected in the name.\n\nPlease reenter a name without any of the "
        "following characters...\n\n(Pipe | ), (period . ), (colon : ), (asterisk * ),\n(question mark ? ), (less "
        "than sign < ), (greater than sign > ),\n(forward slash / ), (backward slash \\ ), (double quote \")\nor "
        "Unicode characters.";
    static constexpr const char* kNameInUse = "Resource name is already in use.";
    static constexpr const char* kEmptyHost = "Resource host cannot be empty.";
    static constexpr const char* kHostNameOnly = "Resource host must contain the host name or IP address only.";
    static constexpr const char* kHostSpaces = "Resource host cannot contain spaces.";
    static constexpr const char* kEmptyFile = "Resource file cannot be empty.";
    static constexpr const char* kEmptyUser = "Resource user cannot be empty.";
    // Control characters would end up in the address or the request.
    static constexpr const char* kControlCharactersFormat = "Resource %s cannot contain control characters.";

    CDynamicResourceDialog(const CResourceServices& services, std::int32_t panelId, std::int32_t kind,
                           QWidget* parent);
    ~CDynamicResourceDialog() override;

    void SetValues(const CDynamicResourceValues& values);
    void SetFormat(std::int32_t format) { m_values.format = format; }
    const CDynamicResourceValues& GetValues() const { return m_values; }
    bool IsCreateMode() const { return m_nameOnEntry.empty(); }

    QLineEdit* Field(int id) const;
    QCheckBox* PreserveBox() const { return m_preserve; }
    QCheckBox* ForceReloadBox() const { return m_forceReload; }
    QRadioButton* FormatButton(int format) const;
    QSpinBox* RefreshBox() const { return m_refresh; }
    // The help context id of the dialog's use.
    std::uint32_t HelpId() const;

    int exec() override;

public slots:
    void accept() override;

private:
    void Initialise();
    void OnRefreshChanged();
    bool Refuse(const char* text, QWidget* field);
    bool NameTaken(const std::string& name) const;

    const CResourceServices& m_services;
    std::int32_t m_panelId;
    std::int32_t m_kind;
    std::string m_nameOnEntry;
    CDynamicResourceValues m_values;
    std::vector<std::string> m_otherNames;
    bool m_initialised = false;
    QLineEdit* m_name = nullptr;
    QComboBox* m_protocolList = nullptr;
    QLabel* m_protocolLabel = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_file = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QSpinBox* m_refresh = nullptr;
    QCheckBox* m_preserve = nullptr;
    QCheckBox* m_forceReload = nullptr;
    QGroupBox* m_formatGroup = nullptr;
    QRadioButton* m_formats[3] = {nullptr, nullptr, nullptr};
};
