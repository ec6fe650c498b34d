#pragma once

#include "platform/qt/help_viewer_process.h"
#include "platform/qt/message_box.h"

#include <QWidget>

#include <string>

class QLabel;
class QToolButton;

namespace platform {

class HelpBrowser;

// The help window: shows one help file (.chm) with Back, Forward and Contents buttons and a
// line for notes, such as a link that was not followed. A top-level window; with an owner it
// belongs to it (deleted with it, kept above it). A file that cannot be read is reported with
// the viewer's own message box. It runs in the help viewer program, a process of its own
// (solvane-help), never in a program that sets the clock. UI thread only.
class HelpViewer : public QWidget {
public:
    // `messages` receives the viewer's message boxes; the real one shows them modally.
    explicit HelpViewer(QWidget* owner, MessageBoxSink messages = showModalMessageBox);
    ~HelpViewer() override;

    // Opens `helpFile` (UTF-8 path) afresh, shows its default topic and shows and raises the
    // window. When the file is missing, unreadable, no help file or holds no page, shows a
    // message naming the file and returns false; the window then stays as it was.
    bool showContents(const std::string& helpFile);

    HelpBrowser& browser() { return *browser_; }

    // The note line: empty, or why the last link was not followed.
    QString note() const;

private:
    void report(const std::string& text);

    MessageBoxSink messages_;
    HelpBrowser* browser_;
    QToolButton* back_;
    QToolButton* forward_;
    QToolButton* contents_;
    QLabel* note_;
};

}  // namespace platform
