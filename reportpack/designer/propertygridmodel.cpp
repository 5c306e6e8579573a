/*
 * Presents the published properties of the selection, or of the current page or report when
 * nothing is selected, as a two-column tree of names and values. rebuild keeps only properties
 * that every shown object has with the same kind, recurses into nested objects such as fonts, and
 * adds a Text row for text objects. Values are read on demand by walking each node's path from
 * every root, and are shown only when all roots agree. Edits go through setData, which parses the
 * text according to the editor kind and pushes a ChangeValueCommand on the document's undo stack.
 * A font picker result becomes one macro of per-field changes.
 */
#include "reportpack/designer/propertygridmodel.h"

#include "reportfile/classregistry.h"
#include "reportfile/reportpage.h"
#include "reportfile/report.h"
#include "reportpack/designer/colortext.h"
#include "reportpack/designer/designcommands.h"
#include "reportpack/designer/designdocument.h"
#include "reportpack/designer/propertyeditorkind.h"
#include "reportpack/designer/propertyvalue.h"
#include "reportpack/designer/scriptoutline.h"

#include <QFont>
#include <QUndoStack>

#include <algorithm>

// One row of the tree. Each node owns its children, and parent points back so that parent() can
// rebuild indexes; row is the node's position among its parent's children.
struct PropertyGridModel::Node
{
    QString name;
    // Names from the shown object down to this property.
    QStringList path;
    bool isText = false; // the text of text objects, no published property
    Node* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

const TfrxPropertyInfo* findIn(const TPersistent* holder, const QString& name)
{
    // A null holder, as holderFor gives for a missing nested object, finds nothing.
    return holder ? holder->classInfo().FindProperty(name) : nullptr;
}

// The nested values a font row shows and its picker sets.
const QStringList& fontValueNames()
{
    static const QStringList names = {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Style"),
        QStringLiteral("Color")};
    return names;
}

// "Arial, 10, [fsBold]": what a font row shows instead of its class.
QString fontSummary(const TPersistent& font)
{
    QStringList parts;
    for (const QString& name : fontValueNames()) {
        const TfrxPropertyInfo* property = findIn(&font, name);
        if (!property || name == QLatin1String("Color"))
            continue;
        const QString text = propertyText(font, *property);
        if (text != QLatin1String("[]"))
            parts.append(text);
    }
    return parts.join(QStringLiteral(", "));
}

// Lines as the grid's line editor and the report keep them: CR LF.
QString withReportLineEnds(QString text)
{
    // For example, a ¶ b and a, LF, b both become a, CR LF, b. Existing CR LF pairs are first cut
    // to LF so they are not doubled.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral(" ¶ "), QStringLiteral("\n"));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

PropertyGridModel::PropertyGridModel(DesignDocument* document, QObject* parent)
    : QAbstractItemModel(parent), m_document(document), m_top(std::make_unique<Node>())
{
    // Any change of selection or page resets the whole tree, while a report change keeps the rows
    // and only repaints every value.
    connect(document, &DesignDocument::selectionChanged, this, &PropertyGridModel::rebuild);
    connect(document, &DesignDocument::currentPageChanged, this, &PropertyGridModel::rebuild);
    connect(document, &DesignDocument::reportChanged, this, [this] { announceValues(QModelIndex()); });
    rebuild();
}

PropertyGridModel::~PropertyGridModel() = default;

void PropertyGridModel::rebuild()
{
    beginResetModel();
    m_roots.clear();
    for (TfrxComponent* object : m_document->selection())
        m_roots.append(object);
    // With nothing selected the current page is shown, or the report when there is no page.
    if (m_roots.isEmpty()) {
        if (m_document->currentPage())
            m_roots.append(m_document->currentPage());
        else if (m_document->report())
            m_roots.append(m_document->report());
    }
    m_top = std::make_unique<Node>();
    QList<const TPersistent*> holders(m_roots.cbegin(), m_roots.cend());
    fill(*m_top, holders);
    endResetModel();
}

void PropertyGridModel::fill(Node& node, const QList<const TPersistent*>& holders)
{
    // An empty list, or a missing first holder, leaves the node with no children.
    if (holders.isEmpty() || !holders.first())
        return;
    QStringList names;
    // Methods are never listed. Each remaining property of the first holder is kept only if every
    // holder has a property of that name with the same kind.
    for (const TfrxPropertyInfo* property : holders.first()->classInfo().Properties()) {
        if (property->Kind == TfrxPropertyKind::Method)
            continue;
        bool shared = true;
        for (const TPersistent* other : holders) {
            const TfrxPropertyInfo* same = findIn(other, property->Name);
            shared = shared && same && same->Kind == property->Kind;
        }
        // The case-insensitive check drops a second property whose name differs only in case.
        if (shared && !names.contains(property->Name, Qt::CaseInsensitive))
            names.append(property->Name);
    }
    // Text is added only at the top level, and only when all shown objects are text objects.
    const bool allText = node.path.isEmpty() && std::all_of(holders.cbegin(), holders.cend(),
        [](const TPersistent* h) { return h && h->classInfo().IsTextObject(); });
    if (allText && !names.contains(QStringLiteral("Text"), Qt::CaseInsensitive))
        names.append(QStringLiteral("Text"));
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& name : std::as_const(names)) {
        auto child = std::make_unique<Node>();
        child->name = name;
        child->path = node.path + QStringList{name};
        child->parent = &node;
        child->row = static_cast<int>(node.children.size());
        const TfrxPropertyInfo* property = findIn(holders.first(), name);
        child->isText = !property;
        // The nested object of each holder is collected; the lookup finds the property on every
        // holder because only shared names reach this point. If any holder lacks the nested
        // object, the row gets no children.
        if (property && property->Kind == TfrxPropertyKind::Object) {
            QList<const TPersistent*> nested;
            for (const TPersistent* holder : holders)
                nested.append(findIn(holder, name)->ObjectToRead(*holder));
            if (!nested.contains(nullptr))
                fill(*child, nested);
        }
        node.children.push_back(std::move(child));
    }
}

void PropertyGridModel::announceValues(const QModelIndex& parent)
{
    const int rows = rowCount(parent);
    if (rows == 0)
        return;
    // Only column 1 changes. The recursion walks through column-0 indexes because only they carry
    // children.
    emit dataChanged(index(0, 1, parent), index(rows - 1, 1, parent));
    for (int row = 0; row < rows; ++row)
        announceValues(index(row, 0, parent));
}

PropertyGridModel::Node* PropertyGridModel::nodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the invisible top node, so index() and rowCount() treat it as
    // the tree's root.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_top.get();
}

