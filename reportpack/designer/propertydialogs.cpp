/*
 * Implements the modal dialogs that the property grid opens for sets, multi-line text, fonts and
 * colours. Each builds its widgets on a dialog that lives on the stack and runs exec(). Each
 * returns std::nullopt unless OK was pressed, so callers can tell a cancel from an unchanged
 * result. Colours pass between the report's integer form and QColor through the reportcolor
 * helpers, and the font editor reuses pickColor for its colour button.
 */
#include "reportpack/designer/propertydialogs.h"

#include "reportpack/designer/colortext.h"
#include "reportpack/designer/okcancelbuttons.h"
#include "reportpack/render/fontsubstitution.h"
#include "reportpack/render/reportcolor.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Style bits as the report stores a font's Style value; editFont reads and writes them.
constexpr qint64 Bold = 1;
constexpr qint64 Italic = 2;
constexpr qint64 Underline = 4;
constexpr qint64 StrikeOut = 8;

} // namespace

std::optional<qint64> editSetMembers(QWidget* parent, const QString& title, const QStringList& members, qint64 mask)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SetEditor"));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("Members"));
    for (int bit = 0; bit < members.size(); ++bit) {
        auto* item = new QListWidgetItem(members.at(bit), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Member i is ticked when bit i of mask is set.
        item->setCheckState(mask & (qint64(1) << bit) ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(list);
    layout->addWidget(createOkCancelButtons(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Bits beyond the members listed stay as they were.
    qint64 result = members.size() < 63 ? mask & ~((qint64(1) << members.size()) - 1) : 0;
    // For example, with three members and mask 26 (binary 11010) the kept bits are 24, and ticking
    // only the first member returns 25. From 63 members on, no old bits are kept.
    for (int bit = 0; bit < list->count(); ++bit) {
        if (list->item(bit)->checkState() == Qt::Checked)
            result |= qint64(1) << bit;
    }
    return result;
}

std::optional<QString> editLines(QWidget* parent, const QString& title, const QString& text)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("LinesEditor"));
    dialog.setWindowTitle(title);
    dialog.resize(480, 320);
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QPlainTextEdit(text, &dialog);
    edit->setObjectName(QStringLiteral("Lines"));
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(edit);
    layout->addWidget(createOkCancelButtons(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // toPlainText separates lines with LF; the grid model turns them into CR LF when it stores
    // them.
    return edit->toPlainText();
}

std::optional<QVariantMap> editFont(QWidget* parent, const QVariantMap& values)
{
    const QString name = values.value(QStringLiteral("Name")).toString();
    const qint64 style = values.value(QStringLiteral("Style")).toLongLong();
    // Shown in the free font that stands in for a Windows font; kept under the
    // report's own name unless another family is chosen.
    const QString shownFamily = substituteFontFamilies(name).first();
    QFont font(shownFamily);
    // A missing or zero Size opens the picker at 1 point.
    font.setPointSize(qMax(1, values.value(QStringLiteral("Size")).toInt()));
    font.setBold(style & Bold);
    font.setItalic(style & Italic);
    font.setUnderline(style & Underline);
    font.setStrikeOut(style & StrikeOut);
    // The picker finds its style entry by name; without one it takes the
    // first of the family's list (often Bold Italic), and OK would change
    // the font unasked.
    for (const QString& styleName : QFontDatabase::styles(shownFamily)) {
        const QFont candidate = QFontDatabase::font(shownFamily, styleName, font.pointSize());
        if (candidate.bold() == font.bold() && candidate.italic() == font.italic()) {
            font.setStyleName(styleName);
            break;
        }
    }
    // A local that the colour button's handler updates by reference. Both lambdas are owned by
    // widgets of dialog, which ends with this function, so the reference outlives them.
    qint64 color = values.value(QStringLiteral("Color")).toLongLong();

    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FontEditor"));
    dialog.setWindowTitle(QStringLiteral("Шрифт"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* picker = new QFontDialog(font, &dialog);
    picker->setObjectName(QStringLiteral("FontPicker"));
    picker->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // With NoButtons and the Widget flag the picker is embedded in this dialog rather than opened
    // as its own window, so OK and Cancel belong to the outer dialog.
    picker->setWindowFlags(Qt::Widget);
    layout->addWidget(picker);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(QStringLiteral("Цвет:"), &dialog));
    auto* colorButton = new QPushButton(&dialog);
    colorButton->setObjectName(QStringLiteral("FontColor"));
    const auto showColor = [colorButton, &color] {
        colorButton->setIcon(reportColorSwatch(color));
    };
    showColor();
    colorButton->setText(QStringLiteral("Выбрать..."));
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&dialog, &color, showColor] {
        if (const std::optional<qint64> chosen = pickColor(&dialog, color)) {
            color = *chosen;
            showColor();
        }
    });
    colorRow->addWidget(colorButton);
    colorRow->addStretch();
    layout->addLayout(colorRow);
    layout->addWidget(createOkCancelButtons(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    const QFont chosen = picker->currentFont();
    QVariantMap result;
    // A family left unchanged keeps the report's font name, so the substituted family is never
    // written back.
    result.insert(QStringLiteral("Name"), chosen.family() == shownFamily ? name : chosen.family());
    result.insert(QStringLiteral("Size"), chosen.pointSize());
    // The style is rebuilt from the picker's flags; for example, bold and underlined gives 1 | 4 =
    // 5.
    result.insert(QStringLiteral("Style"), (chosen.bold() ? Bold : 0) | (chosen.italic() ? Italic : 0)
        | (chosen.underline() ? Underline : 0) | (chosen.strikeOut() ? StrikeOut : 0));
    result.insert(QStringLiteral("Color"), color);
    return result;
}

std::optional<qint64> pickColor(QWidget* parent, qint64 color)
{
    QColorDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const QColor current = reportColorToQColor(ReportColor(color));
    // A colour with zero alpha, as the conversion may give, opens the picker on white.
    dialog.setCurrentColor(current.alpha() == 0 ? QColor(Qt::white) : current);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return qint64(reportColorFromQColor(dialog.currentColor()));
}
