/*
 * Turns a parsed script tree into the XML text that the data reference scanner walks, building it
 * all in one byte buffer. writeScriptTreeXml makes a fresh TreeXmlWriter for each tree. write adds
 * the XML declaration and then lets writeNode recurse from the root. writeNode hands calls to
 * writeCall and references to writeGetCall, so both come out in the same dsgn shape. Attribute
 * text goes through appendEscaped, and the buffer is moved out at the end, so a writer serves one
 * write.
 */
#include "reportpack/script/scripttreexml.h"

#include "reportpack/script/scripttree.h"

namespace {

class TreeXmlWriter
{
public:
    QByteArray write(const ScriptTree& tree)
    {
        // The reserve is only an estimate of 48 bytes per node plus room for the declaration. For
        // example, 100 nodes reserve 4864 bytes, and a bigger tree simply grows the buffer.
        m_out.reserve(static_cast<qsizetype>(tree.nodeCount()) * 48 + 64);
        m_out.append("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
        writeNode(tree.root(), tree.language());
        m_out.append('\n');
        return std::move(m_out);
    }

private:
    // Escapes byte by byte over the UTF-8 form. The four markup characters become entities, and
    // control bytes below 0x20 become numeric references, so a tab (9) becomes &#9;. Bytes of
    // multibyte characters pass through unchanged. Apostrophes need no escape because every
    // attribute here is written between double quotes.
    void appendEscaped(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        for (const char byte : utf8) {
            // Casting to unsigned char keeps bytes of 0x80 and above from comparing as negative,
            // which would send them into the control-character branch.
            const auto c = static_cast<unsigned char>(byte);
            switch (c) {
            case '&': m_out.append("&amp;"); break;
            case '<': m_out.append("&lt;"); break;
            case '>': m_out.append("&gt;"); break;
            case '"': m_out.append("&quot;"); break;
            default:
                if (c < 0x20) {
                    m_out.append("&#");
                    m_out.append(QByteArray::number(c));
                    m_out.append(';');
                } else {
                    m_out.append(byte);
                }
            }
        }
    }

    void appendPosition(const ScriptNode* node)
    {
        m_out.append(" pos=\"");
        m_out.append(QByteArray::number(node->line));
        m_out.append(':');
        m_out.append(QByteArray::number(node->column));
        m_out.append('"');
    }

    // quoted wraps the escaped value in apostrophes inside the double-quoted attribute, which sets
    // string literals apart from names. The literal x becomes text="'x'".
    void appendText(const QString& text, bool quoted)
    {
        m_out.append(" text=\"");
        if (quoted)
            m_out.append('\'');
        appendEscaped(text);
        if (quoted)
            m_out.append('\'');
        m_out.append('"');
    }

    // The scanner recognises Get calls by this exact shape: nothing but the
    // name and one argument in the dsgn element.
    void writeGetCall(const ScriptNode* at, const QString& argument)
    {
        // All three elements take the position of the reference itself, since a reference has no
        // separate callee or argument node.
        m_out.append("<dsgn");
        appendPosition(at);
        m_out.append("><node text=\"Get\"");
        appendPosition(at);
        m_out.append("/><expr><string");
        appendText(argument, true);
        appendPosition(at);
        m_out.append("/></expr></dsgn>");
    }

    void writeCall(const ScriptNode* node, ScriptLanguage language)
    {
        m_out.append("<dsgn");
        appendPosition(node);
        m_out.append('>');
        // front() needs a Call node to have its callee as first child; any further children are
        // the arguments.
        const ScriptNode* callee = node->children.front();
        // Only a plain identifier callee becomes a node element. Any other callee is written as
        // its own element through writeNode.
        if (callee->kind == ScriptNodeKind::Identifier) {
            m_out.append("<node");
            // Names resolve without regard to case, so get('x') calls Get too.
            if (callee->text.compare(u"Get", Qt::CaseInsensitive) == 0)
                m_out.append(" text=\"Get\"");
            else
                appendText(callee->text, false);
            appendPosition(callee);
            m_out.append("/>");
        } else {
            writeNode(callee, language);
        }
        // Arguments start at index 1, and each gets its own expr element, so f(a, b) yields two
        // expr elements after the callee.
        for (std::size_t i = 1; i < node->children.size(); ++i) {
            m_out.append("<expr>");
            writeNode(node->children[i], language);
            m_out.append("</expr>");
        }
        m_out.append("</dsgn>");
    }

    void writeNode(const ScriptNode* node, ScriptLanguage language)
    {
        // Calls and references return early because they take the dsgn shape instead of an element
        // named after their kind.
        switch (node->kind) {
        case ScriptNodeKind::Call:
            writeCall(node, language);
            return;
        case ScriptNodeKind::Reference:
            writeGetCall(node, node->text);
            return;
        default:
            break;
        }
        const char* name = scriptNodeKindName(node->kind);
        m_out.append('<');
        m_out.append(name);
        // Only the program element carries the language, which comes from the tree, not from the
        // node.
        if (node->kind == ScriptNodeKind::Program) {
            m_out.append(" language=\"");
            appendEscaped(scriptLanguageName(language));
            m_out.append('"');
        }
        // A string literal always gets a text attribute, so an empty one still writes text="''".
        // Other kinds get one only when their text is not empty.
        if (node->kind == ScriptNodeKind::String)
            appendText(node->text, true);
        else if (!node->text.isEmpty())
            appendText(node->text, false);
        if (node->op != ScriptOperator::None) {
            m_out.append(" op=\"");
            m_out.append(scriptOperatorName(node->op));
            m_out.append('"');
        }
        // Each set flag adds its attribute in this fixed order, before pos.
        if (node->hasFlag(ScriptNode::ByReference))
            m_out.append(" mode=\"var\"");
        if (node->hasFlag(ScriptNode::ConstantParameter))
            m_out.append(" mode=\"const\"");
        if (node->hasFlag(ScriptNode::OutParameter))
            m_out.append(" mode=\"out\"");
        if (node->hasFlag(ScriptNode::DownTo))
            m_out.append(" direction=\"downto\"");
        if (node->hasFlag(ScriptNode::ConditionNegated))
            m_out.append(" negated=\"true\"");
        appendPosition(node);
        // A childless node closes itself. Otherwise the children are written in order, and the
        // element closes with the same kind name.
        if (node->children.empty()) {
            m_out.append("/>");
            return;
        }
        m_out.append('>');
        for (const ScriptNode* child : node->children)
            writeNode(child, language);
        m_out.append("</");
        m_out.append(name);
        m_out.append('>');
    }

    QByteArray m_out;
};

} // namespace

// A tree without a root gives an empty array, not a lone XML declaration.
QByteArray writeScriptTreeXml(const ScriptTree& tree)
{
    if (!tree.root())
        return {};
    return TreeXmlWriter().write(tree);
}

QByteArray scriptSyntaxXml(const QString& text, ScriptLanguage language, ScriptParseMode mode)
{
    // A null tree gives an empty array, just as a tree without a root does.
    const std::unique_ptr<ScriptTree> tree = parseScript(text, language, mode);
    return tree ? writeScriptTreeXml(*tree) : QByteArray();
}