QModelIndex PropertyGridModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    if (!node || row < 0 || row >= static_cast<int>(node->children.size()) || column < 0 || column > 1)
        return QModelIndex();
    return createIndex(row, column, node->children[static_cast<size_t>(row)].get());
}

QModelIndex PropertyGridModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    const Node* node = nodeOf(child);
    // Top-level rows answer with an invalid parent, as Qt requires for children of the root.
    if (!node->parent || node->parent == m_top.get())
        return QModelIndex();
    return createIndex(node->parent->row, 0, node->parent);
}

int PropertyGridModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 carries children, so the view expands rows through the name column.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const Node* node = nodeOf(parent);
    return node ? static_cast<int>(node->children.size()) : 0;
}

int PropertyGridModel::columnCount(const QModelIndex&) const
{
    return 2;
}

const TPersistent* PropertyGridModel::holderFor(const Node& node, const TPersistent* root) const
{
    const TPersistent* holder = root;
    // Every path element except the last names a nested object. For the path Font, Name the holder
    // is the root's Font object; a missing object along the way gives null.
    for (int i = 0; i + 1 < node.path.size() && holder; ++i) {
        const TfrxPropertyInfo* property = findIn(holder, node.path.at(i));
        holder = property ? property->ObjectToRead(*holder) : nullptr;
    }
    return holder;
}

TPersistent* PropertyGridModel::editableHolderFor(const Node& node, TPersistent* root) const
{
    TPersistent* holder = root;
    for (int i = 0; i + 1 < node.path.size() && holder; ++i) {
        const TfrxPropertyInfo* property = findIn(holder, node.path.at(i));
        // Same walk as holderFor, but through GetObject, giving a holder that setData may change.
        holder = property ? property->GetObject(*holder) : nullptr;
    }
    return holder;
}

QString PropertyGridModel::valueText(const Node& node) const
{
    QString shared;
    bool first = true;
    for (const TPersistent* root : m_roots) {
        const TPersistent* holder = holderFor(node, root);
        // One root lacking the nested object blanks the cell.
        if (!holder)
            return QString();
        QString text;
        if (node.isText) {
            text = holder->classInfo().IsTextObject() ? holder->classInfo().ObjectText(*holder) : QString();
            // The text's lines end in CR LF; the last one shows no mark.
            if (text.endsWith(QStringLiteral("\r\n")))
                text.chop(2);
            // For example, a text of two lines that ends in CR LF shows as first ¶ second.
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" ¶ "));
        } else if (const TfrxPropertyInfo* property = findIn(holder, node.name)) {
            switch (propertyEditorKind(*property, *holder)) {
            case PropertyEditorKind::Color:
                text = reportColorText(property->GetOrdinal(*holder));
                break;
            case PropertyEditorKind::Font:
                text = fontSummary(*property->ObjectToRead(*holder));
                break;
            default:
                text = propertyText(*holder, *property);
                break;
            }
        }
        if (!first && text != shared)
            return QString(); // the objects differ
        shared = text;
        first = false;
    }
    return shared;
}

