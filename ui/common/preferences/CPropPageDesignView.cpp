#include "ui/common/preferences/CPropPageDesignView.h"

#include "model/core/CUserPrompt.h"
#include "ui/common/preferences/CColorButton.h"
#include "ui/common/preferences/CPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The transparency sample: squares of the chosen size in the second colour
// on the first, the odd rows shifted by one square.
class CCheckerboardSample : public QWidget {
public:
    explicit CCheckerboardSample(CPropPageDesignView* page) : QWidget(page), m_page(page)
    {
        setMinimumSize(96, 48);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        std::uint32_t first = 0, second = 0;
        m_page->SampleColours(&first, &second);
        const int size = std::max(1, m_page->CheckerSize()->currentData().toInt());
        QPainter painter(this);
        const QRect r = rect();
        painter.fillRect(r, CColorButton::ToQColor(first));
        const QColor squares = CColorButton::ToQColor(second);
        painter.setClipRect(r);
        for (int row = 0, y = 0; y < r.height(); ++row, y += size)
            for (int x = row % 2 == 0 ? 0 : size; x < r.width(); x += 2 * size) painter.fillRect(x, y, size, size, squares);
        painter.setClipping(false);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }

private:
    CPropPageDesignView* m_page;
};

// A text trimmed of blanks and then of trailing copies of a character.
QString TrimmedOf(const QString& text, QChar trailing)
{
    QString t = text.trimmed();
    while (t.endsWith(trailing)) t.chop(1);
    return t;
}

bool AllDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

void SelectByValue(QComboBox* box, int value, bool firstWhenNone)
{
    const int index = box->findData(value);
    box->setCurrentIndex(index >= 0 ? index : firstWhenNone ? 0 : -1);
}

}  // namespace

