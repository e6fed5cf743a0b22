/*
 * Gives fields and windows their common behaviour: focus colour and hint, text selection,
 * switching groups of buttons, a simulated Enter key and help files. The focus functions go
 * through focusLook, which finds the hint label through OwnerWindow, while the button functions
 * search the given window by object name. A label or button that is not found ends in
 * missingControl, which reports it and closes the main window. setHelpRoot stores the folder that
 * later OpenHelp calls use.
 */
#include "services/FieldBehaviour.h"

#include "platform/DbError.h"
#include "platform/KeySim.h"
#include "platform/Prompter.h"
#include "services/ErrorReport.h"
#include "services/MainFrame.h"
#include "services/ProgramSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>

namespace {

// A control that a window is expected to have is missing: the unexpected-failure path.
void missingControl(const QString &name)
{
    // The error is built by hand so that a missing control takes the same route as an unexpected
    // database failure.
    modCode::ReportAndClose(platform::DbError(730, QStringLiteral("Control '%1' not found").arg(name),
                                              QStringLiteral("KQ")));
}

void setTextColor(QWidget *control, const QColor &color)
{
    QPalette p = control->palette();
    // Different widgets paint their text with different palette roles: edits with Text, labels
    // with WindowText, buttons with ButtonText. Setting all three lets one function serve them
    // all.
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    control->setPalette(p);
}

// The control's place in its window's tab order: 0 for the first tab stop.
int tabIndexOf(QWidget *control)
{
    QWidget *owner = ModCMDFoc::OwnerWindow(control);
    int index = 0;
    // The focus chain is a ring, so the walk ends when it comes back to the owner. Only widgets
    // inside the owner that accept Tab are counted, and the control is tested before counting:
    // with two tab stops ahead of it the result is 2.
    for (QWidget *w = owner->nextInFocusChain(); w && w != owner; w = w->nextInFocusChain()) {
        if (w == control)
            return index;
        if ((w->focusPolicy() & Qt::TabFocus) && owner->isAncestorOf(w))
            ++index;
    }
    return index;
}

bool showHint(QWidget *control, const QString &hint, bool onlyWhenNotBlank)
{
    // A blank hint leaves the previous hint on screen and does not need the label. True is
    // returned so that the caller goes on with the selection.
    if (onlyWhenNotBlank && hint.trimmed().isEmpty())
        return true;
    auto *label = ModCMDFoc::OwnerWindow(control)->findChild<QLabel *>(QStringLiteral("lblComentário"));
    if (!label) {
        missingControl(QStringLiteral("lblComentário"));
        return false;
    }
    label->setText(hint);
    return true;
}

// The first steps of every focus look: the focus colour, then the hint. False when there is no
// control or no hint line (the rest of the look is skipped then).
bool focusLook(QWidget *control, const QString &hint, bool hintOnlyWhenNotBlank)
{
    if (!control)
        return false;
    // The colour is set before the hint, so the control has its focus colour even when the label
    // is missing and the result is false.
    setTextColor(control, QColor::fromRgb(ModCMDFoc::FocusColorRgb));
    return showHint(control, hint, hintOnlyWhenNotBlank);
}

void setButtons(QWidget *window, const QStringList &names, bool enabled)
{
    for (const QString &name : names) {
        auto *button = window->findChild<QAbstractButton *>(name);
        if (!button) {
            // Stops at the first missing button: those before it in the list are already switched,
            // those after it are left as they were.
            missingControl(name);
            return;
        }
        button->setEnabled(enabled);
    }
}

const QStringList &queryGroup()
{
    static const QStringList names{QStringLiteral("cmdConsultar"), QStringLiteral("cmdImprimir"),
                                   QStringLiteral("cmdGeraArq")};
    return names;
}

QStringList navGroup(const QString &flag)
{
    QStringList names{QStringLiteral("cmdLimpar"), QStringLiteral("cmdFim")};
    // The comparison is exact; any flag other than "S" leaves the group at its first two buttons.
    if (flag == QLatin1String("S"))
        names << QStringLiteral("cmdAnterior") << QStringLiteral("cmdPróximo");
    return names;
}

// While this is empty, OpenHelp looks under the program folder.
QString g_helpRoot;

} // namespace

