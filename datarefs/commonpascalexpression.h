#pragma once

#include <QString>
#include <QStringView>

#include <type_traits>
#include <vector>

// A PascalScript expression of the shapes that fill nearly every template:
// names, numbers, strings, parentheses, calls of named functions and the
// Pascal operators. Reading it costs no syntax tree of the script engine, yet
// its walk visits the Get('...') calls exactly as the syntax tree walk of the
// scan's wrapped expression would. Anything beyond those shapes (comments,
// members, indexes, sets, references, reserved words) is not read, and the
// full parser decides. One object may read many texts in turn; it keeps its
// buffers between them.
class CommonPascalExpression
{
public:
    // Reads text, which must outlive the walk; false when it is not of the
    // common shapes or does not parse, and the expression then holds nothing.
    bool read(QStringView text);
    // Calls scanGet(QStringView) with the string of each Get('...') call the
    // syntax tree walk reaches, in its order, decoded but otherwise as
    // written; the result is that of the walk's last step, false when
    // nothing was reached.
    template <class ScanGet>
    bool walk(ScanGet&& scanGet) const
    {
        return walk(
            [](void* target, QStringView value) { return (*static_cast<std::remove_reference_t<ScanGet>*>(target))(value); },
            &scanGet);
    }

    // A token of the expression: the script engine's token for the shapes
    // read here, strings still undecoded when they hold no doubled quote.
    enum class TokenKind : quint8 { End, Leaf, Identifier, String, Operator, LeftParen, RightParen, Comma, Other };
    // Leaf: a number, nil, true or false. Other: a reserved word that is no
    // operator, or a punctuator that is none of the others.
    struct Token {
        TokenKind kind = TokenKind::End;
        // Operator: 1 relational, 2 additive, 3 multiplicative, 0 not binary.
        quint8 precedence = 0;
        // Operator: minus, plus or not.
        bool prefix = false;
        qsizetype offset = 0;
        qsizetype length = 0;
        // String: index of its decoded value in the value list, or -1 when
        // the text between its quotes is the value (no doubled quote in it).
        int value = -1;
    };

private:
    enum class Kind : quint8 { Leaf, Identifier, String, Operator, Call };
    struct Node {
        Kind kind = Kind::Leaf;
        int firstChild = -1;
        int lastChild = -1;
        int nextSibling = -1;
        int token = -1; // Identifier and String: the token read
    };
    using ScanGetFunction = bool (*)(void*, QStringView);

    bool walk(ScanGetFunction scanGet, void* target) const;
    bool walkNode(int index, ScanGetFunction scanGet, void* target) const;
    bool walkCall(int index, ScanGetFunction scanGet, void* target) const;
    bool hasChildren(int index) const { return m_nodes[static_cast<std::size_t>(index)].firstChild >= 0; }
    QStringView stringValue(const Token& token) const;

    friend class CommonPascalExpressionReader;
    QStringView m_text;
    std::vector<Token> m_tokens;
    std::vector<Node> m_nodes;
    std::vector<QString> m_values;
    int m_root = -1;
};
