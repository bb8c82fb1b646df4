/*
 * Answers the requests of the Ui interface with modal Qt dialogs and turns their outcome into the
 * plain values the callers expect. Most requests build a dialog on the stack, give it the window
 * in front as parent, keep it above that window, run it and translate the result. Open, save and
 * folder choices share one helper, which also converts older file filters. The source of printer
 * names is the only state that outlives a call, and it is shared by all WidgetUi objects.
 */
#include "platform/ui/widgetui.h"

#include <QApplication>
#include <QDebug>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace nvx::ui {

namespace {

// The one slot that setPrinterLister writes and choosePrinter reads. As a local static it is built
// on first use, so it can be set even during start-up, whatever the initialisation order. It
// starts as an empty function, which must be tested before it is called.
std::function<QStringList()>& printerLister()
{
    static std::function<QStringList()> lister;
    return lister;
}

// "\r" (and "\r\n") in the texts of the screens stand for a line break.
QString withLineBreaks(const QString& text)
{
    // The pair goes first: replacing the lone "\r" first would turn "a\r\nb" into two line breaks
    // instead of one.
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

// A dialog belongs to the modal window in front (a login waiting for its answer has
// no focus while a prompt of its own is coming up), else to the active window.
QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // May be null when no window of the program is active; the dialog then has no owner.
    return QApplication::activeWindow();
}

// A dialog over a window kept on top is kept on top too: otherwise the window
// manager leaves it behind its owner.
void keepAboveOwner(QWidget& dialog)
{
    // The parent may be a widget inside a window, so the flag is read from its top-level window.
    // Call this before the dialog is shown, because changing the window flags of a visible widget
    // hides it.
    const QWidget* owner = dialog.parentWidget();
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// Ties one flag of the button mask to its caption and its Qt role. A flag without a row in the
// table below would get no button in the box.
struct ButtonText {
    Button button;
    const char* text;
    QMessageBox::ButtonRole role;
};

// In the order the buttons appear in the box.
constexpr ButtonText buttonTexts[] = {
    {Yes, "Sim", QMessageBox::YesRole},
    {YesToAll, "Sim para todos", QMessageBox::YesRole},
    {No, "Não", QMessageBox::NoRole},
    {NoToAll, "Não para todos", QMessageBox::NoRole},
    {All, "Todos", QMessageBox::AcceptRole},
    {Ok, "OK", QMessageBox::AcceptRole},
    {Abort, "Abortar", QMessageBox::RejectRole},
    {Retry, "Repetir", QMessageBox::AcceptRole},
    {Ignore, "Ignorar", QMessageBox::AcceptRole},
    {Cancel, "Cancelar", QMessageBox::RejectRole},
};

// There is no default case, so a compiler that checks enum switches can point out an Icon added
// later; None ends at NoIcon.
QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The answer of a box closed without a button (Esc, the window's close button).
Button closedAnswer(int buttons)
{
    // Cancel goes before No. Yes | No is 12 and gives No; Yes | No | Cancel is 14 and gives
    // Cancel. A mask with neither, such as Retry | Ignore, gives Ok although the box has no such
    // button.
    if (buttons & Cancel)
        return Cancel;
    if (buttons & No)
        return No;
    return Ok;
}

// Runs one file dialog for the three public choices. The mode decides what can be picked: an
// existing file, any name for saving, or a folder. A cancelled dialog gives an empty text, and
// only the first selected path is returned.
QString fileDialog(const QString& caption, const QString& folder, const QString& filter,
                   QFileDialog::AcceptMode accept, QFileDialog::FileMode mode)
{
    QFileDialog dlg(dialogParent(), caption, folder, WidgetUi::qtFileFilter(filter));
    dlg.setAcceptMode(accept);
    dlg.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dlg.setOption(QFileDialog::ShowDirsOnly);
    // A screen that must not overwrite asks through the seam itself.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    // The labels are set here so that they follow the kind of choice: the accept button reads
    // Salvar, Selecionar or Abrir.
    dlg.setLabelText(QFileDialog::LookIn, QStringLiteral("Examinar:"));
    dlg.setLabelText(QFileDialog::FileName,
                     mode == QFileDialog::Directory ? QStringLiteral("Pasta:")
                                                    : QStringLiteral("Nome do arquivo:"));
    dlg.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dlg.setLabelText(QFileDialog::Accept, accept == QFileDialog::AcceptSave
                                              ? QStringLiteral("Salvar")
                                          : mode == QFileDialog::Directory
                                              ? QStringLiteral("Selecionar")
                                              : QStringLiteral("Abrir"));
    dlg.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    keepAboveOwner(dlg);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dlg.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace

Button WidgetUi::message(const QString& caption, const QString& text, Icon icon,
                         int buttons, Button defaultButton)
{
    // An empty mask would add no button of ours to the box, so it is treated as a plain OK box.
    if (buttons == NoButton)
        buttons = Ok;
    QMessageBox box(dialogParent());
    box.setWindowTitle(caption);
    box.setText(withLineBreaks(text));
    box.setIcon(boxIcon(icon));

    // Remembers which widget stands for which flag: the box reports the clicked widget, and
    // buttons added with a caption of their own have no standard code to compare.
    std::vector<std::pair<QAbstractButton*, Button>> added;
    for (const ButtonText& b : buttonTexts) {
        if (!(buttons & b.button))
            continue;
        QPushButton* pb = box.addButton(QString::fromUtf8(b.text), b.role);
        added.emplace_back(pb, b.button);
        if (b.button == defaultButton)
            box.setDefaultButton(pb);
    }
    // Serves twice: its button, when the box has one, becomes the one Esc triggers, and its value
    // is the answer when no added button was clicked.
    const Button escape = closedAnswer(buttons);
    for (const auto& [widget, button] : added) {
        if (button == escape)
            box.setEscapeButton(widget);
    }

    keepAboveOwner(box);
    // What the person is told also goes to the log (standard error), so that a run
    // that ended after a message can be understood afterwards.
    qInfo().noquote() << caption + QStringLiteral(": ") + withLineBreaks(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    box.exec();
    for (const auto& [widget, button] : added) {
        if (widget == box.clickedButton())
            return button;
    }
    return escape;
}

int WidgetUi::runModal(QDialog& form)
{
    // The form keeps the parent it was built with; unlike the dialogs made here, it is not given
    // one.
    keepAboveOwner(form);
    return form.exec();
}

bool WidgetUi::inputText(const QString& caption, const QString& prompt, QString& value,
                         bool password)
{
    QInputDialog dlg(dialogParent());
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setWindowTitle(caption);
    dlg.setLabelText(withLineBreaks(prompt));
    // The dialog works on its own copy of the text; value is written only after acceptance, so
    // cancelling leaves the caller's text as it was.
    dlg.setTextValue(value);
    dlg.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Cancelar"));
    keepAboveOwner(dlg);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.textValue();
    return true;
}

QString WidgetUi::openFileName(const QString& caption, const QString& folder,
                               const QString& filter)
{
    return fileDialog(caption, folder, filter, QFileDialog::AcceptOpen,
                      QFileDialog::ExistingFile);
}

QString WidgetUi::saveFileName(const QString& caption, const QString& folder,
                               const QString& filter)
{
    return fileDialog(caption, folder, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString WidgetUi::existingFolder(const QString& caption, const QString& folder)
{
    return fileDialog(caption, folder, {}, QFileDialog::AcceptOpen, QFileDialog::Directory);
}

QString WidgetUi::chooseColor(const QString& caption, const QString& current)
{
    // Cancelling gives an invalid colour, which is how it is told apart from a real choice such as
    // black.
    const QColor cor = QColorDialog::getColor(QColor(current), dialogParent(), caption);
    return cor.isValid() ? cor.name() : QString();
}

QString WidgetUi::choosePrinter(const QString& caption, const QString& current, int* copies)
{
    // With no lister set, or a lister that finds nothing, the current name is returned without a
    // dialog and *copies keeps its value.
    const QStringList printers = printerLister() ? printerLister()() : QStringList();
    if (printers.isEmpty())
        return current;

    QDialog dlg(dialogParent());
    dlg.setWindowTitle(caption);
    auto* list = new QListWidget(&dlg);
    list->addItems(printers);
    const int at = printers.indexOf(current);
    // indexOf gives -1 for a printer no longer in the list; the first row is selected instead, so
    // that OK has something to return.
    list->setCurrentRow(at >= 0 ? at : 0);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(list);
    // Stays null when the caller did not ask for copies, and is tested again after the dialog
    // closes.
    QSpinBox* count = nullptr;
    if (copies) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Cópias:"), &dlg));
        count = new QSpinBox(&dlg);
        count->setRange(1, 999);
        // Raises 0 or a negative number to 1; the spin box itself holds larger values to its
        // limit, so 1500 becomes 999.
        count->setValue(std::max(1, *copies));
        row->addWidget(count);
        row->addStretch();
        layout->addLayout(row);
    }
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    keepAboveOwner(dlg);
    if (dlg.exec() != QDialog::Accepted || !list->currentItem())
        return {};
    // Written only after acceptance with a printer selected, so a cancelled dialog leaves the
    // caller's number of copies alone.
    if (count)
        *copies = count->value();
    return list->currentItem()->text();
}

void WidgetUi::setPrinterLister(std::function<QStringList()> lister)
{
    printerLister() = std::move(lister);
}

QString WidgetUi::qtFileFilter(const QString& filter)
{
    // Text without a "|" has no pairs to convert, and ";;" is Qt's own separator, so both are
    // returned as they came.
    if (!filter.contains(QLatin1Char('|')) || filter.contains(QLatin1String(";;")))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        QStringList patterns;
        const QString patternText = i + 1 < parts.size() ? parts[i + 1] : QStringLiteral("*");
        for (QString p : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            p = p.trimmed();
            // "*.*" meant every file; in Qt it would only match names with a dot.
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        // Covers a pattern part with nothing between its separators: the entry matches every file
        // instead of ending in empty brackets.
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // "Texto (*.txt)|*.txt": the name already shows its patterns; Qt appends them.
        if (name.endsWith(QLatin1Char(')'))) {
            // Cuts from the last "(", so "Planilhas (*.xls;*.xlsx)" becomes "Planilhas". A name
            // that starts with its only bracket is kept whole, since cutting it would leave
            // nothing.
            const qsizetype open = name.lastIndexOf(QLatin1Char('('));
            if (open > 0)
                name = name.left(open).trimmed();
        }
        entries << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                       + QLatin1Char(')');
    }
    return entries.join(QLatin1String(";;"));
}

} // namespace nvx::ui