namespace ModCMDFoc {

QWidget *OwnerWindow(QWidget *control)
{
    QWidget *w = control;
    // A window inside an MDI area is not a top-level window, so the climb also stops at the widget
    // whose parent is a QMdiSubWindow. A null control gives null back.
    while (w && !w->isWindow()) {
        if (qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            return w;
        w = w->parentWidget();
    }
    return w ? w : control;
}

void FieldGotFocus(QWidget *control, const QString &hint)
{
    if (!focusLook(control, hint, false))
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // Trailing blanks are dropped on entry, so "AB   " becomes "AB". Masked fields and the
        // window's first tab stop (index 0) keep their text as it is.
        if (edit->inputMask().isEmpty() && tabIndexOf(edit) > 0) {
            QString text = edit->text();
            qsizetype n = text.size();
            while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
                --n;
            // Writing only when something was trimmed avoids a needless text change signal.
            if (n != text.size())
                edit->setText(text.left(n));
        }
        edit->setCursorPosition(0);
        edit->selectAll();
    }
}

void ShowValue(QLineEdit *box, const QString &value)
{
    // The same value again (a field padded at every query) leaves the box as it is: no repaint.
    if (box->text() != value)
        box->setText(value);
    // setText leaves the cursor at the end, which would show the tail of a text wider than the
    // box.
    box->setCursorPosition(0);
}

void FieldLostFocus(QWidget *control)
{
    // Goes back to black whatever the colour was before the focus came, so a field with its own
    // text colour loses it here.
    if (control)
        setTextColor(control, QColor(Qt::black));
}

void TextGotFocusHint(QWidget *control, const QString &hint)
{
    if (!focusLook(control, hint, true))
        return;
    auto *edit = qobject_cast<QLineEdit *>(control);
    // A masked field gets only the colour and the hint here; MaskGotFocusHint is the variant that
    // selects it. Neither of the two trims the text as FieldGotFocus does.
    if (edit && edit->inputMask().isEmpty())
        edit->selectAll();
}

void MaskGotFocusHint(QWidget *control, const QString &hint)
{
    if (!focusLook(control, hint, true))
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->selectAll();
}

void EnableQueryButtons(QWidget *window)
{
    setButtons(window, queryGroup(), true);
}

void DisableQueryButtons(QWidget *window)
{
    setButtons(window, queryGroup(), false);
}

void EnableNavButtons(QWidget *window, const QString &flag)
{
    setButtons(window, navGroup(flag), true);
}

void DisableNavButtons(QWidget *window, const QString &flag)
{
    setButtons(window, navGroup(flag), false);
}

void DisableEditButtons(QWidget *window)
{
    setButtons(window, {QStringLiteral("cmdIncluir"), QStringLiteral("cmdAlterar"), QStringLiteral("cmdExcluir")},
               false);
}

} // namespace ModCMDFoc

namespace ModKey {

void PressKey(int virtualKey, bool keyDown)
{
    // The key-up of the original never reaches a field's Enter handling, so only the key-down
    // is delivered.
    if (virtualKey != VkReturn || !keyDown)
        return;
    // The main frame's active control comes first and Qt's focus widget is the fallback; with
    // neither, the key press is dropped.
    QWidget *target = nullptr;
    if (auto *frame = services::mainFrame())
        target = frame->activeControl();
    if (!target)
        target = QApplication::focusWidget();
    if (target)
        platform::postEnter(target);
}

} // namespace ModKey

namespace ModHelp {

void setHelpRoot(const QString &folder)
{
    g_helpRoot = folder;
}

void OpenHelp(const QString &name)
{
    const QString base = name.trimmed();
    if (base.isEmpty())
        return;
    const QDir dir((g_helpRoot.isEmpty() ? services::programFolder() : g_helpRoot) + QStringLiteral("/HELP"));
    if (!dir.exists())
        return;
    const QFileInfoList files = dir.entryInfoList(QDir::Files);   // hidden and system files left out
    // The extension is the outer loop, so its order decides: with both "12.PDF" and "12.DOC" in
    // the folder, the .DOC opens, however the folder lists them. Case is ignored, so "12.doc"
    // matches as well.
    for (const char *ext : {".DOC", ".TXT", ".PDF", ".CHM"}) {
        const QString wanted = base + QLatin1String(ext);
        for (const QFileInfo &fi : files) {
            if (fi.fileName().compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            const QString path = QDir::toNativeSeparators(fi.absoluteFilePath());
            bool started;
#ifdef Q_OS_WIN
            // On Windows a .CHM goes to the HTML Help viewer. The `else` binds to the openDocument
            // assignment after the #endif, which on other platforms stands alone and handles every
            // extension, so nothing may be put between them.
            if (qstrcmp(ext, ".CHM") == 0)
                started = platform::prompter().startProgram(QStringLiteral("hh.exe"), {path});
            else
#endif
                started = platform::prompter().openDocument(path);
            // A failed start is reported without closing the main window. The search ends with the
            // first matching file either way, and no further extension is tried.
            if (!started)
                modCode::ShowError(platform::DbError(53, QStringLiteral("File not found: ") + path, QStringLiteral("KQ")),
                                   QStringLiteral("Erro na Instalação do Aplicativo"));
            return;
        }
    }
}

void OpenWindowHelp(QWidget *window)
{
    if (!window)
        return;
    // A property that is not set or not numeric converts to 0, which means no help. A value of 120
    // opens the help file named "120".
    const int code = window->property("HelpContextID").toInt();
    if (code != 0)
        OpenHelp(QString::number(code));
}

} // namespace ModHelp