CPropPageDesignView::CPropPageDesignView(const CPreferencesSheetServices& services, QWidget* parent)
    : CPreferencePage(services, kHelpId, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_zoom = new QComboBox(this);
    m_zoom->setEditable(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    m_monitor = new QLineEdit(this);
    m_gutter = new CColorButton(this);
    m_autoStack = new QCheckBox(QStringLiteral("&Auto-Stack New Windows"), this);
    m_gridStyle = new QComboBox(this);
    m_gridSize = new QLineEdit(this);
    m_snap = new QLineEdit(this);
    m_gridColor = new CColorButton(this);
    form->addRow(QStringLiteral("Initial &Zoom"), m_zoom);
    form->addRow(QStringLiteral("&Monitor Visible Size"), m_monitor);
    form->addRow(QStringLiteral("&Gutter Color"), m_gutter);
    form->addRow(m_autoStack);
    form->addRow(QStringLiteral("Grid &Style"), m_gridStyle);
    form->addRow(QStringLiteral("Grid S&ize"), m_gridSize);
    form->addRow(QStringLiteral("Snap &Tolerance"), m_snap);
    form->addRow(QStringLiteral("Grid &Color"), m_gridColor);
    layout->addLayout(form);
    auto* transparency = new QGroupBox(QStringLiteral("Transparency"), this);
    auto* tform = new QFormLayout(transparency);
    m_checkerStyle = new QComboBox(this);
    m_checkerSize = new QComboBox(this);
    m_customLabel = new QLabel(QStringLiteral("C&ustom Colors"), this);
    auto* customRow = new QHBoxLayout;
    m_customBg = new CColorButton(this);
    m_customFg = new CColorButton(this);
    customRow->addWidget(m_customBg);
    customRow->addWidget(m_customFg);
    tform->addRow(QStringLiteral("St&yle"), m_checkerStyle);
    tform->addRow(QStringLiteral("Siz&e"), m_checkerSize);
    tform->addRow(m_customLabel, customRow);
    m_sample = new CCheckerboardSample(this);
    tform->addRow(m_sample);
    layout->addWidget(transparency);
    m_subPageGroup = new QGroupBox(QStringLiteral("Sub-Pages"), this);
    auto* subLayout = new QFormLayout(m_subPageGroup);
    auto* layoutColour = new CColorButton(m_subPageGroup);
    layoutColour->setEnabled(false);
    subLayout->addRow(QStringLiteral("La&yout Color"), layoutColour);
    layout->addWidget(m_subPageGroup);
    m_reset = new QPushButton(QStringLiteral("&Reset"), this);
    layout->addWidget(m_reset, 0, Qt::AlignRight);
    layout->addStretch();

    const auto modified = [this] {
        if (!m_loading) SetModified();
    };
    connect(m_zoom, &QComboBox::currentTextChanged, this, modified);
    connect(m_monitor, &QLineEdit::textEdited, this, modified);
    connect(m_autoStack, &QCheckBox::clicked, this, modified);
    connect(m_gridStyle, &QComboBox::currentIndexChanged, this, modified);
    connect(m_gridSize, &QLineEdit::textEdited, this, modified);
    connect(m_snap, &QLineEdit::textEdited, this, modified);
    connect(m_gutter, &CColorButton::colorChosen, this, modified);
    connect(m_gridColor, &CColorButton::colorChosen, this, modified);
    connect(m_checkerStyle, &QComboBox::currentIndexChanged, this, [this] {
        UpdateCustomControls();
        OnCheckerboardChanged();
    });
    connect(m_checkerSize, &QComboBox::currentIndexChanged, this, [this] { OnCheckerboardChanged(); });
    connect(m_customBg, &CColorButton::colorChosen, this, [this] { OnCheckerboardChanged(); });
    connect(m_customFg, &CColorButton::colorChosen, this, [this] { OnCheckerboardChanged(); });
    connect(m_reset, &QPushButton::clicked, this, [this] { ResetValues(); });
}

QString CPropPageDesignView::ZoomText(std::int32_t zoom) { return QString::asprintf("%ld%%", static_cast<long>(zoom)); }

QString CPropPageDesignView::MonitorText(std::int32_t tenths)
{
    return QString::asprintf("%0.1f", tenths / 10.0) + QLatin1Char('"');
}

void CPropPageDesignView::OnInitDialog()
{
    m_loading = true;
    const std::pair<const char*, int> zooms[] = {{"25%", 25},   {"50%", 50},       {"75%", 75},        {"100%", 100},
                                                 {"150%", 150}, {"200%", 200},     {"400%", 400},      {"Fit Page", -1},
                                                 {"Fit Width", -2}, {"Fit Height", -3}, {"Actual Size", -4}};
    for (const auto& [text, value] : zooms) m_zoom->addItem(QString::fromUtf8(text), value);
    for (const auto& [text, value] : {std::pair{"Line", 0}, {"Dashed Line", 1}, {"Dots", 2}})
        m_gridStyle->addItem(QString::fromUtf8(text), value);
    for (const auto& [text, value] : {std::pair{"Tiny", 6}, {"Small", 12}, {"Medium", 18}, {"Large", 24}})
        m_checkerSize->addItem(QString::fromUtf8(text), value);
    for (const auto& [text, value] : {std::pair{"Light", 0}, {"Medium", 1}, {"Dark", 2}, {"Custom", 3}})
        m_checkerStyle->addItem(QString::fromUtf8(text), value);
    for (CColorButton* b : {m_gutter, m_gridColor, m_customBg, m_customFg}) b->EnableOtherButton(true);
    m_subPageGroup->setVisible(false);
    m_loading = false;
    m_initialised = true;
    LoadValues();
}

void CPropPageDesignView::LoadValues()
{
    m_loading = true;
    m_autoStack->setChecked(m_preferences->GetWindowAutoStack());
    const std::int32_t zoom = m_preferences->GetWindowZoom();
    const int zoomIndex = m_zoom->findData(zoom);
    m_zoom->setCurrentIndex(zoomIndex);
    if (zoomIndex < 0) m_zoom->setEditText(ZoomText(zoom));
    m_monitor->setText(MonitorText(m_preferences->GetMonitorSize()));
    SelectByValue(m_gridStyle, m_preferences->GetGridStyle(), true);
    m_gridSize->setText(QString::number(m_preferences->GetGridSize()));
    m_snap->setText(QString::number(m_preferences->GetGridSnapTolerance()));
    m_gutter->SetColor(static_cast<std::uint32_t>(m_preferences->GetGutterColor()));
    m_gridColor->SetColor(static_cast<std::uint32_t>(m_preferences->GetGridColor()));
    std::int32_t size = 0, scheme = 0;
    std::uint32_t background = 0, foreground = 0;
    m_preferences->GetCheckerboardSettings(&size, &scheme, &background, &foreground);
    SelectByValue(m_checkerSize, size, true);
    SelectByValue(m_checkerStyle, scheme, true);
    m_customBg->SetColor(background);
    m_customFg->SetColor(foreground);
    UpdateCustomControls();
    m_sample->update();
    m_loading = false;
}

void CPropPageDesignView::UpdateCustomControls()
{
    const bool custom = m_checkerStyle->currentData().toInt() == kCustomScheme;
    for (QWidget* w : {static_cast<QWidget*>(m_customLabel), static_cast<QWidget*>(m_customBg),
                       static_cast<QWidget*>(m_customFg)})
        w->setEnabled(custom);
}

void CPropPageDesignView::OnCheckerboardChanged()
{
    if (!m_loading) SetModified();
    m_sample->update();
}

void CPropPageDesignView::SampleColours(std::uint32_t* colour1, std::uint32_t* colour2) const
{
    const int scheme = m_checkerStyle->currentData().toInt();
    if (scheme == kCustomScheme) {
        *colour1 = m_customBg->GetColor();
        *colour2 = m_customFg->GetColor();
        return;
    }
    m_preferences->GetCheckerboardColours(scheme, colour1, colour2);
}

std::int32_t CPropPageDesignView::ValidateValues()
{
    if (!m_initialised) return 0;
    // A typed zoom: digits only, from 25 to 400.
    if (m_zoom->currentIndex() < 0 || m_zoom->currentText() != m_zoom->itemText(m_zoom->currentIndex())) {
        const QString typed = TrimmedOf(m_zoom->currentText(), QLatin1Char('%'));
        bool ok = AllDigits(typed) && typed.size() <= 9;
        const long value = ok ? typed.toLong() : 0;
        ok = ok && value >= CPreferences::kMinZoom && value <= CPreferences::kMaxZoom;
        if (!ok) {
            Message(QString::asprintf("Initial zoom must be between %ld%% and %ld%%.",
                                      static_cast<long>(CPreferences::kMinZoom), static_cast<long>(CPreferences::kMaxZoom))
                        .toStdString(),
                    MB_OK | MB_ICONERROR);
            return kZoomId;
        }
        m_loading = true;
        const int index = m_zoom->findData(static_cast<int>(value));
        // A typed value that is one of the list's keeps that item.
        if (index >= 0 && m_zoom->itemText(index) == ZoomText(static_cast<std::int32_t>(value)))
            m_zoom->setCurrentIndex(index);
        else {
            m_zoom->setCurrentIndex(-1);
            m_zoom->setEditText(ZoomText(static_cast<std::int32_t>(value)));
        }
        m_loading = false;
    }
    // The monitor size: digits with at most one point.
    const QString monitor = TrimmedOf(m_monitor->text(), QLatin1Char('"'));
    const bool monitorOk = !monitor.isEmpty() && monitor.count(QLatin1Char('.')) <= 1 && monitor != QStringLiteral(".") &&
                           monitor.size() <= 12 &&
                           std::all_of(monitor.begin(), monitor.end(), [](QChar c) { return c.isDigit() || c == '.'; });
    if (!monitorOk) {
        Message("Invalid Monitor Size value", MB_OK | MB_ICONERROR);
        return kMonitorId;
    }
    const double v = monitor.toDouble();
    const auto tenths = static_cast<std::int32_t>(std::trunc((v + 0.05) * 10));
    m_monitor->setText(MonitorText(tenths));
    const auto inRange = [](const QLineEdit* edit, int low, int high) {
        bool ok = false;
        const int value = edit->text().trimmed().toInt(&ok);
        return ok && value >= low && value <= high;
    };
    if (!inRange(m_gridSize, 4, 256)) return kGridSizeId;
    if (!inRange(m_snap, 2, 256)) return kSnapToleranceId;
    return 0;
}

void CPropPageDesignView::FocusControl(std::int32_t id)
{
    if (id == kZoomId) {
        m_zoom->setFocus();
    } else if (id == kMonitorId) {
        m_monitor->selectAll();
        m_monitor->setFocus();
    }
}

void CPropPageDesignView::ApplyValues()
{
    if (!m_initialised) return;
    m_preferences->SetWindowAutoStack(m_autoStack->isChecked());
    std::int32_t zoom = 0;
    const int index = m_zoom->currentIndex();
    if (index >= 0 && m_zoom->currentText() == m_zoom->itemText(index))
        zoom = m_zoom->itemData(index).toInt();
    else
        zoom = TrimmedOf(m_zoom->currentText(), QLatin1Char('%')).toInt();
    const double monitor = TrimmedOf(m_monitor->text(), QLatin1Char('"')).toDouble();
    m_preferences->SetWindowZoom(zoom);
    m_preferences->SetMonitorSize(static_cast<std::int32_t>(std::trunc((monitor + 0.05) * 10)));
    m_preferences->SetGutterColor(static_cast<std::int32_t>(m_gutter->GetColor()));
    m_preferences->SetGridColor(static_cast<std::int32_t>(m_gridColor->GetColor()));
    m_preferences->SetGridStyle(m_gridStyle->currentData().toInt());
    m_preferences->SetGridSize(m_gridSize->text().trimmed().toInt());
    m_preferences->SetGridSnapTolerance(m_snap->text().trimmed().toInt());
    m_preferences->SetCheckerboardSettings(m_checkerSize->currentData().toInt(), m_checkerStyle->currentData().toInt(),
                                           m_customBg->GetColor(), m_customFg->GetColor());
    SetModified(false);
}

void CPropPageDesignView::ResetValues()
{
    m_preferences->ResetDesignViewDefaults();
    if (m_initialised) LoadValues();
    SetModified();
}
