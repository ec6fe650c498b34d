#include "platform/help/help_browser.h"

#include <QByteArray>
#include <QImage>
#include <QStringDecoder>

namespace platform {
namespace {

// Help pages declare their encoding in a meta tag or a byte order mark; a page that declares
// none is UTF-8 when it decodes as such, and otherwise Latin-1, the nearest the converter
// has to the Windows code page such pages are written in.
QString decodePage(const std::string& bytes)
{
    const QByteArrayView data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
    if (decoder.isValid()) {
        QString text = decoder.decode(data);
        if (!decoder.hasError())
            return text;
    }
    return QString::fromLatin1(data);
}

}  // namespace

QUrl helpUrl(const std::string& topic)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(helpUrlScheme));
    const std::size_t hash = topic.find('#');
    std::string path = topic.substr(0, hash);
    if (path.empty() || path.front() != '/')
        path.insert(path.begin(), '/');
    url.setPath(QString::fromStdString(path), QUrl::DecodedMode);
    if (hash != std::string::npos)
        url.setFragment(QString::fromStdString(topic.substr(hash + 1)), QUrl::DecodedMode);
    return url;
}

std::optional<std::string> helpObjectPath(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String(helpUrlScheme) || !url.host().isEmpty())
        return std::nullopt;
    // The path is only ever looked up inside the help file, so ".." cannot lead out of it.
    return url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyDecoded).toStdString();
}

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // A clicked link only reaches us; the browser's own link handling, which hands some URLs
    // to the desktop, never runs.
    setOpenExternalLinks(false);
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { setSource(link); });
}

HelpBrowser::~HelpBrowser() = default;

bool HelpBrowser::showFile(std::unique_ptr<ChmFile> file)
{
    const std::string topic = file->defaultTopic();
    if (topic.empty())
        return false;
    file_ = std::move(file);
    // Emptying the page makes the browser load the new file's page even when it has the
    // name of the page shown.
    clear();
    setSource(helpUrl(topic), QTextDocument::HtmlResource);
    clearHistory();
    return true;
}

void HelpBrowser::showContents()
{
    if (file_)
        setSource(helpUrl(file_->defaultTopic()), QTextDocument::HtmlResource);
}

void HelpBrowser::setRefusedLinkHandler(std::function<void(const QUrl&, const QString&)> handler)
{
    refused_ = std::move(handler);
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType)
{
    const QUrl url = source().resolved(name);
    const std::optional<std::string> path = helpObjectPath(url);
    QString reason;
    if (!file_)
        reason = QStringLiteral("No help file is open.");
    else if (!path)
        reason = QStringLiteral("This link leads outside the help file and is not opened: %1").arg(url.toDisplayString());
    else if (path->empty() || path->back() == '/' || !file_->contains(*path))
        reason = QStringLiteral("The help file has no page %1.").arg(QString::fromStdString(*path));
    if (!reason.isEmpty()) {
        if (refused_)
            refused_(name, reason);
        return;
    }
    // Every object of the help file is shown as a page; none is a program or an outside file.
    QTextBrowser::doSetSource(url, QTextDocument::HtmlResource);
}

QImage HelpBrowser::missingPicture()
{
    QImage picture(1, 1, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    return picture;
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    // Relative names (pictures, style sheets) belong to the page being shown; the browser
    // takes a new page as its source before it lays the page out.
    const QUrl url = source().resolved(name);
    const std::optional<std::string> path = helpObjectPath(url);
    std::optional<std::string> bytes;
    if (file_ && path)
        bytes = file_->read(*path);

    if (type == QTextDocument::ImageResource) {
        // A picture is always answered with a picture: one the layout cannot use (no bytes,
        // or bytes that are no picture) it loads itself by the name the page gives, as a
        // local file, absolute or relative to the working folder, where a fifo would stop the
        // viewer for good. What the file lacks shows as an empty pixel.
        QImage picture;
        if (bytes)
            picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()));
        return picture.isNull() ? missingPicture() : picture;
    }
    // What is refused is answered with empty bytes, never with an invalid value: on an invalid
    // one the text document fetches the URL itself, as a local file (and would read
    // /dev/zero until memory runs out, or wait on a fifo for good).
    if (!bytes)
        return QByteArray();
    switch (type) {
    case QTextDocument::HtmlResource:
        return decodePage(*bytes);
    case QTextDocument::StyleSheetResource:
        return QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size()));
    default:
        return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
    }
}

}  // namespace platform
