/*
 * A dialog of check boxes for a fixed list of countries, stored in the report as a single number
 * in a report variable. FormShow runs on every show: it reads the variable as a bit mask, with bit
 * i for entry i, and ticks the entries to match. btnOkClick writes the mask back just before the
 * dialog is accepted, and both methods treat 0 as every entry ticked. chkCountryClickCheck runs on
 * every check change and keeps OK disabled while nothing is ticked. The event filter hands Enter
 * and Escape from the list to the dialog's own key handling.
 */
#include "wizards/reportcountrydialog.h"

#include "output/reportvariables.h"
#include "reportfile/report.h"
#include "wizards/dialogbuttons.h"
#include "wizards/wizardicons.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The variable that holds the mask, and the category it is filed under when written.
const QString kCountryVariable = QStringLiteral("VeltraCountry");
const QString kCountryCategory = QStringLiteral(" Veltra");
// Row height in pixels; it also sets the list's fixed height, so every entry shows without
// scrolling.
constexpr int kItemHeight = 18;

// An entry: its check box, its flag at the left of the rest of the row and
// its name 20 pixels to the right, bold when ticked.
class CountryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        // The whole row is painted here, because the base class's paint is never called.
        painter->fillRect(opt.rect, opt.state & QStyle::State_Selected ? opt.palette.highlight() : opt.palette.base());
        QRect check = style ? style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget) : QRect();
        QStyleOptionViewItem checkOption = opt;
        checkOption.rect = check;
        // Focus is removed from the check box's own state, so it is drawn like an unfocused
        // indicator.
        checkOption.state = checkOption.state & ~QStyle::State_HasFocus;
        checkOption.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        if (style)
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &checkOption, painter, widget);
        // The rest of the row starts 4 pixels right of the check box; the flag is drawn at its
        // left edge, one pixel down.
        const QRect rest(check.right() + 4, opt.rect.top(), opt.rect.right() - check.right() - 4, opt.rect.height());
        painter->drawPixmap(rest.left(), rest.top() + 1, index.data(Qt::DecorationRole).value<QPixmap>());
        QFont font = opt.font;
        font.setBold(opt.checkState == Qt::Checked);
        painter->setFont(font);
        painter->setPen(opt.state & QStyle::State_Selected ? opt.palette.highlightedText().color() : opt.palette.text().color());
        painter->drawText(rest.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + 24, kItemHeight);
    }
};

} // namespace

const QStringList& TReportCountryWizard::countries()
{
    // The order is the mask's bit order: entry i is bit 1 << i, so reordering the list changes how
    // stored values read.
    static const QStringList names = {QStringLiteral("Россия"), QStringLiteral("Украина"), QStringLiteral("Беларусь"),
        QStringLiteral("Казахстан"), QStringLiteral("Узбекистан"), QStringLiteral("Молдавия")};
    return names;
}

TReportCountryWizard::TReportCountryWizard(QWidget* parent) : QDialog(parent), m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("TReportCountryWizard"));
    setWindowTitle(QStringLiteral("Страны отчета"));
    setFont(QFont(QStringLiteral("Tahoma"), font().pointSize()));
    GroupBox1 = new QGroupBox(QStringLiteral("Страны:"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    chkCountry = new QListView;
    chkCountry->setObjectName(QStringLiteral("chkCountry"));
    for (int i = 0; i < countries().size(); ++i) {
        auto* item = new QStandardItem(countries().at(i));
        item->setCheckable(true);
        item->setEditable(false);
        item->setData(countryFlag(i), Qt::DecorationRole);
        m_model->appendRow(item);
    }
    chkCountry->setModel(m_model);
    chkCountry->setItemDelegate(new CountryDelegate(chkCountry));
    chkCountry->setUniformItemSizes(true);
    // 6 entries of 18 pixels plus 6 give a list 114 pixels tall.
    chkCountry->setFixedHeight(kItemHeight * static_cast<int>(countries().size()) + 6);
    chkCountry->installEventFilter(this);
    // This also fires for the setCheckState calls in FormShow.
    connect(m_model, &QStandardItemModel::itemChanged, this, &TReportCountryWizard::chkCountryClickCheck);
    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(chkCountry);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    addOkCancelRow(layout, QStringLiteral("OK"), btnOk, btnCancel, this);
    // btnOkClick runs before accept, so the variable changes only on OK.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        btnOkClick();
        accept();
    });
}

bool TReportCountryWizard::isChecked(int entry) const
{
    const QStandardItem* item = m_model->item(entry);
    // An entry outside the list reads as unticked.
    return item && item->checkState() == Qt::Checked;
}

void TReportCountryWizard::setChecked(int entry, bool checked)
{
    if (QStandardItem* item = m_model->item(entry))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TReportCountryWizard::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TReportCountryWizard::FormShow()
{
    // With no report, or text that is not a number, the value becomes 0 and every entry is ticked.
    const QString text = FReport ? GetVariableValue(FReport->Variables, kCountryVariable) : QString();
    bool isNumber = false;
    int value = text.trimmed().toInt(&isNumber);
    if (!isNumber)
        value = 0;
    const int count = static_cast<int>(countries().size());
    // Bits beyond the entries are cleared: with 6 entries the mask is 63, so 65 reads as 1 (first
    // entry only), and 64 reads as 0 (all ticked).
    value &= (1 << count) - 1;
    for (int i = 0; i < count; ++i)
        setChecked(i, value == 0 || (value & (1 << i)));
    // Called once more so OK follows the final ticks even when no check state changed.
    chkCountryClickCheck();
}

void TReportCountryWizard::chkCountryClickCheck()
{
    bool any = false;
    for (int i = 0; i < m_model->rowCount(); ++i)
        any = any || isChecked(i);
    btnOk->setEnabled(any);
}

void TReportCountryWizard::btnOkClick()
{
    const int count = static_cast<int>(countries().size());
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (isChecked(i))
            value |= 1 << i;
    }
    // All ticked is stored as 0: with 6 entries, 63 + 1 equals 1 << 6.
    if (value + 1 == (1 << count))
        value = 0;
    if (FReport)
        SetVariableValue(FReport->Variables, kCountryCategory, kCountryVariable, value);
}

bool TReportCountryWizard::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog sees Enter and Escape before the list does.
    if (watched == chkCountry && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            // Returning true keeps the list from also handling the key.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TReportCountryWizard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter while OK is disabled does nothing, and the dialog stays open.
        if (btnOk->isEnabled())
            btnOk->click();
        // Returning here keeps QDialog's own Enter handling from running as well.
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape acts as a click on Cancel, so it takes whatever path that button is connected to.
        btnCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
