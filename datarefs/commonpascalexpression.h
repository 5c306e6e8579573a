#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// A PascalScript expression of the shapes that fill nearly every template:
// names, numbers, strings, parentheses, calls of named functions and the
// Pascal operators. Reading it costs no syntax tree of the script engine, yet
// its walk visits the Get('...') calls exactly as the syntax tree walk of the
// scan's wrapped expression would. Anything beyond those shapes (comments,
// members, indexes, sets, references, reserved words) is not read, and the
// full parser decides.
class CommonPascalExpression
{
public:
    // Reads text, which must outlive the walk; false when it is not of the
    // common shapes or does not parse, and the expression then holds nothing.
    bool read(QStringView text);
    // Calls scanGet with the string of each Get('...') call the syntax tree
    // walk reaches, in its order, decoded but otherwise as written; the result
    // is that of the walk's last step, false when nothing was reached.
    bool walk(const std::function<bool(const QString&)>& scanGet) const;

private:
    enum class Kind : quint8 { Leaf, Identifier, String, Operator, Call };
    struct Node {
        Kind kind = Kind::Leaf;
        int firstChild = -1;
        int lastChild = -1;
        int nextSibling = -1;
        QStringView name; // Identifier: its spelling in the text read
        QString value;    // String: its decoded value
    };

    bool walkNode(int index, const std::function<bool(const QString&)>& scanGet) const;
    bool walkCall(int index, const std::function<bool(const QString&)>& scanGet) const;
    bool hasChildren(int index) const { return m_nodes[static_cast<std::size_t>(index)].firstChild >= 0; }

    friend class CommonPascalExpressionReader;
    std::vector<Node> m_nodes;
    int m_root = -1;
};
