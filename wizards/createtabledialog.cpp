/*
 * Builds a modal dialog that asks for a table's column and row counts and for a field's width,
 * height and two indents, each typed as a decimal in the current locale. The four edits and both
 * spin boxes share the dialog's event filter. In the edits, typing is limited to digits and one
 * decimal separator. When focus leaves, an empty spin box goes back to 1 and a bad edit goes back
 * to its default. editingFinished runs the same editExit check, and Enter and Escape reaching the
 * dialog click OK or Cancel.
 */
#include "wizards/createtabledialog.h"

#include "wizards/dialogbuttons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Counts run from 1 to 63 and start at 1.
QSpinBox* countEdit(const char* name)
{
    auto* spin = new QSpinBox;
    spin->setObjectName(QLatin1String(name));
    spin->setRange(1, 63);
    spin->setValue(1);
    return spin;
}

// Shows the initial value in the locale's notation, so 2.5 appears as "2,5" where a comma is the
// decimal point; at most 7 characters.
QLineEdit* centimetreEdit(const char* name, double initial)
{
    auto* edit = new QLineEdit(QLocale().toString(initial));
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(7);
    return edit;
}

} // namespace

TlrkCreateTableDialog::TlrkCreateTableDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TlrkCreateTableDialog"));
    setWindowTitle(QStringLiteral("Вставка таблицы"));

    gbTable = new QGroupBox(QStringLiteral("Параметры таблицы"));
    gbTable->setObjectName(QStringLiteral("gbTable"));
    sedColumns = countEdit("sedColumns");
    sedRows = countEdit("sedRows");
    auto* table = new QFormLayout(gbTable);
    table->addRow(QStringLiteral("Число столбцов"), sedColumns);
    table->addRow(QStringLiteral("Число строк"), sedRows);

    gbMemoSize = new QGroupBox(QStringLiteral("Параметры поля"));
    gbMemoSize->setObjectName(QStringLiteral("gbMemoSize"));
    edWidth = centimetreEdit("edWidth", 2.5);
    edHeight = centimetreEdit("edHeight", 0.5);
    edHorIndent = centimetreEdit("edHorIndent", 0);
    edVerIndent = centimetreEdit("edVerIndent", 0);
    auto* memo = new QGridLayout(gbMemoSize);
    auto* sizes = new QLabel(QStringLiteral("Размеры:"));
    auto* gaps = new QLabel(QStringLiteral("Отступы:"));
    QFont heading = sizes->font();
    heading.setBold(true);
    sizes->setFont(heading);
    gaps->setFont(heading);
    memo->addWidget(sizes, 0, 0, 1, 2);
    memo->addWidget(new QLabel(QStringLiteral("Ширина")), 1, 0);
    memo->addWidget(edWidth, 1, 1);
    memo->addWidget(new QLabel(QStringLiteral("Высота")), 2, 0);
    memo->addWidget(edHeight, 2, 1);
    memo->addWidget(gaps, 0, 2, 1, 2);
    memo->addWidget(new QLabel(QStringLiteral("Горизонтальный")), 1, 2);
    memo->addWidget(edHorIndent, 1, 3);
    memo->addWidget(new QLabel(QStringLiteral("Вертикальный")), 2, 2);
    memo->addWidget(edVerIndent, 2, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbTable);
    layout->addWidget(gbMemoSize);
    addOkCancelRow(layout, QStringLiteral("ОК"), btnOk, btnCancel, this);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    for (QLineEdit* edit : {edWidth, edHeight, edHorIndent, edVerIndent}) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { editExit(edit); });
    }
    // The spin box's inner line edit, when one is found, takes at most two characters, enough for
    // 63.
    for (QSpinBox* spin : {sedColumns, sedRows}) {
        if (QLineEdit* line = spin->findChild<QLineEdit*>())
            line->setMaxLength(2);
        spin->installEventFilter(this);
    }
}

// Parses in the current locale and falls back only when the text does not parse; unlike editExit,
// it returns zero and negative values unchanged.
double TlrkCreateTableDialog::editValue(const QLineEdit* edit, double fallback)
{
    bool ok = false;
    const double value = QLocale().toDouble(edit->text(), &ok);
    return ok ? value : fallback;
}

double TlrkCreateTableDialog::defaultValue(const QLineEdit* edit) const
{
    if (edit == edWidth)
        return 2.5;
    if (edit == edHeight)
        return 0.5;
    return 0;
}

// Restores the default when the text does not parse or is not positive, so an emptied width
// becomes 2.5 and a zero indent is rewritten as 0.
void TlrkCreateTableDialog::editExit(QLineEdit* edit)
{
    bool ok = false;
    const double value = QLocale().toDouble(edit->text(), &ok);
    if (!ok || value <= 0)
        edit->setText(QLocale().toString(defaultValue(edit)));
}

bool TlrkCreateTableDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // A spin box left empty goes back to 1 when focus leaves it.
        if (auto* spin = qobject_cast<QSpinBox*>(watched); spin && spin->cleanText().isEmpty())
            spin->setValue(1);
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            editExit(edit);
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys without a character (moving, Tab, Enter, Escape) are the dialog's.
    if (key->key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint())
        return QDialog::eventFilter(watched, event);
    if (text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))
        return false;
    const QString separator = QLocale().decimalPoint();
    // One separator may follow existing text: "2" then "," gives "2," in a comma locale, while a
    // leading or second separator is dropped.
    if (text == separator && !edit->text().isEmpty() && !edit->text().contains(separator))
        return false;
    return true; // every other character is discarded
}

void TlrkCreateTableDialog::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter click OK and Escape clicks Cancel, so these keys act as the buttons do
    // instead of going to QDialog's own handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnOk->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        btnCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
