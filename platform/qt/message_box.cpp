#include "platform/qt/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace platform {

void showModalMessageBox(const MessageBoxRequest& request)
{
    QWidget* parent = QApplication::activeModalWidget();
    if (parent == nullptr)
        parent = QApplication::activeWindow();

    const QMessageBox::Icon icon =
        request.icon == MessageBoxRequest::Icon::Error ? QMessageBox::Critical : QMessageBox::Warning;
    QMessageBox box(icon, QString::fromStdString(request.caption), QString::fromStdString(request.text),
                    QMessageBox::Ok, parent);
    // Messages carry file names, port names and typed text; none of it may be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace platform