QVariant PropertyGridModel::data(const QModelIndex& index, int role) const
{
    const Node* node = index.isValid() ? nodeOf(index) : nullptr;
    if (!node)
        return QVariant();
    if (index.column() == 0) {
        if (role == Qt::DisplayRole)
            return node->name;
        // Rows with children, such as Font, are shown in bold.
        if (role == Qt::FontRole && !node->children.empty()) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return valueText(*node);
    case Qt::DecorationRole: {
        // Only colour rows get a swatch, and only when all roots share one value.
        if (editorKind(*node) != int(PropertyEditorKind::Color))
            return QVariant();
        const QVariant value = sharedValue(*node);
        if (!value.isValid())
            return QVariant();
        return reportColorSwatch(value.toLongLong());
    }
    case EditorRole:
        return editorKind(*node);
    case ValueRole:
        return sharedValue(*node);
    case ChoicesRole: {
        const TfrxPropertyInfo* property = propertyOf(*node);
        switch (PropertyEditorKind(editorKind(*node))) {
        case PropertyEditorKind::Choice:
        case PropertyEditorKind::Set:
            // A property without an enumeration gives no list.
            return property && property->Enum ? QVariant(property->Enum->Names()) : QVariant();
        case PropertyEditorKind::Color:
            return namedReportColors();
        case PropertyEditorKind::Event: {
            const TfrxReport* report = m_document->report();
            // Event rows list the procedures found in the report's script, read in the report's
            // script language.
            return report ? scriptProcedureNames(report->ScriptText.Text(), report->ScriptLanguage) : QStringList();
        }
        default:
            return QVariant();
        }
    }
    default:
        return QVariant();
    }
}

const TfrxPropertyInfo* PropertyGridModel::propertyOf(const Node& node) const
{
    // The first root decides the property; valueText and sharedValue then check it on the other
    // roots.
    return m_roots.isEmpty() || node.isText ? nullptr : findIn(holderFor(node, m_roots.first()), node.name);
}

int PropertyGridModel::editorKind(const Node& node) const
{
    if (node.isText)
        return int(PropertyEditorKind::Lines);
    const TfrxPropertyInfo* property = propertyOf(node);
    const TPersistent* holder = m_roots.isEmpty() ? nullptr : holderFor(node, m_roots.first());
    return property && holder ? int(propertyEditorKind(*property, *holder)) : int(PropertyEditorKind::None);
}

QVariant PropertyGridModel::sharedValue(const Node& node) const
{
    const auto kind = PropertyEditorKind(editorKind(node));
    QVariant shared;
    for (const TPersistent* root : m_roots) {
        const TPersistent* holder = holderFor(node, root);
        const TfrxPropertyInfo* property = node.isText ? nullptr : findIn(holder, node.name);
        // Any root lacking the holder or the property gives no shared value. The colour cell then
        // shows no swatch, and the delegate starts the colour picker at 0.
        if (!holder || (!node.isText && !property))
            return QVariant();
        QVariant value;
        if (node.isText) {
            value = holder->classInfo().IsTextObject() ? holder->classInfo().ObjectText(*holder) : QString();
        } else if (kind == PropertyEditorKind::Font) {
            const TPersistent* font = property->ObjectToRead(*holder);
            QVariantMap values;
            for (const QString& name : fontValueNames()) {
                if (const TfrxPropertyInfo* nested = findIn(font, name))
                    values.insert(name, propertyValue(*font, *nested));
            }
            value = values;
        } else {
            value = propertyValue(*holder, *property);
        }
        if (kind == PropertyEditorKind::Lines) {
            // The editor shows lines with LF and no mark after the last one.
            QString text = value.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            value = text;
        }
        // QVariant equality compares the values, so two roots with different colour numbers give
        // an invalid variant.
        if (shared.isValid() && shared != value)
            return QVariant();
        shared = value;
    }
    return shared;
}

