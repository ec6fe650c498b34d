#include "platform/help/help_viewer.h"

#include "platform/qt/application.h"
#include "platform/help/help_browser.h"
#include "tests/platform/help/chm_builder.h"
#include "tests/platform/help/fifo_watch.h"
#include "tests/support/legend_name.h"
#include "tests/support/temp_folder.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDesktopServices>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::HelpBrowser;
using platform::HelpViewer;
using platform::MessageBoxRequest;

std::string fixture(const char* name)
{
    return std::string(HELP_FIXTURE_DIR) + "/" + name;
}

struct Link {
    QString text;
    QString href;
    int position;
};

std::vector<Link> linksOf(const QTextDocument& document)
{
    std::vector<Link> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor() && !fragment.charFormat().anchorHref().isEmpty())
                links.push_back({fragment.text(), fragment.charFormat().anchorHref(),
                                 fragment.position() + fragment.length() / 2});
        }
    }
    return links;
}

// Clicks the link with this text as the user does: press and release over it.
void clickLink(HelpBrowser& browser, const QString& text)
{
    for (const Link& link : linksOf(*browser.document())) {
        if (link.text != text)
            continue;
        QTextCursor cursor(browser.document());
        cursor.setPosition(link.position);
        const QPoint point = browser.cursorRect(cursor).center();
        ASSERT_EQ(browser.anchorAt(point), link.href) << text.toStdString();
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, point);
        return;
    }
    FAIL() << "no link " << text.toStdString();
}

// Receives whatever anyone hands to the desktop to open.
class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    DesktopRecorder()
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~DesktopRecorder() override
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    std::vector<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url); }

private:
    static constexpr const char* kSchemes[] = {"http", "https", "mailto", "file", "javascript", "ms-its", "help"};
};

class HelpViewerTest : public testing::Test {
protected:
    HelpViewerTest()
    {
        owner.resize(300, 200);
        owner.show();
    }

    // Opens a help file in the viewer and waits until its window is shown.
    void open(const std::string& file)
    {
        ASSERT_TRUE(viewer.showContents(file));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    }

    QString pageText() { return viewer.browser().document()->toPlainText(); }
    QString source() { return viewer.browser().source().toString(); }

    platform::Application app;
    std::vector<MessageBoxRequest> messages;
    QWidget owner;
    HelpViewer viewer{&owner, [this](const MessageBoxRequest& box) { messages.push_back(box); }};
};

TEST_F(HelpViewerTest, ShowsTheDefaultTopicOfTheProductHelpFile)
{
    open(SOLVANE_HELP_FILE);

    EXPECT_TRUE(viewer.isVisible());
    EXPECT_TRUE(viewer.isWindow());
    EXPECT_EQ(viewer.parentWidget(), &owner);
    EXPECT_EQ(viewer.windowTitle(), "Solvane Help");
    EXPECT_EQ(source(), "help:/index.html");
    EXPECT_EQ(viewer.browser().documentTitle(), "Solvane Help");
    EXPECT_TRUE(pageText().contains("Troubleshooting"));
    EXPECT_TRUE(messages.empty());
}

// Walks every page reachable from the contents: a link with a typing error, or a page left
// out of the help project, shows up here.
TEST_F(HelpViewerTest, EveryLinkOfTheProductHelpLeadsToAPageInsideIt)
{
    open(SOLVANE_HELP_FILE);
    HelpBrowser& browser = viewer.browser();
    std::set<std::string> seen{"/index.html"};
    std::vector<QUrl> toVisit{browser.source()};
    while (!toVisit.empty()) {
        const QUrl page = toVisit.back();
        toVisit.pop_back();
        browser.setSource(page);
        ASSERT_EQ(browser.source().adjusted(QUrl::RemoveFragment), page.adjusted(QUrl::RemoveFragment));
        for (const Link& link : linksOf(*browser.document())) {
            const QUrl target = browser.source().resolved(QUrl(link.href));
            const auto path = platform::helpObjectPath(target);
            ASSERT_TRUE(path.has_value()) << "outside link " << link.href.toStdString();
            ASSERT_TRUE(browser.file()->contains(*path)) << page.toString().toStdString() << " -> " << *path;
            if (seen.insert(*path).second)
                toVisit.push_back(target.adjusted(QUrl::RemoveFragment));
        }
    }
    EXPECT_GE(seen.size(), 9u);
    EXPECT_TRUE(viewer.note().isEmpty()) << viewer.note().toStdString();
}

