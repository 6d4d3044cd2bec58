/*
 * Puts a Windows-style open, empty, set, close clipboard on top of QClipboard. Blocks set here
 * collect in m_formats, and each change publishes the whole set again, because Qt replaces the
 * clipboard's content as one object. Reading goes to the system clipboard instead of m_formats, so
 * it also sees what other programs have put there. Each number format travels under a private MIME
 * type, with text and pictures added in common forms too.
 */
#include "ui/shell/CQtClipboard.h"

#include "model/clipboard/Clipboard.h"
#include "platform/TextCodec.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/ClipboardPicture.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

std::string CQtClipboard::MimeTypeOf(std::uint32_t format)
{
    if (format == CF_TEXT) return "application/x-ravlin5-CF_TEXT";
    if (format == CF_DIB) return "application/x-ravlin5-CF_DIB";
    // The project tree's page and popup-page drags use these two numbers.
    if (format == 9) return "application/x-ravlin5-CF_PALETTE";
    if (format == 10) return "application/x-ravlin5-CF_PENDATA";
    std::string name;
    // Other numbers go by their registered name. Without one the result is empty, which SetData
    // refuses and GetData reports as nothing found.
    if (GetClipboardFormatNameA(format, &name) != S_OK || name.empty()) return {};
    return "application/x-ravlin5-" + name;
}

HRESULT CQtClipboard::Open()
{
    // Opens do not nest: a second one fails until Close.
    if (m_open) return E_ACCESSDENIED;
    if (QGuiApplication::clipboard() == nullptr) return E_FAIL;
    m_open = true;
    return S_OK;
}

HRESULT CQtClipboard::Close()
{
    if (!m_open) return S_FALSE;
    m_open = false;
    return S_OK;
}

HRESULT CQtClipboard::Empty()
{
    if (!m_open) return E_ACCESSDENIED;
    // Clearing and publishing an empty set also removes what another program had copied.
    m_formats.clear();
    Publish();
    return S_OK;
}

HRESULT CQtClipboard::SetData(std::uint32_t format, const std::string& block)
{
    if (!m_open) return E_ACCESSDENIED;
    if (MimeTypeOf(format).empty()) return E_INVALIDARG;
    // A block replaces an earlier one of the same format. Close does not clear the set, so without
    // Empty first, formats from an earlier session are published again with this one.
    m_formats[format] = block;
    Publish();
    return S_OK;
}

HRESULT CQtClipboard::GetData(std::uint32_t format, std::string* block)
{
    if (!m_open) return E_ACCESSDENIED;
    if (block == nullptr) return E_POINTER;
    const std::string mime = MimeTypeOf(format);
    // The clipboard object is not checked here, as Open succeeds only when there is one.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (mime.empty() || data == nullptr) return S_FALSE;
    const QString type = QString::fromStdString(mime);
    // The private type comes first, because it returns the block byte for byte; plain text is only
    // the fallback for CF_TEXT.
    if (data->hasFormat(type)) {
        const QByteArray bytes = data->data(type);
        block->assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return S_OK;
    }
    if (format == CF_TEXT && data->hasText()) {
        // Another program's text: CF_TEXT is Windows-1252 ended by a zero byte.
        return MakeClipboardTextBlock(TextCodec::Utf8ToCp1252(data->text().toStdString()), block);
    }
    return S_FALSE;
}

bool CQtClipboard::IsFormatAvailable(std::uint32_t format)
{
    // Works without Open, hence its own check for the clipboard object.
    const std::string mime = MimeTypeOf(format);
    const QMimeData* data = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
    if (mime.empty() || data == nullptr) return false;
    if (data->hasFormat(QString::fromStdString(mime))) return true;
    return format == CF_TEXT && data->hasText();
}

void CQtClipboard::Publish()
{
    auto data = new QMimeData;  // QClipboard takes ownership
    for (const auto& [format, block] : m_formats) {
        data->setData(QString::fromStdString(MimeTypeOf(format)),
                      QByteArray(block.data(), static_cast<qsizetype>(block.size())));
        if (format == CF_TEXT) {
            std::string text;
            // A text block that does not parse is still published under its private type, only
            // without the plain text.
            if (ParseClipboardTextBlock(block, &text) == S_OK) data->setText(QString::fromStdString(TextCodec::Cp1252ToUtf8(text)));
        }
        // A picture also goes as an image, which other programs here paste.
        CImageBitmap bitmap;
        // Other bit depths go out only as the private block.
        if (format == CF_DIB && ClipboardPicture::ReadBlock(block, &bitmap) == S_OK && bitmap.BitsPerPixel() == 24) {
            QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB888);
            for (int y = 0; y < bitmap.Height(); ++y) {
                const std::uint8_t* bgr = bitmap.Row(y);
                // Rows are fetched singly because QImage pads them to four bytes: three pixels
                // take 9 bytes in a row of 12.
                std::uint8_t* rgb = image.scanLine(y);
                for (int x = 0; x < bitmap.Width(); ++x) {
                    // The bitmap stores blue first, so the bytes 10, 20, 30 become 30, 20, 10.
                    rgb[3 * x] = bgr[3 * x + 2];
                    rgb[3 * x + 1] = bgr[3 * x + 1];
                    rgb[3 * x + 2] = bgr[3 * x];
                }
            }
            data->setImageData(image);
        }
    }
    QGuiApplication::clipboard()->setMimeData(data);
}