Qt::ItemFlags PropertyGridModel::flags(const QModelIndex& index) const
{
    const Node* node = index.isValid() ? nodeOf(index) : nullptr;
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() != 1 || m_roots.isEmpty())
        return flags;
    // Text rows and font rows are editable without the isEditableProperty check that other rows
    // need.
    if (node->isText || editorKind(*node) == int(PropertyEditorKind::Font))
        return flags | Qt::ItemIsEditable;
    const TfrxPropertyInfo* property = propertyOf(*node);
    if (property && isEditableProperty(*property))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool PropertyGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Node* node = index.isValid() ? nodeOf(index) : nullptr;
    if (!node || role != Qt::EditRole || index.column() != 1 || m_roots.isEmpty())
        return false;
    const auto kind = PropertyEditorKind(editorKind(*node));
    // A map comes from the font picker and is split among the nested rows.
    if (kind == PropertyEditorKind::Font && value.typeId() == QMetaType::QVariantMap)
        return setNestedValues(*node, value.toMap());
    const QString text = value.toString();
    QList<ChangeValueCommand::Change> changes;
    QVariant after;
    ChangeValueCommand::Setter setter;
    TfrxComponent* report = m_document->report();
    if (node->isText) {
        after = withReportLineEnds(text);
        for (TPersistent* root : std::as_const(m_roots))
            changes.append({root, root->classInfo().ObjectText(*root)});
        setter = [](TPersistent& target, const QVariant& v) { target.classInfo().SetObjectText(target, v.toString()); };
    } else {
        const TfrxPropertyInfo* property = findIn(holderFor(*node, m_roots.first()), node->name);
        if (!property || !isEditableProperty(*property))
            return false;
        if (kind == PropertyEditorKind::Color) {
            const std::optional<qint64> color = parseReportColorText(text);
            after = color ? QVariant::fromValue(*color) : QVariant();
        } else if (kind == PropertyEditorKind::Lines) {
            after = withReportLineEnds(text);
        } else {
            after = parsePropertyText(*property, text);
        }
        // Text that does not parse for the editor kind is refused, and no command is pushed.
        if (!after.isValid())
            return false;
        for (TPersistent* root : std::as_const(m_roots)) {
            TPersistent* holder = editableHolderFor(*node, root);
            // Roots whose class lacks the property are left out, rather than failing the whole
            // edit.
            const TfrxPropertyInfo* own = findIn(holder, node->name);
            if (holder && own)
                changes.append({holder, propertyValue(*holder, *own)});
        }
        const QString name = node->name;
        // The setter looks the property up again on each target by name, since the roots can be of
        // different classes.
        setter = [name, report](TPersistent& target, const QVariant& v) {
            if (const TfrxPropertyInfo* own = target.classInfo().FindProperty(name))
                setPropertyValue(target, *own, v, report);
        };
    }
    if (changes.isEmpty())
        return false;
    // QUndoStack::push runs the command's redo, so the change is applied here and can be undone as
    // one step named after the property.
    m_document->undoStack()->push(new ChangeValueCommand(m_document,
        QStringLiteral("Свойство %1").arg(node->name), changes, after, setter));
    return true;
}

bool PropertyGridModel::setNestedValues(Node& node, const QVariantMap& values)
{
    QList<std::pair<Node*, QVariant>> rows;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        for (const auto& child : node.children) {
            // A field counts only when its key names a child row, case ignored, and its value
            // differs from both the shown text and the shared value. For example, a picker result
            // that changes only Size from 10 to 12 adds the Size row alone.
            if (child->name.compare(it.key(), Qt::CaseInsensitive) == 0 && it.value().isValid()
                && it.value().toString() != valueText(*child) && sharedValue(*child) != it.value())
                rows.append({child.get(), it.value()});
        }
    }
    if (rows.isEmpty())
        return false;
    // The macro makes all the field changes one undo step, named after the font row.
    m_document->undoStack()->beginMacro(QStringLiteral("Свойство %1").arg(node.name));
    bool changed = false;
    for (const auto& [child, value] : rows)
        changed = setData(createIndex(child->row, 1, child), value) || changed;
    m_document->undoStack()->endMacro();
    return changed;
}

QVariant PropertyGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == 0 ? QStringLiteral("Свойство") : QStringLiteral("Значение");
}

QModelIndex PropertyGridModel::findProperty(const QString& name, int column) const
{
    // Only top-level rows are searched, so nested font fields are not found.
    for (const auto& child : m_top->children) {
        if (child->name.compare(name, Qt::CaseInsensitive) == 0)
            return createIndex(child->row, column, child.get());
    }
    return QModelIndex();
}
