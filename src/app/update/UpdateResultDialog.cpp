/*
 * Shows a check's result in a non-modal message box and returns at once. One static weak pointer
 * remembers the box, so present() can retire the previous one and current() can report it.
 */
#include "app/update/UpdateResultDialog.h"

#include "support/Localization.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<QMessageBox> &shownDialog()
{
    // Weak, because the box deletes itself when closed; the pointer then reads as null instead of
    // dangling.
    static QPointer<QMessageBox> dialog;
    return dialog;
}

} // namespace

void UpdateResultDialog::present(const UpdateCheckResult &result)
{
    if (QMessageBox *previous = shownDialog()) {
        // hide() does not trigger WA_DeleteOnClose, so the old box needs its own deleteLater().
        previous->hide();
        previous->deleteLater();
    }

    const bool problem = result.kind == UpdateCheckResult::Kind::insecureFeed
            || result.kind == UpdateCheckResult::Kind::malformedFeed
            || result.kind == UpdateCheckResult::Kind::failed;
    auto *dialog =
            new QMessageBox(problem ? QMessageBox::Warning : QMessageBox::Information,
                            L(QStringLiteral("updates.title")), result.text(), QMessageBox::Ok);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Plain text: the versions and details come from the feed and the network.
    dialog->setTextFormat(Qt::PlainText);
    if (result.kind == UpdateCheckResult::Kind::updateAvailable && result.releasePage.isValid()) {
        QPushButton *open = dialog->addButton(L(QStringLiteral("updates.openreleasepage")),
                                              QMessageBox::AcceptRole);
        // Copied into the lambda because the click comes after present() has returned, when the
        // caller's result may be gone.
        const QUrl page = result.releasePage;
        QObject::connect(open, &QPushButton::clicked, [page] { QDesktopServices::openUrl(page); });
        dialog->setDefaultButton(open);
    }
    // Escape and the window's close button mean OK; without this a second button blocks both.
    dialog->setEscapeButton(QMessageBox::Ok);
    shownDialog() = dialog;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

QMessageBox *UpdateResultDialog::current()
{
    return shownDialog();
}