TEST_F(HelpViewerTest, FollowsAnInnerLinkAndLoadsItsStyleSheetAndPicture)
{
    open(fixture("links.chm"));
    EXPECT_EQ(viewer.windowTitle(), "Link Test");

    clickLink(viewer.browser(), "inner page");

    EXPECT_EQ(source(), "help:/sub/page.html");
    EXPECT_TRUE(pageText().contains(QString::fromUtf8("The inner page says café in UTF-8.")));
    // The page's style sheet sits one folder up and colours its heading.
    const QTextBlock heading = viewer.browser().document()->firstBlock();
    EXPECT_EQ(heading.text(), "Inner page");
    EXPECT_EQ(heading.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(viewer.browser().document()->resource(QTextDocument::ImageResource, QUrl("../img/dot.png")).isValid());

    clickLink(viewer.browser(), "back to contents");
    EXPECT_EQ(source(), "help:/index.html");
    viewer.findChildren<QToolButton*>().at(0)->click();  // Back
    EXPECT_EQ(source(), "help:/sub/page.html");
}

TEST_F(HelpViewerTest, DecodesPagesByTheirDeclaredOrLikelyEncoding)
{
    open(fixture("links.chm"));
    clickLink(viewer.browser(), "latin page");
    EXPECT_TRUE(pageText().contains(QString::fromUtf8("café without a declared encoding")));
}

struct RefusedLink {
    const char* legend;
    const char* text;
    const char* note;
};

void PrintTo(const RefusedLink& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class HelpViewerRefusal : public HelpViewerTest, public testing::WithParamInterface<RefusedLink> {};

TEST_P(HelpViewerRefusal, StaysOnThePageAndOpensNothing)
{
    DesktopRecorder desktop;
    open(fixture("links.chm"));

    clickLink(viewer.browser(), GetParam().text);

    EXPECT_EQ(source(), "help:/index.html");
    EXPECT_TRUE(pageText().contains("Fixture contents"));
    EXPECT_TRUE(viewer.note().startsWith(GetParam().note)) << viewer.note().toStdString();
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpViewerRefusal,
    testing::Values(
        RefusedLink{"web link", "web link", "This link leads outside the help file and is not opened: https://"},
        RefusedLink{"mail link", "mail link", "This link leads outside the help file and is not opened: mailto:"},
        RefusedLink{"local file link", "file link", "This link leads outside the help file and is not opened: file:"},
        RefusedLink{"script link", "script link", "This link leads outside the help file"},
        RefusedLink{"other help file link", "other help file link", "This link leads outside the help file"},
        RefusedLink{"missing page", "missing page", "The help file has no page /missing.html."},
        RefusedLink{"link climbing out of the file", "climbing link", "The help file has no page /etc/hostname."}),
    testsupport::LegendName{});

TEST_F(HelpViewerTest, LoadsNoResourceFromOutsideTheFile)
{
    open(fixture("links.chm"));
    HelpBrowser& browser = viewer.browser();
    for (const char* name : {"https://example.com/x.png", "file:///etc/hostname", "/etc/hostname",
                             "../../etc/hostname", "data:text/plain,hello", "qrc:/qt-project.org/qmessagebox/images/qtlogo-64.png"}) {
        EXPECT_EQ(browser.loadResource(QTextDocument::ImageResource, QUrl(name)).value<QImage>(),
                  HelpBrowser::missingPicture()) << name;
        EXPECT_TRUE(browser.loadResource(QTextDocument::StyleSheetResource, QUrl(name)).toString().isEmpty()) << name;
    }
    EXPECT_EQ(browser.loadResource(QTextDocument::ImageResource, QUrl("img/dot.png")).value<QImage>().size(), QSize(2, 2));
}

// Whether a resource of the document holds anything: bytes or text as loaded, or the picture
// made of them.
bool holdsData(const QVariant& resource)
{
    switch (resource.typeId()) {
    case QMetaType::QByteArray:
        return !resource.toByteArray().isEmpty();
    case QMetaType::QString:
        return !resource.toString().isEmpty();
    case QMetaType::QImage:
        return !resource.value<QImage>().isNull() && resource.value<QImage>() != HelpBrowser::missingPicture();
    case QMetaType::QPixmap:
        return !resource.value<QPixmap>().isNull();
    default:
        return resource.isValid();
    }
}

// The text document fetches a resource itself, as a local file, when the browser gives it
// nothing for it: every name the browser refuses must still get an answer, an empty one.
TEST_F(HelpViewerTest, PageResourcesFromOutsideTheFileAreNeverFetched)
{
    testsupport::TempFolder folder;
    const std::string outside = folder.file("outside.png");
    testsupport::writeBytes(outside, "bytes from outside the help file");
    const std::string fifo = folder.file("fifo.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    open(fixture("links.chm"));
    QTextDocument& document = *viewer.browser().document();
    const auto fetched = [&](const QUrl& url, QTextDocument::ResourceType type) {
        return holdsData(document.resource(type, url));
    };

    for (const QUrl& url : {QUrl::fromLocalFile(QString::fromStdString(outside)), QUrl(QString::fromStdString(outside)),
                            QUrl(QString::fromStdString("../../../../.." + outside))}) {
        EXPECT_FALSE(fetched(url, QTextDocument::ImageResource)) << url.toString().toStdString();
        EXPECT_FALSE(fetched(url, QTextDocument::StyleSheetResource)) << url.toString().toStdString();
    }
    // Only once nothing outside was read: a fifo would wait for a writer for good, and
    // /dev/zero would fill the memory.
    ASSERT_FALSE(HasFailure());
    for (const QUrl& url : {QUrl::fromLocalFile(QString::fromStdString(fifo)), QUrl("file:///dev/zero"), QUrl("/dev/zero")})
        EXPECT_FALSE(fetched(url, QTextDocument::ImageResource)) << url.toString().toStdString();
    EXPECT_TRUE(fetched(QUrl("img/dot.png"), QTextDocument::ImageResource));
}

TEST_F(HelpViewerTest, PageNamingAnEndlessDeviceShowsWithoutIt)
{
    open(fixture("links.chm"));
    // The refusal is an answer (else the document would read the device itself, for good).
    const QVariant refused = viewer.browser().loadResource(QTextDocument::StyleSheetResource, QUrl("file:///dev/zero"));
    ASSERT_TRUE(refused.isValid() && refused.toByteArray().isEmpty());

    clickLink(viewer.browser(), "outside pictures");

    EXPECT_EQ(source(), "help:/outside.html");
    EXPECT_TRUE(pageText().contains("Pictures from outside"));
    QTextDocument& document = *viewer.browser().document();
    EXPECT_FALSE(holdsData(document.resource(QTextDocument::ImageResource, QUrl("file:///dev/zero"))));
    EXPECT_FALSE(holdsData(document.resource(QTextDocument::StyleSheetResource, QUrl("file:///dev/zero"))));
    EXPECT_TRUE(holdsData(document.resource(QTextDocument::ImageResource, QUrl("img/dot.png"))));
}

// Runs in `folder` as its working folder while it lives.
class InWorkingFolder {
public:
    explicit InWorkingFolder(const std::string& folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InWorkingFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// A picture of this size, as a PNG file holds it.
std::string pngBytes(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The size that the page's layout gives each picture of the document, by the picture's name.
std::vector<std::pair<std::string, QSizeF>> pictureSizes(QTextDocument& document)
{
    std::vector<std::pair<std::string, QSizeF>> sizes;
    QTextObjectInterface* pictures = document.documentLayout()->handlerForObject(QTextFormat::ImageObject);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment fragment = it.fragment(); fragment.charFormat().isImageFormat())
                sizes.emplace_back(fragment.charFormat().toImageFormat().name().toStdString(),
                                   pictures->intrinsicSize(&document, fragment.position(), fragment.charFormat()));
    return sizes;
}

// A picture the help file lacks, or whose bytes are no picture, is never looked for outside
// the file: not at an absolute path, not in the working folder, and a fifo at such a path
// cannot stop the viewer.
TEST_F(HelpViewerTest, PicturesNotInTheFileAreNotReadFromAnywhereElse)
{
    testsupport::TempFolder folder;
    for (const char* name : {"planted.png", "broken.png"})
        testsupport::writeBytes(folder.file(name), pngBytes(23, 17));
    const std::string fifo = folder.file("fifo.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string absolute = folder.file("planted.png");
    chm_test::Objects objects;
    objects.add("/index.html", "<html><title>Pictures</title><body><p>Pictures: <img src=\"" + absolute
                                   + "\"> <img src=\"" + fifo + "\"> <img src=\"planted.png\"> <img src=\"broken.png\">"
                                   + " <img src=\"dot.png\"></p></body></html>");
    objects.add("/broken.png", "these bytes are no picture");
    objects.add("/dot.png", pngBytes(2, 2));
    const std::string helpFile = folder.file("pictures.chm");
    testsupport::writeBytes(helpFile, chm_test::file({chm_test::leaf(objects.entries)}, objects.data));
    // A relative name that the file lacks would be looked for in the working folder.
    InWorkingFolder working(folder.path());
    testsupport::FifoWatch watch(fifo);

    open(helpFile);
    viewer.grab();  // lays the page out and paints it, pictures and all
    const auto sizes = pictureSizes(*viewer.browser().document());

    EXPECT_FALSE(watch.opened()) << "the fifo was opened";
    ASSERT_EQ(sizes.size(), 5u);
    for (const auto& [name, size] : sizes) {
        // The file's own picture, or the missing picture's one pixel: never the planted one.
        const QSizeF expected = name == "dot.png" ? QSizeF(2, 2) : HelpBrowser::missingPicture().size();
        EXPECT_EQ(size, expected) << name << " is " << size.width() << "x" << size.height();
    }
}

TEST_F(HelpViewerTest, ShowingContentsAgainReturnsToTheDefaultTopicOfTheNewFile)
{
    open(fixture("links.chm"));
    clickLink(viewer.browser(), "inner page");
    clickLink(viewer.browser(), "back to contents");
    ASSERT_EQ(source(), "help:/index.html");

    // The new file's contents page has the same name as the page shown: it must still load.
    open(SOLVANE_HELP_FILE);

    EXPECT_EQ(source(), "help:/index.html");
    EXPECT_TRUE(pageText().contains("Troubleshooting"));
    EXPECT_FALSE(viewer.browser().isBackwardAvailable());
}

TEST_F(HelpViewerTest, FileThatCannotBeShownGivesTheViewersOwnMessage)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("help-viewer-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path cut = dir / "cut.chm";
    {
        std::ifstream whole(SOLVANE_HELP_FILE, std::ios::binary);
        std::string bytes(600, '\0');
        whole.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(cut, std::ios::binary) << bytes;
    }
    const std::string missing = (dir / "Solvane.chm").string();

    EXPECT_FALSE(viewer.showContents(missing));
    EXPECT_FALSE(viewer.showContents(cut.string()));
    fs::remove_all(dir);

    const auto warning = [](const std::string& text) {
        return MessageBoxRequest{MessageBoxRequest::Icon::Warning, "Solvane Help", text};
    };
    EXPECT_EQ(messages, (std::vector{warning("The help file \"" + missing + "\" was not found."),
                                     warning("The file \"" + cut.string() + "\" is not a help file, or it is damaged.")}));
    EXPECT_FALSE(viewer.isVisible());
}

}  // namespace

#include "help_viewer_test.moc"
