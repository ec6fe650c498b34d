/*
 * Builds the help window around a HelpBrowser: a row of buttons, the browser, and a note line
 * below it. The buttons drive the browser's history and default topic. The browser's history
 * signals turn Back and Forward on and off. Each new page clears the note, while a refused link
 * writes its reason there. showContents opens the file before anything on screen changes, so a
 * failure leaves the window as it was and is reported through report(), either to the injected
 * message sink or as a modal box.
 */
#include "platform/help/help_viewer.h"

#include "platform/help/chm_file.h"
#include "platform/help/help_browser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace platform {

HelpViewer::HelpViewer(QWidget* owner, MessageBoxSink messages)
    : QWidget(owner, Qt::Window),
      messages_(std::move(messages)),
      browser_(new HelpBrowser(this)),
      back_(new QToolButton(this)),
      forward_(new QToolButton(this)),
      contents_(new QToolButton(this)),
      note_(new QLabel(this))
{
    setWindowTitle(QString::fromUtf8(helpViewerCaption));
    resize(640, 480);

    back_->setText(QStringLiteral("Back"));
    forward_->setText(QStringLiteral("Forward"));
    contents_->setText(QStringLiteral("Contents"));
    // Both start disabled because the browser has no history yet; its backwardAvailable and
    // forwardAvailable signals enable them later.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(contents_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);
    layout->addWidget(note_);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents_, &QToolButton::clicked, browser_, [this] { browser_->showContents(); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    // A refused link returns before the browser's source changes, so its reason stays on the note
    // line until a page is actually shown.
    connect(browser_, &QTextBrowser::sourceChanged, note_, &QLabel::clear);
    browser_->setRefusedLinkHandler([this](const QUrl&, const QString& reason) { note_->setText(reason); });
}

HelpViewer::~HelpViewer() = default;

bool HelpViewer::showContents(const std::string& helpFile)
{
    std::unique_ptr<ChmFile> file;
    try {
        file = std::make_unique<ChmFile>(helpFile);
    } catch (const ChmFileError& error) {
        report(error.what());
        return false;
    }
    // The title is read before the file moves into the browser, which leaves `file` empty.
    const std::string title = file->title();
    if (!browser_->showFile(std::move(file))) {
        report("The help file \"" + helpFile + "\" is damaged or holds no pages.");
        return false;
    }
    setWindowTitle(QString::fromStdString(title.empty() ? std::string(helpViewerCaption) : title));
    note_->clear();
    show();
    // A minimized window is restored first, so that raising and activating it brings it into view.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    return true;
}

QString HelpViewer::note() const
{
    return note_->text();
}

void HelpViewer::report(const std::string& text)
{
    const MessageBoxRequest request{MessageBoxRequest::Icon::Warning, helpViewerCaption, text};
    // An empty sink falls back to the modal message box.
    if (messages_)
        messages_(request);
    else
        showModalMessageBox(request);
}

}  // namespace platform
