#pragma once

#include "platform/help/chm_file.h"

#include <QImage>
#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Pages of the open help file have URLs of this scheme: "help:/index.html#setup".
inline constexpr char helpUrlScheme[] = "help";

// The URL of a topic or object path of the help file ("index.html", "/a/b.htm#x").
QUrl helpUrl(const std::string& topic);

// The object path that a URL names inside the help file ("help:/a/b.html#x" -> "/a/b.html");
// nothing for a URL of any other scheme, which leads outside the file.
std::optional<std::string> helpObjectPath(const QUrl& url);

// A text browser that shows the pages of one help file and nothing else. Pages, pictures and
// style sheets come from inside the file only: links between its pages are followed, links
// that lead outside it (web, mail, local files, other schemes) are neither followed nor
// opened, and nothing is fetched from anywhere else. It runs no scripts (the text engine has
// none). UI thread only.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    ~HelpBrowser() override;

    // Shows the pages of `file` from now on, starting at its default topic; forgets the
    // history of the previous file. False when the file holds no page.
    bool showFile(std::unique_ptr<ChmFile> file);

    // Goes to the default topic of the current file.
    void showContents();

    const ChmFile* file() const { return file_.get(); }

    // Called with a link that was not followed, and why, in words for the user.
    void setRefusedLinkHandler(std::function<void(const QUrl& link, const QString& reason)> handler);

    // An object of the help file; empty bytes for anything else (any URL or path that leads
    // outside the file, an object it lacks or one over ChmFile::kMaxObjectSize). Pictures are
    // answered as decoded images, and with missingPicture() for anything that is not a
    // picture inside the file.
    QVariant loadResource(int type, const QUrl& name) override;

    // What a picture that is not inside the file shows as: one transparent pixel.
    static QImage missingPicture();

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    std::unique_ptr<ChmFile> file_;
    std::function<void(const QUrl&, const QString&)> refused_;
};

}  // namespace platform
